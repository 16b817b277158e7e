// The words for the card library's numbers and masks: board models, buses, infos, formats, effects.

#include "audio/libelles_carte.h"

#include "foundation/erreurs.h"

#include <initializer_list>
#include <utility>

namespace {

using Seuil = std::pair<int32_t, const char*>;

// From the highest threshold down: each one the value reaches adds its text (none: nothing) and is
// taken off; the result without its outer blanks. Compared as signed 32-bit numbers.
QString Decode(int32_t masque, std::initializer_list<Seuil> seuils) {
    QString texte;
    int32_t reste = masque;
    // This compares and subtracts instead of testing bits, so a table must run from its highest
    // value to its lowest. In LibInputInfo, 5 reaches 4, adds " Digital/" and leaves 1, which adds
    // " Analog/".
    for (const auto& [seuil, libelle] : seuils) {
        // A threshold is tried once, so a remainder under the lowest one is dropped; 0 or a
        // negative value reaches none of the tables' thresholds and gives an empty text.
        if (reste >= seuil) {
            // A null text marks a value to take off without a word; left in, it would make the
            // remainder reach the smaller thresholds after it.
            if (libelle) texte += QString::fromLatin1(libelle);
            reste -= seuil;
        }
    }
    // The texts begin with a blank and end with a slash, so the inner blanks separate them; the
    // first blank goes and the last slash stays.
    return texte.trimmed();
}

} // namespace

// Numbers are matched exactly. DetermineOffsetGain and PipeSansNiveauNumerique test board types by
// number too: 1, 4 and 5 read here as PCX9, PCX80 and PCX11+, and 30, 31 and 33 to 36 as LCM
// boards.
QString LibBoardType(int32_t type) {
    switch (type) {
    case 1:
        return QStringLiteral("PCX9");
    case 2:
        return QStringLiteral("PCX11");
    case 3:
        return QStringLiteral("PCX20");
    case 4:
        return QStringLiteral("PCX80");
    case 5:
        return QStringLiteral("PCX11+");
    case 6:
        return QStringLiteral("PCX20V2");
    case 10:
        return QStringLiteral("PCXC");
    case 15:
        return QStringLiteral("PCXPCMCIA");
    case 16:
        return QStringLiteral("PCXPCMCIA_AD");
    case 17:
        return QStringLiteral("PCXPCMCIA_V2");
    case 20:
        return QStringLiteral("PCX801");
    case 21:
        return QStringLiteral("PCX821");
    case 22:
        return QStringLiteral("PCX800");
    case 23:
        return QStringLiteral("PCX820");
    case 24:
        return QStringLiteral("PCX440");
    case 26:
        return QStringLiteral("PCX822");
    case 27:
        return QStringLiteral("PCX442");
    case 30:
        return QStringLiteral("LCM220");
    case 31:
        return QStringLiteral("LCM440");
    case 33:
        return QStringLiteral("LCM440 V2");
    case 34:
        return QStringLiteral("LCM220 V2");
    case 35:
        return QStringLiteral("LCM200 V2");
    case 36:
        return QStringLiteral("LCM420 V2");
    case 40:
        return QStringLiteral("PCX11+24");
    case 41:
        return QStringLiteral("PCX924");
    case 42:
        return QStringLiteral("PCX22");
    case 51:
        return QStringLiteral("PCX924-Mic");
    case 69:
        return QStringLiteral("PCX442HR");
    case 71:
        return QStringLiteral("PCX924HR");
    case 73:
        return QStringLiteral("PCX22HR");
    case 74:
        return QStringLiteral("PCX924HR-Mic");
    case 91:
        return QStringLiteral("PCX881_LiveWire");
    case 93:
        return QStringLiteral("PCX1221_LiveWire");
    case 95:
        return QStringLiteral("PCX2121_LiveWire");
    case 128:
        return QStringLiteral("Sound Blaster");
    case 129:
        return QStringLiteral("VPCX Wave Card");
    case 130:
        return QStringLiteral("VPX PC Card");
    case 131:
        return QStringLiteral("VPCX DirectSound Card");
    case 150:
        return QStringLiteral("VX 222");
    case 155:
        return QStringLiteral("VX 820");
    case 170:
        return QStringLiteral("VX Pocket");
    case 176:
        return QStringLiteral("VX Pocket 440");
    case 180:
        return QStringLiteral("PCXPCMCIA_V3");
    case 181:
        return QStringLiteral("PCXPCMCIA_240");
    case 182:
        return QStringLiteral("PCXPCMCIA_440");
    // From 200 to 209 two numbers, five apart, share a name: 200 and 205 both give "NCX 220", so
    // the text does not tell which one came in.
    case 200:
    case 205:
        return QStringLiteral("NCX 220");
    case 201:
    case 206:
        return QStringLiteral("NCX 400");
    case 202:
    case 207:
        return QStringLiteral("NCX 040");
    case 203:
    case 208:
        return QStringLiteral("NCX 200");
    case 204:
    case 209:
        return QStringLiteral("NCX 020");
    case 250:
        return QStringLiteral("PCX3");
    case 251:
        return QStringLiteral("PCX5");
    case 252:
        return QStringLiteral("PCX7");
    default:
        // An unlisted number stays readable in the text: 32 gives "# 32".
        return QStringLiteral("# ") + QString::number(type);
    }
}

