#include "conversion/convertisseur_son.h"

#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/convertisseur.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "platform/audioengine/card_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A converter that has not ended within this time is given up (the target stays as it was).
constexpr int64_t AttenteMaxMs = 60LL * 60 * 1000;
// Frames read from the decoded samples at a time.
constexpr int TrameLecture = 4096;

void Ligne(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void Echec(const QString& appelant, const QString& pourquoi) {
    Ligne(QStringLiteral("Convert: Failed: ") + pourquoi + QStringLiteral(" |Sub: ") + appelant);
}

// A file made empty in the folder, whose name the caller then owns (it removes it).
std::optional<QString> FichierTemporaire(const QString& dossier, const QString& nom, const QString& suffixe) {
    QTemporaryFile f(dossier + QStringLiteral("/.") + nom + QStringLiteral(".XXXXXX") + suffixe);
    f.setAutoRemove(false);
    if (!f.open()) return std::nullopt;
    const QString chemin = f.fileName();
    f.close();
    return chemin;
}

// One conversion under way: the decoded samples coming from the converter, then written as a card
// file beside the target and put in its place.
struct Conversion {
    QString natifCible;
    QString pcm;
    QString carte;
    int32_t frequence = 48000;
    QString appelant;
    int64_t id = -1;

    void Nettoie() const {
        if (!pcm.isEmpty()) QFile::remove(pcm);
        if (!carte.isEmpty()) QFile::remove(carte);
    }

    // Encodes the decoded samples into the temporary card file; true when it holds them all.
    bool Encode(QString& pourquoi) const {
        QFile entree(pcm);
        if (!entree.open(QIODevice::ReadOnly)) {
            pourquoi = QStringLiteral("the decoded sound cannot be read");
            return false;
        }
        audioengine::CardFileWriter ecrivain;
        if (!ecrivain.open(carte, frequence, &pourquoi)) return false;
        std::vector<float> bloc(size_t(TrameLecture) * 2);
        const qint64 tailleBloc = qint64(bloc.size() * sizeof(float));
        while (true) {
            const qint64 lu = entree.read(reinterpret_cast<char*>(bloc.data()), tailleBloc);
            if (lu < 0) {
                pourquoi = QStringLiteral("the decoded sound cannot be read");
                return false;
            }
            const int trames = int(lu / qint64(2 * sizeof(float)));
            if (trames > 0 && !ecrivain.write(bloc.data(), trames)) {
                pourquoi = QStringLiteral("the card file cannot be written");
                return false;
            }
            if (lu < tailleBloc) break;
        }
        if (ecrivain.framesWritten() < 1) {
            pourquoi = QStringLiteral("the converter gave no sound");
            return false;
        }
        return ecrivain.close(&pourquoi);
    }

    // After the converter's end: the target replaced by the complete file, or left as it was.
    bool Termine(std::optional<int32_t> code) const {
        bool fait = false;
        QString pourquoi;
        if (code.value_or(-1) != 0) {
            pourquoi = QStringLiteral("the converter ended with the code ") +
                       (code ? QString::number(*code) : QStringLiteral("(none)"));
        } else if (Encode(pourquoi)) {
            if (audioengine::readCardFileLevels(carte, &pourquoi).empty()) {
                pourquoi = QStringLiteral("the card file does not read back: ") + pourquoi;
            } else if (const int32_t faute =
                           FautesCourantes().Faute(natifCible, OperationFichier::Renommage)) {
                pourquoi = QStringLiteral("the target cannot be replaced (%1)").arg(faute);
            } else {
                std::error_code e;
                std::filesystem::rename(carte.toStdString(), natifCible.toStdString(), e);
                fait = !e;
                if (e)
                    pourquoi = QStringLiteral("the target cannot be replaced: ") +
                               QString::fromStdString(e.message());
            }
        }
        if (!fait) Echec(appelant, pourquoi);
        Nettoie();
        return fait;
    }
};

// Conversions whose caller did not wait, with the tick their converter started at.
struct EnArrierePlan {
    Conversion conversion;
    int64_t debut = 0;
};

std::vector<EnArrierePlan>& ConversionsEnArrierePlan() {
    static std::vector<EnArrierePlan> liste;
    return liste;
}

// The timer that follows them while there are some.
QTimer& MinuterieArrierePlan() {
    static QTimer* minuterie = [] {
        auto* t = new QTimer;
        t->setInterval(100);
        QObject::connect(t, &QTimer::timeout, [] { SuitConversionsEnArrierePlan(); });
        return t;
    }();
    return *minuterie;
}

} // namespace

int32_t FrequenceConversion(int32_t frequence) {
    return frequence == 44100 ? 44100 : 48000;
}

