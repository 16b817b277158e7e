#!/usr/bin/env bash
# Installs the program's desktop entry and its icon for the current user (no root needed), so that the
# desktop's menus, launcher and task bar show the program by its name and icon.
#   scripts/installe_bureau.sh PROGRAM [SITE_ROOT]
# PROGRAM is the built executable; SITE_ROOT, when given, is passed to it as VELMORA_ROOT.
set -euo pipefail
cd "$(dirname "$0")/.."

programme=$(realpath -m -- "$1")
racine=${2:-}
donnees=${XDG_DATA_HOME:-$HOME/.local/share}
icones="$donnees/icons/hicolor"
nom=zq3-rotalier

for taille in 16 24 32 48 64 128 256; do
    install -D -m 644 "resources/icone/$nom-$taille.png" "$icones/${taille}x${taille}/apps/$nom.png"
done
install -D -m 644 "resources/icone/$nom.svg" "$icones/scalable/apps/$nom.svg"

# A desktop entry's Exec quotes each argument, with \, ", ` and $ escaped inside the quotes (and each
# backslash doubled once more by the entry's own string escaping).
cite() {
    local t=$1
    t=${t//\\/\\\\\\\\}
    t=${t//\"/\\\\\"}
    t=${t//\`/\\\\\`}
    t=${t//\$/\\\\\$}
    printf '"%s"' "$t"
}
commande=$(cite "$programme")
[ -n "$racine" ] && commande="env $(cite "VELMORA_ROOT=$(realpath -m -- "$racine")") $commande"

mkdir -p "$donnees/applications"
entree="$donnees/applications/$nom.desktop"
cat >"$entree.tmp" <<FIN
[Desktop Entry]
Type=Application
Version=1.0
Name=Velmora Rotalier
GenericName=Cart player
Comment=Plays the station's carts live on air
Exec=$commande
Icon=$nom
Terminal=false
Categories=AudioVideo;Audio;Player;
StartupWMClass=ZQ3_Rotalier
FIN
mv -f "$entree.tmp" "$entree"
# Desktops that keep a cache of the entries refresh it; without the tool they read the folder as it is.
command -v update-desktop-database >/dev/null && update-desktop-database -q "$donnees/applications" || true
echo "Desktop entry: $entree"
