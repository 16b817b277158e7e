#pragma once
// What a record-manager file is: its record length, page size and keys. A key is one or more
// segments of the record; the segments of all keys are listed key after key, every segment but the
// last of a key carrying the segmented attribute, as the station's file table lists them.

#include <cstdint>
#include <string>
#include <vector>

namespace AttributCle {
constexpr int32_t Doublons = 1;     // several records may share the key's value
constexpr int32_t Modifiable = 2;   // an update may change the key
constexpr int32_t Segmentee = 16;   // the next segment belongs to the same key
constexpr int32_t SansCasse = 1024; // compared without regard to the case of a-z
} // namespace AttributCle

struct SegmentCle {
    int32_t position = 0; // first byte in the record, counted from 1
    int32_t longueur = 0;
    int32_t attributs = 0;
};

struct DescriptionFichierRM {
    int32_t longueurEnregistrement = 0;
    int32_t taillePage = 0;
    std::vector<SegmentCle> segments;

    bool operator==(const DescriptionFichierRM&) const = default;
};

inline bool operator==(const SegmentCle& a, const SegmentCle& b) {
    return a.position == b.position && a.longueur == b.longueur && a.attributs == b.attributs;
}

// One key as the layer works with it: its segments and where each starts inside the key's value.
struct CleRM {
    struct Morceau {
        int32_t debutEnregistrement; // 0-based offset in the record
        int32_t debutCle;            // 0-based offset in the key's value
        int32_t longueur;
        bool sansCasse;
    };
    std::vector<Morceau> morceaux;
    int32_t longueur = 0;
    bool doublons = false;
};

// 0 when the description can make a file, else the status that refuses it: 28 record length,
// 24 page size, 27 a segment outside the record or with attributes this layer does not keep,
// 29 a key longer than 255 bytes or without segments.
int16_t VerifieDescription(const DescriptionFichierRM& description);

// The keys of a valid description, in key-number order.
std::vector<CleRM> ClesDe(const DescriptionFichierRM& description);

// The value the key is sorted by: its segments' bytes from the record, the case-insensitive ones
// with a-z folded to A-Z (other bytes, accented letters included, are compared as they are).
void ValeurTriee(const CleRM& cle, const uint8_t* enregistrement, std::string& valeur);

// The key's value as stored in the record, unfolded: what a read hands back in the key buffer.
void ValeurStockee(const CleRM& cle, const uint8_t* enregistrement, std::string& valeur);

// A caller's key buffer turned into the value the key is sorted by: the key's length taken from the
// buffer (blank-padded when the buffer is shorter), case-insensitive segments folded.
void ValeurCherchee(const CleRM& cle, const char* tampon, int longueurTampon, std::string& valeur);