QString NomSansSeparateur(const QString& nom) {
    QString sur = nom;
    sur.replace(u'\\', u'_').replace(u'/', u'_');
    if (sur == u"." || sur == u"..") sur.replace(u'.', u'_');
    return sur;
}

bool ConvertitEnMp2(const QString& source, const QString& cible, int32_t frequence, bool attendre,
                    const QString& appelant) {
    int16_t genre = 0;
    QString programme;
    if (!ConvertSonDetermineVersion(genre, programme, false)) {
        Echec(appelant, QStringLiteral("no converter"));
        return false;
    }
    const auto natifSource = CheminNatif(source), natifCible = CheminNatif(cible);
    const auto natifProgramme =
        programme.contains(u'\\') ? CheminNatif(programme) : std::optional<QString>(programme);
    if (!natifSource || !natifCible || !natifProgramme) {
        Echec(appelant, QStringLiteral("a path cannot be placed"));
        return false;
    }
    Conversion c;
    c.natifCible = *natifCible;
    c.frequence = FrequenceConversion(frequence);
    c.appelant = appelant;
    const QFileInfo infoCible(*natifCible);
    const auto pcm =
        FichierTemporaire(infoCible.absolutePath(), infoCible.fileName(), QStringLiteral(".pcm"));
    const auto carte =
        FichierTemporaire(infoCible.absolutePath(), infoCible.fileName(), QStringLiteral(".tmp"));
    if (pcm) c.pcm = *pcm;
    if (carte) c.carte = *carte;
    if (!pcm || !carte) {
        Echec(appelant, QStringLiteral("no temporary file in the target's folder"));
        c.Nettoie();
        return false;
    }
    // The converter only decodes: raw stereo samples at the card's rate. Only local files may be read
    // ("file:" also keeps a name starting with "-" from being taken for an option).
    const QStringList arguments = {QStringLiteral("-nostdin"),
                                   QStringLiteral("-hide_banner"),
                                   QStringLiteral("-loglevel"),
                                   QStringLiteral("error"),
                                   QStringLiteral("-y"),
                                   QStringLiteral("-protocol_whitelist"),
                                   QStringLiteral("file"),
                                   QStringLiteral("-i"),
                                   QStringLiteral("file:") + *natifSource,
                                   QStringLiteral("-vn"),
                                   QStringLiteral("-ac"),
                                   QStringLiteral("2"),
                                   QStringLiteral("-ar"),
                                   QString::number(c.frequence),
                                   QStringLiteral("-c:a"),
                                   QStringLiteral("pcm_f32le"),
                                   QStringLiteral("-f"),
                                   QStringLiteral("f32le"),
                                   QStringLiteral("file:") + c.pcm};
    Processus& processus = ProcessusCourant();
    c.id = processus.Lance(*natifProgramme, arguments, {});
    if (c.id < 0) {
        Echec(appelant, QStringLiteral("the converter did not start"));
        c.Nettoie();
        return false;
    }
    if (!attendre) {
        ConversionsEnArrierePlan().push_back({c, GetTickCount64()});
        MinuterieArrierePlan().start();
        return true;
    }
    const int64_t debut = GetTickCount64();
    while (processus.EnCours(c.id)) {
        if (GetTickCount64() - debut >= AttenteMaxMs) {
            Echec(appelant, QStringLiteral("the converter did not end"));
            c.Nettoie();
            return false;
        }
        Cede();
    }
    return c.Termine(processus.CodeSortie(c.id));
}

void SuitConversionsEnArrierePlan() {
    Processus& processus = ProcessusCourant();
    std::vector<EnArrierePlan>& liste = ConversionsEnArrierePlan();
    for (auto it = liste.begin(); it != liste.end();) {
        const Conversion& c = it->conversion;
        if (processus.EnCours(c.id)) {
            if (GetTickCount64() - it->debut < AttenteMaxMs) {
                ++it;
                continue;
            }
            Echec(c.appelant, QStringLiteral("the converter did not end"));
            c.Nettoie();
        } else {
            c.Termine(processus.CodeSortie(c.id));
        }
        it = liste.erase(it);
    }
    if (liste.empty()) MinuterieArrierePlan().stop();
}

bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                bool actionPlanning) {
    Q_UNUSED(actionPlanning);
    Procedure p(QStringLiteral("Lib_Public:ConvertSon"));
    Ligne(QStringLiteral("Convert: Source file: ") + source);
    Ligne(QStringLiteral("Convert: Target file: ") + cible);
    bool fait = false;
    p.Etape(10, [&] { fait = ConvertitEnMp2(source, cible, frequence, attendre, p.Nom()); });
    return fait;
}
