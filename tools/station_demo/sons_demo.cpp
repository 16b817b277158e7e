#include "sons_demo.h"

#include "platform/audioengine/card_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace StationDemo {

namespace {

constexpr int Frequence = 48000;
// A sound longer than this gets an FFmpeg run of its own, so that the long songs are made side by side.
constexpr int32_t SeulAuDela = 20000;
// The fade-out cue stops this far before the end of the sound.
constexpr int32_t MargeFin = 100;

// The lengths of each nature's sounds, in ms: songs of a minute or two, jingles of a few seconds,
// liners a little longer, features under half a minute, news beds that loop.
const std::vector<int32_t>& Durees(int nature) {
    static const std::vector<int32_t> durees[] = {
        {66000, 84000, 102000, 75000}, {3500, 5000, 4200}, {7000, 8500}, {24000, 30000}, {16000, 20000}};
    return durees[std::clamp(nature, 0, 4)];
}

// The lowest note of each sound, in Hz; a news bed's are whole numbers so that its bars loop cleanly.
double Fondamentale(int nature, int variante) {
    static const std::vector<double> notes[] = {{220.0, 196.0, 246.94, 174.61},
                                                {523.25, 587.33, 659.25},
                                                {349.23, 392.0},
                                                {261.63, 233.08},
                                                {110.0, 131.0}};
    const auto& n = notes[std::clamp(nature, 0, 4)];
    return n[static_cast<size_t>(variante) % n.size()];
}

QString S(double secondes) {
    return QString::number(secondes, 'f', 4);
}
QString Ms(int32_t ms) {
    return S(ms / 1000.0);
}

// A song or a feature: a four-chord round of two-second bars; a soft pad for the intro, a beat on
// every half second in the body, then a straight fade to silence.
QString ExpressionChanson(const FormeSon& f) {
    const QString a = Ms(f.fadeIn), i = Ms(f.intro), e = Ms(f.finCorps), l = Ms(f.duree);
    const QString accord =
        QStringLiteral(
            "st(0,%1*if(lt(mod(t,8),2),1,if(lt(mod(t,8),4),1.335,if(lt(mod(t,8),6),1.498,1.122))));")
            .arg(S(Fondamentale(f.nature, f.variante)));
    const QString battement = QStringLiteral("st(1,0.55+0.45*exp(-10*mod(t,0.5)));");
    const QString notes =
        QStringLiteral("(sin(2*PI*ld(0)*t)+0.7*sin(2*PI*1.26*ld(0)*t)+0.6*sin(2*PI*1.5*ld(0)*t)"
                       "+0.5*sin(PI*ld(0)*t))/2.8");
    const QString enveloppe =
        QStringLiteral("if(lt(t,%2),0.2*min(1,t/%1),if(lt(t,%3),0.6*ld(1),0.6*ld(1)*(%4-t)/(%4-%3)))")
            .arg(a, i, e, l);
    return accord + battement + notes + u'*' + enveloppe;
}

// A jingle or a liner: a sharp attack on a first chord, a second chord shimmering four times a second
// from the intro's end, then a tail that dies away. A liner's body moves like speech, three syllables a
// second.
QString ExpressionJingle(const FormeSon& f) {
    const QString a = Ms(f.fadeIn), i = Ms(f.intro), e = Ms(f.finCorps), l = Ms(f.duree);
    const QString accord = QStringLiteral("st(0,%1*if(lt(t,%2),1,1.335));st(1,0.7+0.3*exp(-6*mod(t,0.25)));")
                               .arg(S(Fondamentale(f.nature, f.variante)), i);
    const QString notes =
        QStringLiteral("(sin(2*PI*ld(0)*t)+0.6*sin(2*PI*1.26*ld(0)*t)+0.5*sin(2*PI*1.5*ld(0)*t)"
                       "+0.4*sin(4*PI*ld(0)*t))/2.5");
    const QString enveloppe = QStringLiteral("min(1,t/%1)*if(lt(t,%2),0.75-0.3*t/%2,if(lt(t,%3),0.45*ld(1),"
                                             "0.45*ld(1)*exp(-3*(t-%3)/(%4-%3))*(%4-t)/(%4-%3)))")
                                  .arg(a, i, e, l);
    QString expression = accord + notes + u'*' + enveloppe;
    if (f.nature == 2)
        expression += QStringLiteral("*if(between(t,%1,%2),0.55+0.45*abs(sin(6*PI*t)),1)").arg(i, e);
    return expression;
}

// A news bed: one chord of whole-hertz notes pulsing four times a bar, its bars counted from the
// loop's start, so that the loop's end meets its start in the same phase.
QString ExpressionLit(const FormeSon& f) {
    const int32_t barre = f.longueurBoucle > 0 ? std::min<int32_t>(2000, f.longueurBoucle) : 2000;
    const QString debut = Ms(f.debutBoucle), b = Ms(barre), e = Ms(f.finCorps), l = Ms(f.duree);
    const QString r = S(Fondamentale(f.nature, f.variante));
    const QString position = QStringLiteral("st(1,mod(t-%1+%2,%2));").arg(debut, b);
    const QString pulsation = QStringLiteral("st(2,0.7+0.3*exp(-12*mod(ld(1),%1/4)));").arg(b);
    const QString notes =
        QStringLiteral("(sin(2*PI*%1*t)+0.6*sin(3*PI*%1*t)+0.5*sin(4*PI*%1*t)+0.6*sin(PI*%1*t))/2.7").arg(r);
    const QString enveloppe =
        QStringLiteral("if(lt(t,%1),0.5*t/%1,if(lt(t,%2),0.5*ld(2),0.5*ld(2)*(%3-t)/(%3-%2)))")
            .arg(debut, e, l);
    return position + pulsation + notes + u'*' + enveloppe;
}

QString Expression(const FormeSon& f) {
    if (f.nature == 0 || f.nature == 3) return ExpressionChanson(f);
    if (f.nature == 4) return ExpressionLit(f);
    return ExpressionJingle(f);
}

QString CleSon(const FormeSon& f) {
    return QStringLiteral("%1/%2/%3").arg(f.nature).arg(f.variante).arg(f.duree);
}
QString CleExterieur(const ExterieurAFaire& e) {
    return QStringLiteral("%1/%2/%3").arg(e.frequence).arg(S(e.secondes), e.extension);
}

// What this process has already made: a demo laid out again (the tests do, many times) copies it.
std::mutex& Verrou() {
    static std::mutex verrou;
    return verrou;
}
std::map<QString, QByteArray>& Deja() {
    static std::map<QString, QByteArray> deja;
    return deja;
}

// One FFmpeg run: its graph, and its outputs' arguments.
struct Lancement {
    QString graphe;
    QStringList sorties;
    std::unique_ptr<QProcess> processus;
};

// The card file of a generated mono sound: the same on both sides.
bool EncodeCarte(const QString& brut, const QString& carte, SonAFaire& son, QStringList& erreurs) {
    QFile f(brut);
    if (!f.open(QIODevice::ReadOnly)) {
        erreurs << QStringLiteral("cannot read the generated sound ") + brut;
        return false;
    }
    const QByteArray octets = f.readAll();
    const auto n = static_cast<size_t>(octets.size()) / sizeof(float);
    if (n == 0) {
        erreurs << QStringLiteral("ffmpeg made an empty sound for ") + CleSon(son.forme);
        return false;
    }
    std::vector<float> mono(n), stereo(2 * n);
    std::memcpy(mono.data(), octets.constData(), n * sizeof(float));
    for (size_t k = 0; k < n; ++k)
        stereo[2 * k] = stereo[2 * k + 1] = mono[k];
    audioengine::CardFileWriter ecrivain;
    QString erreur;
    if (!ecrivain.open(carte, Frequence, &erreur) || !ecrivain.write(stereo.data(), static_cast<int>(n)) ||
        !ecrivain.close(&erreur)) {
        erreurs << carte + QStringLiteral(": ") + erreur;
        return false;
    }
    QFile c(carte);
    if (!c.open(QIODevice::ReadOnly)) {
        erreurs << QStringLiteral("cannot read ") + carte;
        return false;
    }
    son.carte = c.readAll();
    return true;
}

} // namespace

