#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only those missing.
set -euo pipefail

PAQUETS=(
    cmake g++ pkg-config ccache make ninja-build mold
    clang libclang-rt-14-dev
    qt6-base-dev libgl-dev qt6-translations-l10n
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    libasound2-dev libjack-jackd2-dev libsoundtouch-dev
    libsqlite3-dev sqlite3 libssl-dev libcurl4-openssl-dev libzip-dev
    postgresql libpq-dev
    ffmpeg
    libgtest-dev libgmock-dev libbenchmark-dev
    libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    xvfb openbox xdotool libxcb1-dev fonts-liberation python3 python3-pyftpdlib python3-aiosmtpd python3-openssl python3-mutagen openssl curl
    unrtf
    jackd2
    eatmydata
)

manquants=()
for p in "${PAQUETS[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

echo "Installing: ${manquants[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
# jackd2 asks through debconf whether to grant real-time priority to its group: no question, no change.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}"
