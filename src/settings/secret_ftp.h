#pragma once
// The FTP passwords of the settings are kept protected in the settings file: AES-256-GCM under a
// random key of the workstation's user account, kept in a file that only that account can read,
// outside the settings folder (the settings folder is copied to a shared backup folder at every save,
// so the copies hold no usable secret). A protected value is the text "enc1:" followed by the base64
// of the nonce, the cipher text and the tag. A value without that mark is an older clear password.

#include <QString>
#include <optional>

// The text naming the protection scheme at the start of a protected value.
inline constexpr char16_t kMarqueSecret[] = u"enc1:";

// The protected form of a password; empty stays empty. Nothing when the key cannot be had (the
// password must then not be written).
std::optional<QString> ProtegeSecret(const QString& clair);

// True when the text is in the protected form.
bool EstSecretProtege(const QString& stocke);

// The password from its stored text: a protected value is turned back, any other text is an older
// clear password and is returned as it is. Nothing when a protected value cannot be turned back (key
// of another account or machine, damaged value).
std::optional<QString> DevoileSecret(const QString& stocke);

// The native folder of the key file: $XDG_DATA_HOME (or ~/.local/share) + "/Velmora/". A test gives
// its own folder; an empty text puts the default back.
void DefinitDossierCleSecrets(const QString& dossierNatif);
QString DossierCleSecrets();
