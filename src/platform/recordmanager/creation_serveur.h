#pragma once
// Files held on a server, outside any client (creation_serveur.cpp).

#include "platform/recordmanager/description_fichier.h"
#include "platform/recordmanager/lieu_fichier.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// A new file's description and tables, in one transaction: its folder's schema and description tables
// made when missing; 59 when the file is there already.
int16_t CreeSurServeur(const LieuServeur& lieu, const DescriptionFichierRM& description);
// The server's statistics of a file's table taken again (ANALYZE); 12 when the file is not there.
int16_t AnalyseSurServeur(const LieuServeur& lieu);
// The description of an existing file, as an open checks it (`nom` names it in the log).
int16_t DescriptionSurServeur(const LieuServeur& lieu, const QString& nom, DescriptionFichierRM& description);
// 0 when the file is there, 12 when not, or a network status.
int16_t ExisteSurServeur(const LieuServeur& lieu);
// The names of the files of a folder's schema (its description table), in order; 12 when the
// server holds no such schema, or a network status, or 46.
int16_t ListeSurServeur(const LieuServeur& lieu, std::vector<std::string>& noms);
