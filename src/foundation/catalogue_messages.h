#pragma once
// The catalogue of numbered French user-interface texts, grouped by category ("Internet", "Jour",
// "PCX", ...). A text is asked for by category (exact, with case) and number; nothing is read from a
// file and nothing is cached. A missing row answers "???:<category>:<number>:???".

#include <QString>
#include <cstdint>
#include <span>

// How a row's text is made when it is not one fixed text.
enum class RegleLigne {
    Fixe,
    JourSemaine,     // the long name; form 3 gives its first three letters
    PrioriteHorloge, // the text of the rule number - 58, then the qualifier in brackets
    JoursAllume,     // "%1" is the count of days the workstation has been on
    NouvelleBanque,  // "%1" is the current date and time
};

struct LigneCatalogue {
    int32_t numero;
    const char* texte; // UTF-8
    RegleLigne regle = RegleLigne::Fixe;
};

struct CategorieCatalogue {
    const char* nom;
    std::span<const LigneCatalogue> lignes;
};

// The short form of a row, where its category has one ("Jour" only).
constexpr int16_t FormeCourte = 3;

// Every category with its rows, rows in increasing number.
std::span<const CategorieCatalogue> CatalogueMessages();

// The text of a row: the entry every caller uses (callers pass form 0).
QString TexteMessageNumero(const QString& categorie, int32_t numero, int16_t forme = 0);

// The lookup behind TexteMessageNumero; it never fails.
QString TexteMessage(const QString& categorie, int32_t numero, int16_t forme = 0);

// "???:<category>:<number>:???".
QString TexteCleManquante(const QString& categorie, int32_t numero);
