#pragma once
// The support mail's settings, in the settings file "_Mail": the page "Options" of the mail window as
// plain controls (the window shows and edits them), read by InitSettings and saved by SaveSettings after
// the test of the two addresses, and the four recipient entries of the department list.
//
// The password is never in the file: it lives in the protected store of secret_mail.h and the key "PW"
// is written empty. A password left in clear there by an older file is read when the store has none,
// and leaves the file at the next save.

#include "foundation/controles.h"

#include <QString>
#include <array>

// One department of the recipient list.
struct DestinataireMail {
    QString nom;
    QString adresse;
};
constexpr int NombreDestinatairesMail = 4;
using DestinatairesMail = std::array<DestinataireMail, NombreDestinatairesMail>;

// The entries of section "To" ("Name_0".."Name_3", "Mail_0".."Mail_3"), with their default captions.
DestinatairesMail LectureDestinataires();

// The address test of the save: an "@" once, a point after the character that follows it, no blank,
// no point at either end, none beside the "@", no two points in a row after it.
bool IsValidEmail(const QString& adresse);

// The priority given to the mail control for the chosen caption: "Low" 5, "High" 1, anything else 3.
int PrioriteEnvoi(const QString& libelle);

class OptionsMail {
public:
    OptionsMail();

    // Fills the two lists and chooses "Normal" and "ISO", as the window's load does before reading.
    void RemplitListes();
    void InitSettings();
    // False when an address was refused (with its message): nothing is written then.
    bool SaveSettings();

    ControleTexte smtp_txt;
    ControleTexte FromName_txt;
    ControleTexte FromMail_txt;
    ControleTexte ReplytoName_txt;
    ControleTexte ReplytoMail_txt;
    ControleTexte TexteNoPort;
    ControleCombo Priority_cmb;
    ControleCombo charset_cmb;
    ControleCase reqauth_chk;
    ControleTexte login_txt;
    ControleTexte pass_txt;
    ControleCase ackno_chk;
    ControleCase html_chk;
};

// The captions of the character-set list, by the index given to the mail control.
extern const std::array<const char16_t*, 18> LibellesJeuxCaracteres;
