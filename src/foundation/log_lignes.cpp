/*
 * Turns trace calls into stamped lines and routes them to the in-memory lists. TraceLog formats a
 * line and submits it to the per-sender filter; an admitted line goes through EcritLigneLog to the
 * incident list if asked, then to the log buffer, which is written to file once it is full enough.
 * The debug list is separate and never reaches the file from here. The lists are shared by the
 * whole program and have no locking of their own.
 */
#include "foundation/log_lignes.h"

#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_fichier.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/texte_journal.h"
#include "foundation/vb.h"

#include <algorithm>

namespace {

std::function<QString()>& SourceLimite() {
    static std::function<QString()> source = [] { return QStringLiteral("200"); };
    return source;
}

// A negative value leaves the field blank but keeps its colon, so the separators stay countable.
QString Champ12(int16_t v) {
    return v < 0 ? QStringLiteral(" :") : QString::number(v) + u':';
}

// An entry trace's line (TraceLogDebug): "Debug:" in place of its tag fields.
bool EstLigneDebug(int16_t champ2, int16_t champ3) {
    return champ2 == -2 && champ3 == -2;
}

QString Champ3(int16_t v) {
    if (v < 0) return QStringLiteral(" :");
    if (v <= 9) return QString::number(v) + u':';
    // Values from 10 on become one letter: 10 + 55 is 65, "A", and 35 gives "Z".
    return QString(QChar(v + 55)) + u':';
}

} // namespace

ListeTextes& ListeLog() {
    static ListeTextes liste;
    return liste;
}

ListeTextes& ListeIncidents() {
    static ListeTextes liste;
    return liste;
}

ListeTextes& ListeDebug() {
    static ListeTextes liste;
    return liste;
}

void DefinitSourceLimiteLog(std::function<QString()> source) {
    SourceLimite() = std::move(source);
}

bool SourceLimiteLogDefinie() {
    return static_cast<bool>(SourceLimite());
}

QString TexteLimiteLog() {
    return SourceLimite() ? SourceLimite()() : QString();
}

QString TimingMilliSec() {
    const QTime t = HorlogeCourante().Maintenant().time();
    return t.toString(QStringLiteral("HH:mm:ss:zzz"));
}

// Fields 1, 2 and 10 at 14:05:09.123 give "14:05:09:123 :1:2:A:" followed by the text.
QString LigneLog(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte) {
    QString ligne = TimingMilliSec() + QStringLiteral(" :");
    if (EstLigneDebug(champ2, champ3))
        ligne += QStringLiteral("Debug:");
    else
        ligne += Champ12(champ1) + Champ12(champ2) + Champ3(champ3);
    return ligne + texte;
}

bool TraceLog(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte, bool versIncidents,
              bool peutEcrire) {
    // Stamped before the filter, so a line held back carries the time it was logged, not the time
    // it is released.
    const QString ligne = LigneLog(champ1, champ2, champ3, texte);
    if (!AdmetLigneExpediteur(texte, versIncidents, EstLigneDebug(champ2, champ3),
                              LigneRetenue{ligne, peutEcrire}))
        return false;
    EcritLigneLog(ligne, versIncidents, peutEcrire);
    return true;
}

void EcritLigneLog(const QString& ligne, bool versIncidents, bool peutEcrire) {
    if (versIncidents) {
        ListeTextes& incidents = ListeIncidents();
        // Emptied whole rather than trimmed: the list reaches 1001 lines, and the next incident
        // starts it afresh.
        if (incidents.NbItems() > 1000) incidents.Vide();
        incidents.Ajoute(HorlogeCourante().Maintenant().toString(QStringLiteral("dd/MM")) + u' ' + ligne);
        NouvelIncident = true;
    }
    // Tested after the incident part, so incidents are recorded even with the log switched off.
    if (!LogActif) return;
    ListeLog().Ajoute(ligne);
    // Set only when unset, because it dates the oldest waiting line; TraceLogEnAttente measures
    // the wait from it.
    if (!EtatErreurLog.tickPremiereEnAttente) EtatErreurLog.tickPremiereEnAttente = GetTickCount64();
    // With a limit of 200 the 200th line triggers the write. A line that stops here stays buffered
    // for a later write.
    if (DossierLog.isEmpty() || Val(TexteLimiteLog()) > ListeLog().NbItems() || LogSuspendu || !peutEcrire)
        return;
    QString date;
    TraceLogForce(date);
}

QString NombreEnMilliers(qint64 nombre) {
    QString chiffres = QString::number(nombre < 0 ? -nombre : nombre);
    // Works from the right, so earlier insertions do not shift the places still to come: 1234567
    // becomes "1234 567", then "1 234 567".
    for (qsizetype i = chiffres.size() - 3; i > 0; i -= 3)
        chiffres.insert(i, u' ');
    if (nombre < 0) chiffres.prepend(u'-');
    return chiffres;
}

QString TexteEchappe(const QString& texte) {
    QString sortie;
    sortie.reserve(std::min<qsizetype>(texte.size(), LongueurTexteEchappe));
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        const bool controle = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        // Only whole characters and whole escapes are kept: the cut never leaves half a "\x0D".
        if (sortie.size() + (controle ? 4 : 1) > LongueurTexteEchappe)
            return sortie + QStringLiteral("\u2026 (") + NombreEnMilliers(texte.size()) +
                   QStringLiteral(" bytes)");
        if (controle)
            sortie += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
        else
            sortie += c;
    }
    return sortie;
}

void TraceLogDebug(const QString& texte) {
    // The two last -2 values are what EstLigneDebug recognises; they select the "Debug:" tag and
    // tell the filter that this is an entry trace.
    TraceLog(-2, -2, -2, QStringLiteral("     ") + texte, false, true);
}

void TraceLogEncadre(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte,
                     const QString& remplissage, bool versIncidents) {
    Procedure p(QStringLiteral("Lib_Public:TraceLogEncadre"), Procedure::Trace::Aucune);
    QString regle;
    p.Etape(10, [&] {
        const QChar c = remplissage.isEmpty() ? QChar(u' ') : remplissage[0];
        regle = QString(texte.size(), c);
    });
    // The rules above and below go to the log only, so an incident shows as its one line of text.
    TraceLog(champ1, champ2, champ3, regle, false, true);
    TraceLog(champ1, champ2, champ3, texte, versIncidents, true);
    TraceLog(champ1, champ2, champ3, regle, false, true);
}

void DebugEcr(const QString& texte) {
    ListeTextes& debug = ListeDebug();
    // Past 2000 lines the list restarts empty; new lines go on top, so the latest is read first.
    if (debug.NbItems() > 2000) debug.Vide();
    debug.InsereEnTete(TimingMilliSec() + u' ' + texte);
}
