#pragma once
// What the FTP window asks of its download engine and of the import into a cart, which are built on
// their own: the engine's disconnection and its list's columns, and the import of a remote file into a
// cart. The default answers log one line the first time and do nothing; the engine installs its own.

#include <QString>
#include <cstdint>

class FrmSetupFTPUpload;

class TelechargementFTP {
public:
    virtual ~TelechargementFTP() = default;
    // Closes the engine's connection and session, resets its buttons and empties its list.
    virtual void Deconnexion(FrmSetupFTPUpload& fenetre);
    // Builds the columns of the download lists first to last.
    virtual void InitListView(FrmSetupFTPUpload& fenetre, int16_t premiere, int16_t derniere);
    // Downloads the remote file into the download folder and loads it into the cart; true when the file
    // arrived. The window is unloaded whatever the outcome.
    virtual bool TransfertVersCartouche(FrmSetupFTPUpload& fenetre, int16_t cartouche,
                                        const QString& fichier);
};

TelechargementFTP& TelechargementCourant();
// nullptr puts the default back; the caller keeps ownership.
void InstalleTelechargementFTP(TelechargementFTP* telechargement);
