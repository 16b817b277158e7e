#pragma once
// The native path of a file named in a key buffer, and the checks made before SQLite sees it.

#include <string>

// The path held in the key buffer: up to a NUL or the buffer's end, trailing blanks dropped.
std::string CheminDeTampon(const char* tampon, int longueur);

// 0 when the path names an existing regular file; else 11 (empty or a folder), 12 (missing) or 46.
// On success `absolu` is the file's canonical absolute path, so that SQLite never reads it as a URI
// and two spellings of one file share a connection.
int16_t VerifieFichierExistant(const std::string& chemin, std::string& absolu);
