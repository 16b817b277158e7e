/*
 * Builds the tagged text that goes out to other stations and takes single values back out of
 * received text. Item and Commande hold the bracket syntax, and the Message functions only choose
 * the names, the values and their order. ExtraireBalise is the reading side and works on the same
 * syntax. Nothing here sends, logs or keeps state, so the functions can be called in any order.
 */
#include "network/messages_udp.h"

#include "foundation/textes.h"
#include "foundation/vb.h"

#include <algorithm>

namespace {

// Character positions are 16-bit signed counts in the stations' protocol.
constexpr int PositionMaximale = 32767;

// The value is written as it stands, with no escaping. It has to be free of ">", because
// ExtraireBalise ends a value at the first one it meets.
QString Item(const QString& nom, const QString& valeur) {
    return u'<' + nom + u':' + valeur + u'>';
}

QString Commande(const QString& action, const QString& idCartouche) {
    return Item(QStringLiteral("Do"), action) + Item(QStringLiteral("Cart"), idCartouche);
}

} // namespace

QString ExtraireBalise(const QString& message, const QString& ouverture, const QString& defaut) {
    if (TrimBlancs(message).isEmpty() || ouverture.isEmpty()) return defaut;
    // Positions count from 1 and 0 means not found. In "<Cart:A1>" the opening "<Cart:" is found
    // at 1 and the ">" at 9. The value then starts at 1 + 6 = 7, and mid(6, 2) gives "A1".
    const int debut = InStrTexte(message, ouverture);
    if (debut == 0 || debut > PositionMaximale) return defaut;
    const int fin = InStrBinaire(message, QStringLiteral(">"), debut + 1);
    if (fin == 0 || fin > PositionMaximale) return defaut;
    const int valeur = debut + static_cast<int>(ouverture.size());
    // An opening that itself ends in ">" finds its own bracket, so the length comes out as -1. It
    // is held at 0, because a negative length makes mid return the whole rest of the text.
    return message.mid(valeur - 1, std::max(0, fin - valeur));
}

QString MotStatut(int16_t etat) {
    switch (etat) {
    case 0:
        return QStringLiteral("Empty");
    case 1:
    case 4:
        return QStringLiteral("Loaded");
    case 2:
        return QStringLiteral("Locked");
    case 3:
        return QStringLiteral("Playing");
    default:
        return QString::number(etat);
    }
}

QString TexteStation(int position) {
    return N2S(position, 2, 0, QStringLiteral("0"));
}

QString TexteHeureOnAir(const QDateTime& moment) {
    return FormatDateHeure(moment, QStringLiteral("dd/MM/yyyy HH:MM:SS"));
}

QString MessageStatut(const QString& idCartouche, int16_t etat) {
    return Item(QStringLiteral("Cart"), idCartouche) + Item(QStringLiteral("Status"), MotStatut(etat));
}

QString MessageClavier(const QString& touches) {
    return Item(QStringLiteral("Info"), QStringLiteral("Keyboard")) + Item(QStringLiteral("Keys"), touches);
}

QString MessageInfosOnAir(const QString& idCartouche, const QString& station, const QString& codeMorceau,
                          const QString& heureOnAir, bool archiver) {
    QString m = Item(QStringLiteral("Info"), QStringLiteral("OnAirStart")) +
                Item(QStringLiteral("Cart"), idCartouche) + Item(QStringLiteral("Station"), station) +
                Item(QStringLiteral("Song"), codeMorceau) + Item(QStringLiteral("TimingOnAir"), heureOnAir);
    // Without archiving the item is left out altogether, not sent as "0".
    if (archiver) m += Item(QStringLiteral("Archiver"), QStringLiteral("1"));
    return m;
}

QString MessageOnAir(bool onAir, const QString& texteLien) {
    return Item(QStringLiteral("ON_AIR"), onAir ? QStringLiteral("ON") : QStringLiteral("OFF")) + texteLien;
}

QString MessageLoad(const QString& idCartouche, const QString& codeMorceau) {
    return Commande(QStringLiteral("Load"), idCartouche) + Item(QStringLiteral("Song"), codeMorceau);
}

QString MessageUnload(const QString& idCartouche) {
    return Commande(QStringLiteral("Unload"), idCartouche);
}

// Differs from MessageUnload by the capital L alone, so a comparison without case cannot tell the
// two commands apart.
QString MessageEject(const QString& idCartouche) {
    return Commande(QStringLiteral("UnLoad"), idCartouche);
}

QString MessagePlay(const QString& idCartouche) {
    return Commande(QStringLiteral("Play"), idCartouche);
}

QString MessageStop(const QString& idCartouche) {
    return Commande(QStringLiteral("Stop"), idCartouche);
}

QString MessageChange(int banque) {
    return Item(QStringLiteral("Do"), QStringLiteral("Change")) +
           Item(QStringLiteral("Bank"), QString::number(banque));
}

QStringList MessagesConfiguration(const QString& nbColonnes, const QString& nbCartouchesParColonne) {
    return {Item(QStringLiteral("Cfg"), QStringLiteral("Cart:Start")),
            Item(QStringLiteral("NbCol"), nbColonnes) + Item(QStringLiteral("NbLig"), nbCartouchesParColonne),
            Item(QStringLiteral("Cfg"), QStringLiteral("Cart:End"))};
}

QString MessageTest(const QString& adresse) {
    return Item(QStringLiteral("Info"), QStringLiteral("Test")) + Item(QStringLiteral("From"), adresse);
}

QString MessageOk() {
    return Item(QStringLiteral("Info"), QStringLiteral("Ok"));
}
