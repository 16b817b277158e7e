#pragma once
// The files a caller said it is about to open, opened and checked meanwhile on threads of their own
// (AnnonceOuverturesRM): an open of one of them takes what was made for it.

#include <cstdint>
#include <memory>
#include <string>

class FichierSqlite;

// When the file at this canonical path was announced: waits until it is opened, and gives its status,
// why it was refused and, on success, the file; true. False when it was not announced (or was taken
// already): the caller opens it itself.
bool PrendOuvertureAnnonceeRM(const std::string& chemin, int16_t& statut, std::string& motif,
                              std::unique_ptr<FichierSqlite>& sortie);
