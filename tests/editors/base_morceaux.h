#pragma once
// The song editor over a real base of three stations (database files made by the creation tool): a
// small catalogue of categories, artists, sonorities, voices and songs, the main window's lookup lists
// filled from it, sound folders under the site root, and the editor opened as its openers open it.

#include "base_cartouches.h"
#include "fixtures/sons_test.h"

#include <QString>

class FrmMorceau;

class BaseMorceaux : public BaseCartouches {
protected:
    void SetUp() override;
    void TearDown() override;

    // A category of the main window's lookup list (label, 5-character code).
    static void AjouteCategorie(const QString& libelle, const QString& code);
    static void AjouteArtiste(const QString& nom, const QString& code);
    // A song record in the song file of every station.
    void AjouteMorceau(const QString& code, const QString& titre, const QString& categorie,
                       const QString& artiste = QStringLiteral("ART01"), const QString& voix = {},
                       const QString& sonorites = {}, const QString& complement = {});
    // A sound file made by the test under the site root, its path text.
    QString Son(const QString& texte, double secondes);
    // The same in the card's own format (".s48" from the card writer), whose duration the program reads.
    QString SonCarte(const QString& texte, double secondes);
    // The record of a file and station read by key 0 (empty when missing).
    static QByteArray Enregistrement(int16_t fichier, const QString& cle, int32_t station);

    // The editor opened in its mode with the sound file, set up on this catalogue.
    FrmMorceau& Ouvre(bool creation, const QString& fichier = {});
    // Chooses the nature and the category (by code) as the operator does.
    static void Choisit(FrmMorceau& f, int nature, const QString& categorie);
    // Ticks the rows of a list whose codes are given.
    static void CocheCodes(class QListWidget* liste, const QStringList& codes);

    static const QString DossierMusique;
    static const QString DossierJingles;
};
