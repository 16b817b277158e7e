/*
 * Keeps the mail settings in step between a settings file, a protected store for the password and
 * the controls' objects of OptionsMail. One table of rows drives both directions, a visitor
 * converting each text to or from the kind of control in the row. The lists must be filled before
 * the settings are read, because combo values are stored as positions. The password row is treated
 * apart in both directions. The recipients, the address check and the priority conversion used by
 * the window are here as well.
 */
#include "mail/reglages_mail.h"

#include "foundation/boites_messages.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "mail/secret_mail.h"

#include <QList>
#include <variant>

// The position is what counts: it is stored in the settings file and handed to the mail control as
// the character set. A label moved or inserted would change the meaning of settings already saved;
// "Unicode8" is 8.
const std::array<const char16_t*, 18> LibellesJeuxCaracteres{u"ISO",
                                                             u"Europe / Windows-1252",
                                                             u"Cyrrillic",
                                                             u"Arabic",
                                                             u"Baltic",
                                                             u"Greek",
                                                             u"Hebrew",
                                                             u"Unicode7",
                                                             u"Unicode8",
                                                             u"Cyrillic KOI8",
                                                             u"Cyrillic CP1251",
                                                             u"Cyrillic ISO",
                                                             u"Baltic ISO",
                                                             u"Chinese Traditionnal BIG5",
                                                             u"Chinese Simplified GB2312",
                                                             u"Chinese Simplified HZ",
                                                             u"Thai",
                                                             u"Japanese"};

