#pragma once
// The search-list window loaded over the song lists' base and main window, with the song lists' answers
// to the main window installed, and the stored form of a list read back through the layer.

#include "catalogue_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/installation_listes.h"

#include <QComboBox>
#include <memory>

class ListeRechercheEssai : public CatalogueListes {
protected:
    void SetUp() override;
    void TearDown() override;

    // Chooses the row's criterion by caption and its operation by caption, then its values.
    void Regle(int ligne, const QString& critere, const QString& operation, const QString& valeur,
               const QString& valeurSup = {});
    // The stored record of that list code (980 characters), empty when there is none.
    QString Enregistrement(const QString& code);
    // The path of the tables file of station 1.
    QString CheminTables() const;

    FrmListeRecherche* f = nullptr;
    std::unique_ptr<InstallationListes> installation;
};
