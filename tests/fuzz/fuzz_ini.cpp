// The INI text rules and the INI reader and writer on any bytes as a settings file.

#include "environnement_fuzz.h"

#include "foundation/cp1252.h"
#include "foundation/fichiers_ini.h"
#include "platform/profile/profile_text.h"

#include <QStringList>
#include <cstdlib>

namespace {

const QString Fichier = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\Fuzz.ini");

// The first section and key names the text holds, so that lookups reach the entries it has.
void NomsDuTexte(const QStringList& lignes, QString& section, QString& cle) {
    section = QStringLiteral("Fuzz");
    cle = QStringLiteral("Cle");
    bool sectionVue = false, cleVue = false;
    for (const QString& ligne : lignes) {
        const QString texte = ligne.trimmed();
        if (!sectionVue && texte.startsWith(u'[') && texte.endsWith(u']')) {
            section = texte.mid(1, texte.size() - 2);
            sectionVue = true;
        } else if (sectionVue && !cleVue && texte.contains(u'=')) {
            cle = texte.left(texte.indexOf(u'=')).trimmed();
            cleVue = true;
        }
        if (sectionVue && cleVue) return;
    }
}

void ReglesDuTexte(const QStringList& lignes, const QString& section, const QString& cle) {
    profile::FindValue(lignes, section, cle);
    profile::HasSection(lignes, section);
    QStringList copie = lignes;
    profile::SetValue(copie, section, cle, QStringLiteral("valeur"));
    profile::AddSection(copie, QStringLiteral("Nouvelle"));
    profile::SplitLines(profile::JoinLines(copie));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    const QByteArray octets = OctetsFuzz(data, size);
    const QStringList lignes = profile::SplitLines(DepuisCp1252(octets));
    QString section, cle;
    NomsDuTexte(lignes, section, cle);
    ReglesDuTexte(lignes, section, cle);

    EcritFichierFuzz(RacineFuzz() + QStringLiteral("/C/Quenbrel/Velmora/Settings/Fuzz.ini"), octets);
    LectureIni(Fichier, section, cle, QStringLiteral("defaut"));
    // A key written is read back as written, whatever else the file holds.
    if (EcritureIni(Fichier, QStringLiteral("Fuzz"), QStringLiteral("Ecrite"), QStringLiteral("valeur 1")) &&
        LectureIni(Fichier, QStringLiteral("Fuzz"), QStringLiteral("Ecrite"), {}) != QStringLiteral("valeur 1"))
        std::abort();
    return 0;
}
