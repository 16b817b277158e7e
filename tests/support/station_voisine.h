#pragma once
// Another station's program on the catalogue's files: a record-manager client of its own on a file of
// this machine's disk or of a server, which changes a record between this program's read of it and its
// update, as a studio beside this one does. Header only: for the tests that link the catalogue.

#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/record_manager.h"

#include <QString>
#include <array>
#include <cstring>
#include <functional>
#include <string>

class StationVoisine {
public:
    // The file's native path; 0 or the open's status.
    int16_t Ouvre(const std::string& chemin) {
        std::string cle = chemin;
        cle.push_back('\0');
        int32_t longueur = 0;
        return client_.Appel(OperationRM::Ouverture, bloc_, donnees_, longueur, cle.data(),
                             static_cast<int>(cle.size()), 0);
    }
    // The record of that key 0 read, its image changed, written back: 0 or the failing status.
    int16_t Change(const std::string& code, const std::function<void(char* image)>& change) {
        std::string cle = code;
        cle.resize(64, ' ');
        int32_t longueur = sizeof(donnees_);
        int16_t statut = client_.Appel(OperationRM::LectureEgale, bloc_, donnees_, longueur, cle.data(),
                                       static_cast<int>(cle.size()), 0);
        if (statut != 0) return statut;
        change(donnees_);
        statut = client_.Appel(OperationRM::MiseAJour, bloc_, donnees_, longueur, cle.data(),
                               static_cast<int>(cle.size()), 0);
        if (statut == 0) ++changes;
        return statut;
    }
    int changes = 0;

private:
    ClientRM client_;
    char bloc_[TailleBlocPosition]{};
    char donnees_[4096]{};
};

// The native path of a base's file for a station, its folder given native.
inline std::string CheminFichierStation(const QString& dossierNatif, int16_t fichier, int32_t station) {
    return (dossierNatif + u'/' +
            NomFichierStation(TableFichiersBase[static_cast<size_t>(fichier)], station) +
            QStringLiteral(".bt6"))
        .toStdString();
}

// The two-byte little-endian count at a place of a record image.
inline int16_t Entier16Image(const char* image, size_t place) {
    return static_cast<int16_t>(static_cast<uint8_t>(image[place]) |
                                (static_cast<uint8_t>(image[place + 1]) << 8));
}
inline void EcritEntier16Image(char* image, size_t place, int16_t valeur) {
    image[place] = static_cast<char>(valeur & 0xFF);
    image[place + 1] = static_cast<char>((valeur >> 8) & 0xFF);
}

// Runs `avant` with the file's number before each of this program's updates on one of the station's
// position blocks (base 0); every call then goes to the record manager unchanged. Put back with
// InstalleRecordManagerBTr(nullptr).
inline void AvantMisesAJourBTr(int32_t station, std::function<void(int16_t fichier)> avant) {
    InstalleRecordManagerBTr([station, avant = std::move(avant)](int16_t operation, char* bloc, char* donnees,
                                                                 int32_t& longueur, char* cle,
                                                                 int longueurCle, int16_t noCle) {
        if (operation == OperationRM::MiseAJour)
            for (size_t f = 0; f < NombreFichiersBTr; ++f) {
                const QByteArray& sien = BlocsPosition[0][f][static_cast<size_t>(station)];
                if (FichiersOuverts[0][f][static_cast<size_t>(station)] &&
                    std::memcmp(bloc, sien.constData(), TailleBlocPosition) == 0)
                    avant(static_cast<int16_t>(f));
            }
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
}
