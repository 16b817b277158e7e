#pragma once
// The tagged text datagrams that stations exchange: items "<Name:value>" written one after another,
// with no separator, terminator or line end, one message per datagram. Reading finds a tag's opening
// without regard to case and keeps the value as it stands; every message this station sends is built
// here (the recorded-song notice excepted: wall/codes_enregistreur.h), items in the fixed order.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// The value of the first item that carries the opening ("<Cart:"): the characters between the opening
// and the next ">". The default when the text is blank, when the opening is not found, or when no ">"
// follows it; positions beyond the 32 767th character count as not found.
QString ExtraireBalise(const QString& message, const QString& ouverture, const QString& defaut = {});

// ---- Values ------------------------------------------------------------------------------------
// The status word of a cart state: "Empty", "Loaded" (1 and 4), "Locked", "Playing"; another state as
// its number.
QString MotStatut(int16_t etat);
// The station number: the list position from 0 on two digits ("00" for station 1).
QString TexteStation(int position);
// The on-air time: "dd/MM/yyyy HH:MM:SS" on the 24-hour clock.
QString TexteHeureOnAir(const QDateTime& moment);

// ---- Sent messages -----------------------------------------------------------------------------
// Link 2: "<Cart:A1><Status:Loaded>".
QString MessageStatut(const QString& idCartouche, int16_t etat);
// Link 3: "<Info:Keyboard><Keys:100065>" (Ctrl, Alt, Shift as "1"/"0", then the key code).
QString MessageClavier(const QString& touches);
// Link 4: "<Info:OnAirStart><Cart:..><Station:..><Song:..><TimingOnAir:..>", then "<Archiver:1>"
// when archiving is asked.
QString MessageInfosOnAir(const QString& idCartouche, const QString& station, const QString& codeMorceau,
                          const QString& heureOnAir, bool archiver);
// Link 5: "<ON_AIR:ON>" or "<ON_AIR:OFF>" followed by the link's own text.
QString MessageOnAir(bool onAir, const QString& texteLien);
// Master commands to the slave stations.
QString MessageLoad(const QString& idCartouche, const QString& codeMorceau);
QString MessageUnload(const QString& idCartouche); // the cart's mailbox emptied: "Unload"
QString MessageEject(const QString& idCartouche);  // the eject, after its "Unload": "UnLoad"
QString MessagePlay(const QString& idCartouche);
QString MessageStop(const QString& idCartouche);
QString MessageChange(int banque);
// The answer to "SendCfg": three datagrams, the wall's columns and carts per column between the start
// and end marks.
QStringList MessagesConfiguration(const QString& nbColonnes, const QString& nbCartouchesParColonne);
// The test probe to the notification targets, and the answer to a probe.
QString MessageTest(const QString& adresse);
QString MessageOk();

// ---- Words accepted --------------------------------------------------------------------------------
namespace BalisesUDP {
inline const QString Do = QStringLiteral("<Do:");
inline const QString Info = QStringLiteral("<Info:");
inline const QString Cart = QStringLiteral("<Cart:");
inline const QString Song = QStringLiteral("<Song:");
inline const QString Bank = QStringLiteral("<Bank:");
inline const QString Flux = QStringLiteral("<Flux:");
inline const QString Keys = QStringLiteral("<Keys:");
// The probe's tag, looked for anywhere in a received datagram.
inline const QString Test = QStringLiteral("<Info:Test>");
} // namespace BalisesUDP