int VariantesNature(int nature) {
    return static_cast<int>(Durees(nature).size());
}

int32_t DureeSonMs(int nature, int variante, double secondes) {
    if (secondes > 0) return static_cast<int32_t>(std::lround(secondes * 1000));
    const auto& d = Durees(nature);
    return d[static_cast<size_t>(std::max(variante, 0)) % d.size()];
}

FormeSon Forme(int nature, int variante, int32_t duree) {
    FormeSon f;
    f.nature = nature;
    f.variante = variante;
    f.duree = std::max<int32_t>(duree, 100);
    const int32_t d = f.duree;
    if (nature == 0 || nature == 3) {
        f.fadeIn = std::min<int32_t>(500, d / 20);
        f.intro = d * 14 / 100;
        f.finCorps = d - d * 12 / 100;
        f.startNext = f.finCorps + (d - f.finCorps) / 2;
        f.debutHook = f.intro + (f.finCorps - f.intro) / 2;
        f.longueurHook = std::min<int32_t>(8000, (f.finCorps - f.intro) / 4);
    } else if (nature == 4) {
        f.fadeIn = std::min<int32_t>(1000, d / 10);
        const int32_t queue = std::min<int32_t>(3000, d * 15 / 100);
        const int32_t corps = d - f.fadeIn - queue;
        // Whole two-second bars when the bed is long enough, else its body is one bar.
        const int32_t barre = d >= 10000 ? 2000 : corps;
        f.debutBoucle = f.fadeIn;
        f.longueurBoucle = corps / barre * barre;
        f.intro = f.debutBoucle;
        f.finCorps = f.debutBoucle + f.longueurBoucle;
        f.startNext = f.finCorps;
    } else {
        f.fadeIn = std::min<int32_t>(30, d / 50);
        f.intro = d / 4;
        f.finCorps = d - d * 35 / 100;
        f.startNext = f.finCorps;
    }
    return f;
}

