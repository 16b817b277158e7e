#pragma once
// A base made by the creation tool and opened for station 1 of slot 0, with writers of the records the
// song lists read (artists, categories and their station records, search lists, songs), and a main
// window whose song lists are in place: the selector's entries, the left column's search boxes, the
// list components.

#include "base_cartouches.h"
#include "catalogue/enreg_morceau.h"
#include "main_window/frm_main.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;

// A main window whose song lists are in place (the left column, the lists' components, the selector's
// change on its click), made the main window of the program.
std::unique_ptr<Frm_Main> FenetreAvecListes();

class CatalogueListes : public BaseCartouches {
public:
    struct Morceau {
        QString code{};
        QString titre{};
        QString artiste1 = QStringLiteral("AR001");
        QString artiste2{};
        QString categorie = QStringLiteral("00001");
        QString creation = QStringLiteral("20161201");
        QString modification = QStringLiteral("20161202");
        QString changementSon = QStringLiteral("20161203");
        QString zones = QStringLiteral("22222");
        QString exclusion{};
        QString complement{};
        int32_t duree = 180;
        // A song outside its validity period (dates in 2015 only).
        bool horsPeriode = false;
        // Further fields written into the record before it is stored.
        std::function<void(EnregMorceau&)> autres{};
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Ten artists (two of one name, one beginning with "É"), nine categories (flags "O", "y", "Y", "o",
    // blank and "N"; one hidden; two with station records, one of them off station 1) and three search
    // lists.
    void RemplitCatalogue();

    void AjouteArtiste(const QString& code, const QString& nom);
    // A category: its activity flag (data 622) and display flag (data 660).
    void AjouteCategorie(const QString& code, const QString& libelle, const QString& actif,
                         const QString& affiche = QStringLiteral(" "));
    // A category's station record: one character per station 1 to 10 ("N": not used there).
    void AjouteStationsCategorie(const QString& code, const QString& stations);
    void AjouteListe(const QString& code, const QString& libelle);

    void AjouteMorceau(const Morceau& m);

    // The selector on the entry of that mode (its SurClick runs the selector's change).
    void Selectionne(int mode);
    // The source item of that text selected (nothing when none).
    bool ChoisitSource(const QString& texte);

    // The song list: each row's cell of a column, in the list's order; the header of a column.
    QStringList Colonne(int colonne) const;
    QStringList Titres() const { return Colonne(0); }
    QString Entete(int colonne = 0) const;
    // The source list's item texts and codes.
    QStringList Sources() const;
    QStringList CodesSources() const;

    QLineEdit* BoiteTitre() const;
    QLineEdit* BoiteArtiste() const;

    std::unique_ptr<Frm_Main> fenetre;
};
