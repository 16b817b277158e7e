#pragma once
// A song of the demo station given a version and a second artist in its record, and both artists'
// names in the artist lists, as the panel's title and artist lines read them.

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"

#include <QString>
#include <gtest/gtest.h>

// Returns the song's title as its record holds it, trimmed.
inline QString EnrichitMorceau(const QString& code, const QString& version, const QString& codeArtiste2,
                               const QString& nom1, const QString& nom2) {
    QString cle = code;
    EXPECT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, 22, NoStationBase[0], {}), StatutBTr::Succes);
    EnregMorceau& m = MorceauBTr();
    const QString titre = m.Lit(EnregMorceau::TitreMorceau).trimmed();
    const QString artiste1 = m.Lit(EnregMorceau::CodesArtistes, 0);
    m.Ecrit(EnregMorceau::CodesArtistes, 1, codeArtiste2);
    m.Ecrit(EnregMorceau::VersionTitre, version);
    EXPECT_EQ(BTRieveBase(OperationBTr::MiseAJour, cle, 0, 22, NoStationBase[0], {}), StatutBTr::Succes);
    ListeArtisteCodeEtLibelle[0].Ajoute(nom1);
    ListeArtisteCodeEtLibelle[1].Ajoute(artiste1);
    ListeArtisteCodeEtLibelle[0].Ajoute(nom2);
    ListeArtisteCodeEtLibelle[1].Ajoute(codeArtiste2);
    return titre;
}
