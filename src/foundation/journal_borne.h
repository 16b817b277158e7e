#pragma once
// The log lines of one batch whose length a peer decides (a remote folder's listing, a block of lines
// from a GPIO node): the batch's first lines are written, the others only counted, and one line at its
// end says how many were left out, so that no peer can fill the log.

#include <cstdint>

class JournalBorne {
public:
    static constexpr int64_t kPremieresLignes = 20;

    explicit JournalBorne(int64_t premieres = kPremieresLignes) : premieres_(premieres) {}

    // One more line of the batch: true while it is among the first, which are written.
    bool Admet() {
        if (vues_ < premieres_) {
            ++vues_;
            return true;
        }
        ++omises_;
        return false;
    }
    // The lines left out so far in this batch.
    int64_t Omises() const { return omises_; }
    // Ends the batch and gives the number of its lines left out (the caller's summary line says it
    // when it is not 0); the next line begins a new batch.
    int64_t Termine() {
        const int64_t omises = omises_;
        vues_ = 0;
        omises_ = 0;
        return omises;
    }

private:
    int64_t premieres_;
    int64_t vues_ = 0;
    int64_t omises_ = 0;
};