int32_t LongueurFadeOut(const FormeSon& f) {
    return std::max<int32_t>(0, f.duree - f.finCorps - MargeFin);
}

bool FabriqueSons(std::vector<SonAFaire>& sons, std::vector<ExterieurAFaire>& exterieurs,
                  QStringList& erreurs) {
    std::vector<SonAFaire*> aFaire;
    std::vector<ExterieurAFaire*> exterieursAFaire;
    {
        std::lock_guard<std::mutex> garde(Verrou());
        for (SonAFaire& s : sons) {
            const auto it = Deja().find(CleSon(s.forme));
            if (it != Deja().end())
                s.carte = it->second;
            else
                aFaire.push_back(&s);
        }
        for (ExterieurAFaire& e : exterieurs) {
            const auto it = Deja().find(CleExterieur(e));
            if (it != Deja().end())
                e.contenu = it->second;
            else
                exterieursAFaire.push_back(&e);
        }
    }
    if (aFaire.empty() && exterieursAFaire.empty()) return true;
    QTemporaryDir dossier;
    if (!dossier.isValid()) {
        erreurs << QStringLiteral("no temporary folder for the sounds: ") + dossier.errorString();
        return false;
    }
    const auto brut = [&](size_t k) { return dossier.filePath(QStringLiteral("son%1.raw").arg(k)); };
    const auto exterieur = [&](size_t k) {
        return dossier.filePath(QStringLiteral("ext%1.%2").arg(k).arg(exterieursAFaire[k]->extension));
    };

    // The long sounds each in a run of their own, the short ones and the outside sounds together.
    std::vector<Lancement> lancements(1);
    for (size_t k = 0; k < aFaire.size(); ++k) {
        const FormeSon& f = aFaire[k]->forme;
        if (f.duree > SeulAuDela) lancements.emplace_back();
        Lancement& l = f.duree > SeulAuDela ? lancements.back() : lancements.front();
        if (!l.graphe.isEmpty()) l.graphe += u';';
        l.graphe += QStringLiteral("aevalsrc=exprs='%1':s=%2:d=%3[s%4]")
                        .arg(Expression(f))
                        .arg(Frequence)
                        .arg(Ms(f.duree))
                        .arg(k);
        l.sorties << "-map" << QStringLiteral("[s%1]").arg(k) << "-f"
                  << "f32le" << brut(k);
    }
    for (size_t k = 0; k < exterieursAFaire.size(); ++k) {
        const ExterieurAFaire& e = *exterieursAFaire[k];
        Lancement& l = lancements.front();
        if (!l.graphe.isEmpty()) l.graphe += u';';
        l.graphe +=
            QStringLiteral("sine=frequency=%1:duration=%2[e%3]").arg(e.frequence).arg(S(e.secondes)).arg(k);
        l.sorties << "-map" << QStringLiteral("[e%1]").arg(k) << "-ac"
                  << "2"
                  << "-ar"
                  << "44100" << exterieur(k);
    }
    for (Lancement& l : lancements) {
        if (l.graphe.isEmpty()) continue;
        l.processus = std::make_unique<QProcess>();
        l.processus->start(QStringLiteral("ffmpeg"),
                           QStringList{"-nostdin", "-loglevel", "error", "-y", "-filter_complex", l.graphe} +
                               l.sorties);
    }
    bool ok = true;
    for (Lancement& l : lancements) {
        if (!l.processus) continue;
        if (!l.processus->waitForFinished(300000) || l.processus->exitStatus() != QProcess::NormalExit ||
            l.processus->exitCode() != 0) {
            erreurs << QStringLiteral("ffmpeg: ") +
                           QString::fromLocal8Bit(l.processus->readAllStandardError()) +
                           l.processus->errorString();
            l.processus->kill();
            l.processus->waitForFinished(5000);
            ok = false;
        }
    }
    if (!ok) return false;
    for (size_t k = 0; k < aFaire.size(); ++k)
        ok =
            EncodeCarte(brut(k), dossier.filePath(QStringLiteral("son%1.s48").arg(k)), *aFaire[k], erreurs) &&
            ok;
    for (size_t k = 0; k < exterieursAFaire.size(); ++k) {
        QFile f(exterieur(k));
        if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
            erreurs << QStringLiteral("ffmpeg made no ") + exterieur(k);
            ok = false;
            continue;
        }
        exterieursAFaire[k]->contenu = f.readAll();
    }
    std::lock_guard<std::mutex> garde(Verrou());
    for (const SonAFaire* s : aFaire)
        if (!s->carte.isEmpty()) Deja()[CleSon(s->forme)] = s->carte;
    for (const ExterieurAFaire* e : exterieursAFaire)
        if (!e->contenu.isEmpty()) Deja()[CleExterieur(*e)] = e->contenu;
    return ok;
}

} // namespace StationDemo
