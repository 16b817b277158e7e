#pragma once
// The short history of database calls kept per base for the error report: the newest call first, each
// as one line, its status put in front of it once the call is over. A call is kept as its parts (file,
// station, operation, key number, key, caller) and written out as its line only when something reads
// the history: the calls themselves, tens of thousands in a listing, pay for no text.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int TailleHistoriqueBTr = 6;

// A file, station, operation or key number as the history writes it: at least two digits.
QString DeuxChiffresBTr(int64_t nombre);

// A caller path as the history and the messages show it: each ">" of nested callers becomes "Sub: ".
QString AppelantAffiche(const QString& appelant);

// One call of the history: a line given whole, or a database call by its parts.
class AppelHistoriqueBTr {
public:
    // The line as the error report shows it.
    QString Ligne() const;
    // The line begins with "S:": its status is in front of it.
    bool Marque() const { return marque_ || texteMarque_; }

private:
    friend class HistoriqueBaseBTr;

    bool parties_ = false;
    // The whole line; for a call, its key when the caller gave a text.
    QString texte_;
    // For a call whose key came in the code page's bytes: those bytes, in a buffer kept from call to call.
    QByteArray octets_;
    bool cleOctets_ = false;
    QString appelant_;
    int16_t fichier_ = 0;
    int16_t operation_ = 0;
    int16_t noCle_ = 0;
    int32_t station_ = 0;
    bool texteMarque_ = false; // a whole line given with its "S:" already
    bool marque_ = false;
    int16_t statut_ = 0;
};

// The calls of one base: slot 0 the newest, slot 5 the oldest.
class HistoriqueBaseBTr {
public:
    static constexpr size_t size() { return TailleHistoriqueBTr; }
    // The slot's line; an empty slot reads as an empty text.
    QString operator[](size_t slot) const { return Appel(slot).Ligne(); }
    const AppelHistoriqueBTr& Appel(size_t slot) const { return appels_[(tete_ + slot) % size()]; }

    // Moves the calls down by one (the oldest is lost) and keeps the new one as the newest.
    void AjouteLigne(const QString& ligne);
    void AjouteAppel(int16_t fichier, int32_t station, int16_t operation, int16_t noCle, const QString& cle,
                     const QString& appelant);
    void AjouteAppel(int16_t fichier, int32_t station, int16_t operation, int16_t noCle,
                     const QByteArray& cle, const QString& appelant);
    // Puts "S:" + status + " " in front of the newest line, unless it already begins with "S:".
    void MarqueStatut(int16_t statut);

private:
    AppelHistoriqueBTr& Nouveau();
    AppelHistoriqueBTr& NouvelAppel(int16_t fichier, int32_t station, int16_t operation, int16_t noCle,
                                    const QString& appelant);

    std::array<AppelHistoriqueBTr, TailleHistoriqueBTr> appels_{};
    size_t tete_ = 0;
};

// Moves the base's lines down by one (the oldest is lost) and writes the line as the newest.
void AjouteHistoriqueBTr(int base, const QString& ligne);

// Puts "S:" + status + " " in front of the newest line, unless it already begins with "S:".
void MarqueStatutHistoriqueBTr(int base, int16_t statut);
