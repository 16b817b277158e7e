/*
 * Builds the device list in two passes over alsa-lib: ListCards asks each card's control for its
 * PCM devices, then ListAlsaDevices walks the "pcm" definitions of the configuration and keeps
 * those that Listed accepts. The first pass also tells the second whether there is a card, on
 * which the bare aliases depend. A card or device that does not answer is skipped, and a
 * configuration that cannot be read leaves the hardware devices alone in the list.
 */
#include "platform/audioengine/alsa_list.h"

#include <alsa/asoundlib.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace audioengine {

namespace {

DeviceInfo Alsa(const QString& pcm, const QString& name, const QString& earlier = {}) {
    DeviceInfo d;
    d.kind = DeviceInfo::Alsa;
    d.pcm = pcm;
    d.name = name;
    d.earlierName = earlier;
    return d;
}

// Each card's PCM devices that have a stream in that direction.
int ListCards(bool input, QList<DeviceInfo>& list) {
    int cards = 0;
    // snd_card_next gives the first card for -1 and sets -1 after the last. A card is counted
    // before its control is opened, so one that cannot be opened still makes `cards` true in
    // ListAlsaDevices.
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
        ++cards;
        char hw[32];
        std::snprintf(hw, sizeof hw, "hw:%d", card);
        snd_ctl_t* ctl = nullptr;
        if (snd_ctl_open(&ctl, hw, 0) < 0) continue;
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_alloca(&info);
        if (snd_ctl_card_info(ctl, info) < 0) {
            snd_ctl_close(ctl);
            continue;
        }
        const QString id = QString::fromUtf8(snd_ctl_card_info_get_id(info));
        const QString cardName = QString::fromUtf8(snd_ctl_card_info_get_name(info));
        snd_pcm_info_t* pcm = nullptr;
        snd_pcm_info_alloca(&pcm);
        for (int dev = -1; snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0;) {
            snd_pcm_info_set_device(pcm, unsigned(dev));
            snd_pcm_info_set_subdevice(pcm, 0);
            snd_pcm_info_set_stream(pcm, input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK);
            // The query fails for a device with no stream in the asked direction, which leaves a
            // playback-only device out of the input list.
            if (snd_ctl_pcm_info(ctl, pcm) < 0) continue;
            // The card goes in by its id, not by its number, since numbers can change when cards
            // are found in another order.
            const QString alsaName = QStringLiteral("hw:CARD=%1,DEV=%2").arg(id).arg(dev);
            const QString described =
                QStringLiteral("ALSA: %1: %2").arg(cardName, QString::fromUtf8(snd_pcm_info_get_name(pcm)));
            list.append(Alsa(alsaName, QStringLiteral("%1 (%2)").arg(described, alsaName),
                             described + QStringLiteral(" (hw:")));
        }
        snd_ctl_close(ctl);
    }
    return cards;
}

bool OneOf(const char* id, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(id, n) == 0) return true;
    return false;
}

// Whether a PCM of the configuration is one a station plays on (or records from).
bool Listed(snd_config_t* node, const char* id, bool input, bool cards) {
    // The building blocks (they take arguments, or are parts of others), and the other direction's.
    if (OneOf(id, {"hw", "plughw", "plug", "tee", "file", "null", "shm", "cards", "rate_convert"}))
        return false;
    if (OneOf(id, input ? std::initializer_list<const char*>{"dmix"}
                        : std::initializer_list<const char*>{"dsnoop"}))
        return false;
    if (snd_config_get_type(node) != SND_CONFIG_TYPE_COMPOUND)
        // An alias of the card-dependent definitions: those that mean something without arguments, and
        // only where there is a card (a sound server's "default" is a definition of its own).
        return cards && OneOf(id, {"default", "sysdefault", "dmix", "dsnoop"});
    snd_config_t* sub = nullptr;
    if (snd_config_search(node, "@args", &sub) >= 0) return false;
    const char* type = nullptr;
    if (snd_config_search(node, "type", &sub) >= 0 && snd_config_get_string(sub, &type) >= 0 && type &&
        std::strcmp(type, "jack") == 0)
        return false;
    // Shown unless the definition says otherwise: a missing hint.show, or one that is not an
    // integer, leaves 1 and keeps the PCM; only an explicit 0 hides it.
    long show = 1;
    if (snd_config_search(node, "hint.show", &sub) >= 0 && snd_config_get_integer(sub, &show) >= 0 &&
        show == 0)
        return false;
    return true;
}

} // namespace

QList<DeviceInfo> ListAlsaDevices(bool input) {
    QList<DeviceInfo> list;
    const bool cards = ListCards(input, list) > 0;
    snd_config_t* top = nullptr;
    // Holds a reference to the configuration tree, so that an update in another thread cannot free
    // it during the walk. snd_config_unref gives it back once the ids have been copied into
    // QStrings.
    if (snd_config_update_ref(&top) < 0) return list;
    snd_config_t* pcms = nullptr;
    if (snd_config_search(top, "pcm", &pcms) >= 0) {
        snd_config_iterator_t i, next;
        snd_config_for_each(i, next, pcms) {
            snd_config_t* node = snd_config_iterator_entry(i);
            const char* id = nullptr;
            if (snd_config_get_id(node, &id) < 0 || !id || !Listed(node, id, input, cards)) continue;
            const QString pcm = QString::fromUtf8(id);
            list.append(Alsa(pcm, QStringLiteral("ALSA: ") + pcm));
        }
    }
    snd_config_unref(top);
    return list;
}

} // namespace audioengine
