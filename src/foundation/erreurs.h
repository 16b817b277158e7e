#pragma once
// No procedure stops on an error: it records the failure in ErreurCourante, reports it through
// TraiteErreur under its qualified name ("Module:Procedure") and goes on with its next step.
// Procedure holds a procedure's name, writes its entry trace and guards its steps.

#include "platform/base/numbered_error.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

struct EnregErreur {
    int32_t Numero = 0;
    int32_t Ligne = 0;
    QString Description;
    QString Source;
};

// The current error, filled just before TraiteErreur is called.
inline EnregErreur ErreurCourante;

// Error numbers the system's rules test by value.
namespace NumErreur {
constexpr int32_t AppelInvalide = 5;
constexpr int32_t Debordement = 6;
constexpr int32_t IndiceHorsLimites = 9;
constexpr int32_t DivisionParZero = 11;
constexpr int32_t TypeIncompatible = 13;
constexpr int32_t ReprendreSansErreur = 20;
constexpr int32_t ErreurInterne = 51;
constexpr int32_t NomFichierIncorrect = 52;
constexpr int32_t FichierIntrouvable = 53;
constexpr int32_t FichierDejaOuvert = 55;
constexpr int32_t ErreurES = 57;
constexpr int32_t FichierExisteDeja = 58;
constexpr int32_t DisquePlein = 61;
constexpr int32_t PermissionRefusee = 70;
constexpr int32_t DisqueNonPret = 71;
constexpr int32_t ErreurAccesChemin = 75;
constexpr int32_t CheminIntrouvable = 76;
constexpr int32_t ObjetNonDefini = 91;
constexpr int32_t Annulation = 32755;
} // namespace NumErreur

// Numbers added to this base by an outside component are reported as the bare code.
constexpr int64_t BaseErreurComposant = -2147221504LL;

// The standard description of an error number ("File not found" for 53).
QString DescriptionErreur(int32_t numero);

// A failure carrying the error number, description and source that the reporter writes.
class ErreurVB : public std::exception {
public:
    explicit ErreurVB(int32_t numero, QString description = {}, QString source = {});
    int32_t Numero() const { return numero_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }
    const char* what() const noexcept override { return texte_.constData(); }

private:
    int32_t numero_;
    QString description_;
    QString source_;
    QByteArray texte_;
};

// The central reporter: writes ErreurCourante to the log and the incident list.
void TraiteErreur(const QString& nomQualifie);

// The reporter's busy flag (a report made while another is being written is dropped).
inline bool ErreurLogOccupe = false;

// Runs f and hands back the error it raised, without reporting it: for steps that treat chosen
// numbers themselves.
template <class F> std::optional<ErreurVB> Essaie(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const ErreurVB& e) {
        return e;
    } catch (const NumberedError& e) {
        return ErreurVB(e.number(), e.description(), e.source());
    } catch (const std::exception& e) {
        return ErreurVB(NumErreur::AppelInvalide, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return ErreurVB(NumErreur::ErreurInterne);
    }
    return std::nullopt;
}

class Procedure {
public:
    enum class Trace { Complete, EcranSeul, Aucune };

    // Writes the entry trace (to the log and/or the monitoring window, as the trace flags say).
    explicit Procedure(QString nomQualifie, Trace trace = Trace::Complete);

    const QString& Nom() const { return nom_; }
    // Number of the last error this procedure reported, 0 when none.
    int32_t DerniereErreur() const { return derniere_; }

    // Runs one step; a failure is reported under the procedure's name with the step's line number, and
    // false is returned so that the caller carries on with its next step.
    template <class F> bool Etape(int32_t ligne, F&& travail) {
        if (auto e = Essaie(std::forward<F>(travail))) {
            Signale(ligne, *e);
            return false;
        }
        return true;
    }

    void Signale(int32_t ligne, const ErreurVB& e);
    void Signale(int32_t ligne, int32_t numero, const QString& description = {}, const QString& source = {});

private:
    QString nom_;
    int32_t derniere_ = 0;
};

// The entry trace alone, for procedures that have no error handling of their own.
void TraceEntree(const QString& nomQualifie);