QString LibBusType(int32_t bus) {
    switch (bus) {
    case 1:
        return QStringLiteral("ISA");
    case 2:
        return QStringLiteral("PCI");
    case 3:
        return QStringLiteral("PCCard");
    case 4:
        return QStringLiteral("Ethernet");
    case 5:
        return QStringLiteral("USB");
    case 6:
        return QStringLiteral("PCI Express");
    default:
        // Unlike the board type, a bus outside 1 to 6 gives a fixed word, and its number does not
        // appear in the text.
        return QStringLiteral("Unknow");
    }
}

QString LibInputInfo(int32_t masque) {
    // The two null entries clear the highest values first: 0x80001 loses 0x80000 and gives
    // "Analog/", where without that entry it would also reach 0x40000 and the thresholds after it.
    return Decode(masque, {{0x100000, nullptr},
                           {0x80000, nullptr},
                           {0x40000, " Audio over IP/"},
                           {0x20000, " Ethersound/"},
                           {0x10000, " Micro Mixed/"},
                           {0x1000, " Micro Compressor/"},
                           {0x400, " CD Level/"},
                           {0x200, " Micro Level/"},
                           {0x100, " Line In Level/"},
                           {0x40, " Cobranet/"},
                           {0x20, " CD Analog Input/"},
                           {0x10, " Level/"},
                           {8, " Analog Micro/"},
                           {4, " Digital/"},
                           {2, " Digital Synchro/"},
                           {1, " Analog/"}});
}

QString LibOutputInfo(int32_t masque) {
    // Declared outside the step so that it outlives it: if the decoding throws, the empty text is
    // returned.
    QString texte;
    Procedure p(QStringLiteral("Lib_PCX_ZQ:LibOutputInfo"), Procedure::Trace::Aucune);
    p.Etape(1, [&] {
        texte = Decode(masque, {{0x40000, " Audio Over IP/"},
                                {0x40, " Cobranet/"},
                                {0x10, " Audio Level/"},
                                {2, " Digital/"},
                                {1, " Analog/"}});
    });
    return texte;
}

QString PCXLibFormat(int32_t masque) {
    // Nothing is listed below 0x20, so a smaller value gives an empty text. The words come out
    // from high to low: 0x300 gives "PCM 24 bits/ PCM 16 bits/".
    return Decode(masque, {{0x10000, " PCM multichannel/"},
                           {0x4000, " WMA/"},
                           {0x2000, " ACC/"},
                           {0x1000, " GSM/"},
                           {0x800, " MPEG L3/"},
                           {0x400, " CELP/"},
                           {0x200, " PCM 24 bits/"},
                           {0x100, " PCM 16 bits/"},
                           {0x80, " PCM 8 bits/"},
                           {0x40, " MPEG L2/"},
                           {0x20, " MPEG L1/"}});
}

QString LibPlayEffect(int32_t masque) {
    // The thresholds are consecutive powers of two down to 1, so up to 0x1FF the result is the
    // same as testing the bits: 0x90 gives "EQ/ EQ MPEG/".
    return Decode(masque, {{0x100, " EQ Linear/"},
                           {0x80, " EQ/"},
                           {0x40, " Maximizer/"},
                           {0x20, " Sample rate PCM converter/"},
                           {0x10, " EQ MPEG/"},
                           {8, " Scrub/"},
                           {4, " Sample rate converter/"},
                           {2, " Pitch shifting/"},
                           {1, " Time stretching/"}});
}

QString LibRecordEffect(int32_t masque) {
    // These three values carry the same words as in LibPlayEffect; 0x44 gives "Maximizer/ Sample
    // rate converter/". An added effect must go in at its place by value, not at the end.
    return Decode(masque, {{0x80, " EQ/"}, {0x40, " Maximizer/"}, {4, " Sample rate converter/"}});
}

QString LibDSPFeature(int32_t masque) {
    // 0x803 loses 0x800 and leaves 3, which passes under 8 and 4 and then adds the last two:
    // "Internal Files can be accessed/ Record/ Play/".
    return Decode(masque, {{0x800, " Internal Files can be accessed/"},
                           {8, " Return Time-Code data/"},
                           {4, " Conversion/"},
                           {2, " Record/"},
                           {1, " Play/"}});
}
