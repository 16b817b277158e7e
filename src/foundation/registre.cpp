/*
 * Reads and writes single values of the registry file as text. Each public call builds its own
 * Registry on FichierRegistre(), resolves the root through RacineEffective and opens the key by
 * creating it if needed. A read then queries the value twice, first for its type and size, then
 * for its bytes, and converts them according to the type; a write does the reverse conversion.
 * Failures of the registry calls come back as result codes, and the Writes::Behind mode leaves the
 * disk work to the writer thread.
 */
#include "foundation/registre.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <limits>

namespace {

using namespace registry;

// With root 0 the system's family chooses: the older family keeps its values for the machine, the NT
// family per user.
uint32_t RacineEffective(uint32_t racine) {
    // A root given by the caller wins. For root 0, InfoVersionSysteme must already hold the
    // platform, since an unknown family passes 0 on as the root.
    if (racine != 0) return racine;
    switch (InfoVersionSysteme.dwPlatformId) {
    case 1:
        return HKEY_LOCAL_MACHINE;
    case 2:
        return HKEY_CURRENT_USER;
    default:
        return 0;
    }
}

// The number a text spells: leading blanks skipped, a sign, digits up to the first other character,
// held within 32 bits; 0 when there is none.
int32_t EntierSigne32(const QString& texte) {
    qsizetype i = 0;
    while (i < texte.size() && (texte[i] == u' ' || texte[i] == u'\t'))
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
    int64_t n = 0;
    // The cap of 2^32 keeps n * 10 far from overflowing 64 bits however long the text is, yet lies
    // beyond both 32-bit limits, so the final clamp still saturates: "4294967295" gives
    // 2147483647, not -1. "-12ab" gives -12.
    for (; i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9'; ++i)
        n = std::min<int64_t>(n * 10 + (texte[i].unicode() - u'0'), int64_t(1) << 32);
    n = negatif ? -n : n;
    return static_cast<int32_t>(
        std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
QByteArray OctetsDword(int32_t n) {
    QByteArray octets(4, '\0');
    const auto u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i)
        octets[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return octets;
}

// The inverse of OctetsDword, built from the highest byte down. Missing high bytes count as zero,
// bytes after the fourth are ignored, and an empty array gives 0.
int32_t Dword(const QByteArray& octets) {
    uint32_t u = 0;
    for (qsizetype i = std::min<qsizetype>(octets.size(), 4) - 1; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(octets[i]);
    return static_cast<int32_t>(u);
}

// The second read of a string value, into a buffer of (taille + 1) blanks.
int32_t LitTexte(const Registry& registre, const Key& cle, const QString& nomValeur, uint32_t taille,
                 QString& donnees) {
    QByteArray tampon(taille + 1, ' ');
    QByteArray recu;
    uint32_t type = 0;
    uint32_t lu = taille;
    const int32_t code = registre.RegQueryValueExA(cle, nomValeur, &type, &recu, &lu);
    // Overlays the start of the buffer without changing its length; bytes that would not fit are
    // dropped.
    tampon.replace(0, std::min(recu.size(), tampon.size()), recu.left(tampon.size()));
    donnees = DepuisCp1252(tampon);
    // The code page has one character per byte, so the byte count serves as a text length. With
    // "abc" and its NUL, lu is 4 and the cut at 3 removes both the NUL and the blank left after
    // it.
    if (code == ERROR_SUCCESS && donnees.contains(QChar(0))) donnees.truncate(static_cast<qsizetype>(lu) - 1);
    return code;
}

} // namespace

QString FichierRegistre() {
    return RacineSite() + QStringLiteral("/Registre.ini");
}

int32_t Reg_GetValue(uint32_t racine, const QString& cheminCle, const QString& nomValeur, QString& donnees) {
    Procedure p(QStringLiteral("Lib_Systeme:Reg_GetValue"));
    // Cleared first, so that an early return does not leave the caller's old text in place.
    donnees.clear();
    int32_t resultat = ERROR_SUCCESS;
    if (cheminCle.isEmpty()) return ErreurCleRegistre;
    // The key opened and its value queried on one reading of the file.
    const Registry registre(FichierRegistre(), Registry::Reads::OneOperation, Registry::Writes::Behind);
    Key cle;
    // A read opens its key as a write does: a missing key is created, with no values, and reads empty.
    p.Etape(10, [&] { resultat = registre.RegCreateKeyA(RacineEffective(racine), cheminCle, &cle); });
    if (resultat != ERROR_SUCCESS) return resultat;
    p.Etape(20, [&] {
        uint32_t type = REG_NONE;
        uint32_t taille = 0;
        QByteArray vide;
        // Called with a size of 0 to learn the type and size only. Its code is kept aside, as it
        // becomes the result only for a type that is neither string nor number.
        const int32_t premier = registre.RegQueryValueExA(cle, nomValeur, &type, &vide, &taille);
        if (premier == ERROR_CANTREAD)
            TraceLog(
                -1, -1, -1,
                QStringLiteral("Err: Reg_GetValue: damaged value '%1' under '%2'").arg(nomValeur, cheminCle),
                false, true);
        // Covers a missing value (size 0) and a string that is only its NUL (size 1). Both keep
        // the success code and the empty text.
        if (taille < 2) return;
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            resultat = LitTexte(registre, cle, nomValeur, taille, donnees);
        } else if (type == REG_DWORD) {
            QByteArray nombre;
            uint32_t lu = 4;
            resultat = registre.RegQueryValueExA(cle, nomValeur, &type, &nombre, &lu);
            // The number is shown as signed: bytes FF FF FF FF read as "-1".
            if (resultat == ERROR_SUCCESS) donnees = QString::number(Dword(nombre));
        } else {
            resultat = premier;
        }
    });
    registre.RegCloseKey(cle);
    return resultat;
}

int32_t Reg_CreeCles(uint32_t racine, const QStringList& cheminsCles) {
    // No entry trace: the reads that follow trace theirs, as they did when each created its own key.
    Procedure p(QStringLiteral("Lib_Systeme:Reg_CreeCles"), Procedure::Trace::Aucune);
    // Checked for the whole list beforehand, so one empty path refuses the call before a key is
    // created.
    if (std::any_of(cheminsCles.cbegin(), cheminsCles.cend(), [](const QString& c) { return c.isEmpty(); }))
        return ErreurCleRegistre;
    int32_t resultat = ERROR_SUCCESS;
    p.Etape(10, [&] {
        resultat = Registry(FichierRegistre(), Registry::Reads::EachCall, Registry::Writes::Behind)
                       .RegCreateKeysA(RacineEffective(racine), cheminsCles);
    });
    return resultat;
}

int32_t Reg_SetValue(uint32_t racine, const QString& cheminCle, const QString& nomValeur,
                     const QString& donnees, uint32_t type) {
    Procedure p(QStringLiteral("Lib_Systeme:Reg_SetValue"));
    // Unlike a read, a write also insists on a value name.
    if (cheminCle.isEmpty() || nomValeur.isEmpty()) return ErreurCleRegistre;
    int32_t resultat = ERROR_SUCCESS;
    const Registry registre(FichierRegistre(), Registry::Reads::EachCall, Registry::Writes::Behind);
    Key cle;
    p.Etape(10, [&] { resultat = registre.RegCreateKeyA(RacineEffective(racine), cheminCle, &cle); });
    if (resultat != ERROR_SUCCESS) return resultat;
    p.Etape(20, [&] {
        // Text that spells no number is stored as 0. Another type is stored as REG_SZ, even when
        // the caller passed REG_EXPAND_SZ. An empty text is stored without bytes, while a single
        // character takes two with its NUL, just enough for Reg_GetValue to read it.
        if (type == REG_DWORD)
            resultat =
                registre.RegSetValueExA(cle, nomValeur, REG_DWORD, OctetsDword(EntierSigne32(donnees)));
        else
            resultat = registre.RegSetValueExA(cle, nomValeur, REG_SZ,
                                               donnees.isEmpty() ? QByteArray() : VersCp1252(donnees) + '\0');
    });
    // Concerns writes that the writer thread could not make earlier; the value just set may still
    // be waiting.
    JournaliseEchecsDifferes();
    registre.RegCloseKey(cle);
    return resultat;
}