namespace {

const QString kSuffixe = QStringLiteral("_Mail");
const QString kSectionMotDePasse = QStringLiteral("Authentification");
const QString kCleMotDePasse = QStringLiteral("PW");
// The position is the stored value, and the texts are compared by PrioriteEnvoi, so order and
// wording both matter.
const QStringList kPriorites{QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")};
// Same position as the default "1" of the Priority row in Rangees.
constexpr int kPrioriteNormale = 1;
constexpr int kValeurIncorrecte = 380;

// One row of the file: its section and key, the control it fills and its default.
struct Rangee {
    QString section;
    QString cle;
    // Points into the OptionsMail given to Rangees, so a row must not outlive it. The pointer's
    // type selects the conversion in Lecteur and Ecrivain.
    std::variant<ControleTexte*, ControleCombo*, ControleCase*> controle;
    // Written as it would stand in the file: a list position or a check value is a number in text
    // form.
    QString defaut;
};

// The rows in the order they are read and written.
QList<Rangee> Rangees(OptionsMail& o) {
    return {
        {QStringLiteral("SMTP"), QStringLiteral("Serveur"), &o.smtp_txt, {}},
        {QStringLiteral("From"), QStringLiteral("Name"), &o.FromName_txt, {}},
        {QStringLiteral("From"), QStringLiteral("Mail"), &o.FromMail_txt, {}},
        {QStringLiteral("Copy"), QStringLiteral("Name"), &o.ReplytoName_txt, {}},
        {QStringLiteral("Copy"), QStringLiteral("Mail"), &o.ReplytoMail_txt, {}},
        {QStringLiteral("Port"), QStringLiteral("No"), &o.TexteNoPort, QStringLiteral("25")},
        {QStringLiteral("Priority"), QStringLiteral("Default"), &o.Priority_cmb, QStringLiteral("1")},
        {QStringLiteral("CharSet"), QStringLiteral("Default"), &o.charset_cmb, QStringLiteral("0")},
        {kSectionMotDePasse, QStringLiteral("Default"), &o.reqauth_chk, QStringLiteral("0")},
        {kSectionMotDePasse, QStringLiteral("Login"), &o.login_txt, {}},
        {kSectionMotDePasse, kCleMotDePasse, &o.pass_txt, {}},
        {QStringLiteral("Confirmation"), QStringLiteral("Default"), &o.ackno_chk, QStringLiteral("0")},
        {QStringLiteral("HTML"), QStringLiteral("Default"), &o.html_chk, QStringLiteral("0")},
    };
}

// Both parts are compared, since the section also holds the login and the authentication box.
bool EstMotDePasse(const Rangee& r) {
    return r.cle == kCleMotDePasse && r.section == kSectionMotDePasse;
}

// The numeric value of a stored text as a list position or a check value; one far outside any control's
// range is refused as the control would refuse it.
int Entier(const QString& texte) {
    const double valeur = Val(texte);
    // The limits lie within the range of int, so the cast below is defined. "3000000000" raises
    // the error; a value such as -1 passes and is left to the control.
    if (valeur < -1e9 || valeur > 1e9) throw ErreurVB(kValeurIncorrecte);
    return static_cast<int>(ArrondiEntier(valeur));
}

// Borrows the text without copying it. InitSettings builds it on a temporary inside the visit
// call, and that temporary lasts until the call is over.
struct Lecteur {
    const QString& texte;
    void operator()(ControleTexte* c) const { c->DefinitTexte(texte); }
    void operator()(ControleCombo* c) const { c->DefinitListIndex(Entier(texte)); }
    void operator()(ControleCase* c) const { c->DefinitValeur(Entier(texte)); }
};

// The reverse of Lecteur: positions and check values are written as decimal numbers, which Entier
// reads back.
struct Ecrivain {
    QString operator()(const ControleTexte* c) const { return c->Texte(); }
    QString operator()(const ControleCombo* c) const { return QString::number(c->ListIndex()); }
    QString operator()(const ControleCase* c) const { return QString::number(c->Valeur()); }
};

// Shows the message and returns false, so that SaveSettings can refuse and leave in one statement.
bool AdresseRefusee(const QString& adresse) {
    MessageBoite(QStringLiteral("Adresse mail erronnée: ") + adresse, BoutonsMsg::Critique,
                 TitreFenetrePrincipale());
    return false;
}

} // namespace

// Reads Name_0 and Mail_0, Name_1 and Mail_1, and so on, from the section "To". A missing name
// gets the built-in label of its position; a missing address stays empty, and the send then uses
// entry 1.
DestinatairesMail LectureDestinataires() {
    static const std::array<const char16_t*, NombreDestinatairesMail> kNoms{u"Technique", u"Développement",
                                                                            u"Commercial", u"Administratif"};
    const QString fichier = NomFichierSettings(kSuffixe);
    DestinatairesMail entrees;
    for (int i = 0; i < NombreDestinatairesMail; ++i) {
        const QString n = QString::number(i);
        entrees[i].nom = LectureIni(fichier, QStringLiteral("To"), QStringLiteral("Name_") + n,
                                    QString::fromUtf16(kNoms[i]));
        entrees[i].adresse = LectureIni(fichier, QStringLiteral("To"), QStringLiteral("Mail_") + n, {});
    }
    return entrees;
}

bool IsValidEmail(const QString& adresse) {
    Procedure p(QStringLiteral("FrmMail:IsValidEmail"));
    const auto arobase = adresse.indexOf(u'@');
    if (adresse.contains(QStringLiteral("@.")) || adresse.contains(QStringLiteral(".@"))) return false;
    // Two different positions mean more than one "@". Without any, both are -1 and the address
    // passes here, to be refused by the next line.
    if (arobase != adresse.lastIndexOf(u'@')) return false;
    if (adresse.contains(u' ') || arobase < 0) return false;
    if (adresse.indexOf(u'.', arobase + 2) < 0) return false;
    if (adresse.indexOf(QStringLiteral(".."), arobase + 2) >= 0) return false;
    return !adresse.endsWith(u'.') && !adresse.startsWith(u'.');
}

// The scale runs against the list: "Low" gives 5, "High" gives 1. "Normal", an empty text and an
// unknown one give 3.
int PrioriteEnvoi(const QString& libelle) {
    if (libelle == kPriorites[0]) return 5;
    if (libelle == kPriorites[2]) return 1;
    return 3;
}

// Runs before the window's pages are built, so the password field is already marked as masked when
// its box is tied to it. The port keeps "25" until InitSettings reads the file.
OptionsMail::OptionsMail() {
    pass_txt.Masque = true;
    TexteNoPort.DefinitTexte(QStringLiteral("25"));
}

// Each list is emptied first, so a second call does not double the entries, and then gets a valid
// position that InitSettings may replace.
void OptionsMail::RemplitListes() {
    Priority_cmb.Vide();
    for (const QString& libelle : kPriorites)
        Priority_cmb.AjouteItem(libelle);
    Priority_cmb.DefinitListIndex(kPrioriteNormale);
    charset_cmb.Vide();
    for (const char16_t* libelle : LibellesJeuxCaracteres)
        charset_cmb.AjouteItem(QString::fromUtf16(libelle));
    charset_cmb.DefinitListIndex(0);
}

void OptionsMail::InitSettings() {
    Procedure p(QStringLiteral("FrmMail:InitSettings"), Procedure::Trace::EcranSeul);
    QString fichier;
    p.Etape(10, [&] { fichier = NomFichierSettings(kSuffixe); });
    // The twelve rows other than the password take the steps 20 to 31, below the password's 40.
    // More than twenty such rows would run into that number.
    int ligne = 20;
    for (const Rangee& r : Rangees(*this)) {
        if (EstMotDePasse(r)) continue;
        p.Etape(ligne++,
                [&] { std::visit(Lecteur{LectureIni(fichier, r.section, r.cle, r.defaut)}, r.controle); });
    }
    p.Etape(40, [&] {
        QString clair;
        // The store comes first. The file's entry is read only when the store has no password, not
        // when it has one that cannot be read.
        switch (LitSecretMail(EntreeSecretMail(), clair)) {
        case LectureSecret::Lu:
            pass_txt.DefinitTexte(clair);
            break;
        case LectureSecret::Absent:
            pass_txt.DefinitTexte(LectureIni(fichier, kSectionMotDePasse, kCleMotDePasse, {}));
            break;
        case LectureSecret::Illisible:
            // The field is emptied before the error is raised, so no earlier text is left looking
            // like the stored password.
            pass_txt.DefinitTexte({});
            throw ErreurVB(NumErreur::PermissionRefusee,
                           QStringLiteral("The mail password of the protected store cannot be read back"));
        }
    });
}

// Both addresses are checked before anything is written, so a refusal leaves the file and the
// store as they were. The copy address is optional and checked only when it is not blank.
bool OptionsMail::SaveSettings() {
    Procedure p(QStringLiteral("FrmMail:SaveSettings"), Procedure::Trace::EcranSeul);
    if (!IsValidEmail(FromMail_txt.Texte())) return AdresseRefusee(FromMail_txt.Texte());
    if (!TrimBlancs(ReplytoMail_txt.Texte()).isEmpty() && !IsValidEmail(ReplytoMail_txt.Texte()))
        return AdresseRefusee(ReplytoMail_txt.Texte());
    const QString fichier = NomFichierSettings(kSuffixe);
    // Created before the writes are handed over, so that the wait below concerns them.
    EcrituresAttendues attente(fichier);
    QList<CleIni> cles;
    // The password's row is written with an empty text, which clears any value an earlier file
    // held; the password itself goes to the protected store below.
    for (const Rangee& r : Rangees(*this))
        cles.append({r.section, r.cle, EstMotDePasse(r) ? QString() : std::visit(Ecrivain{}, r.controle)});
    p.Etape(30, [&] {
        // The result is kept and judged only after the wait, so Attend is called even when the
        // batch has already reported a failure.
        const bool lot = EcritureIniLot(fichier, cles);
        // Said when the disk refused them, not when they were handed to the writer.
        if (!attente.Attend() || !lot)
            throw ErreurVB(NumErreur::ErreurAccesChemin,
                           QStringLiteral("The mail settings were not all written: ") + fichier);
    });
    p.Etape(40, [&] {
        if (!EcritSecretMail(EntreeSecretMail(), pass_txt.Texte()))
            throw ErreurVB(
                NumErreur::PermissionRefusee,
                QStringLiteral(
                    "The mail password could not be kept in the protected store: it is not saved"));
    });
    return true;
}
