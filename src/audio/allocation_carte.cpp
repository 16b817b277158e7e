// Allocation of the card pipes: stream count and formats from the board and the settings, the retry
// with fewer streams, and the pipe records that every later stream call uses.

#include "audio/allocation_carte.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/libelles_carte.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

namespace {

// One bit for each entry of Reglages.ListeFormats, in that list's order. The bits differ, so
// adding them is the same as OR: entries 0 and 1 ticked give 32 + 64 = 96, and all six give 3040,
// which fits an int16_t.
constexpr int16_t kBitsFormat[6] = {32, 64, 2048, 128, 256, 512};
constexpr int16_t kMpegCouche2 = 64;
constexpr int16_t kMpegCouche3 = 2048;

// The codes with which the card asks for fewer streams.
bool DemandeMoinsDeFlux(int32_t code) {
    // Any other code ends the allocation at once, whatever stream count is left to try.
    switch (code) {
    case -29437:
    case -28662:
    case -15615:
    case -15605:
    case -15586:
    case -15488:
        return true;
    default:
        return false;
    }
}

// Reads the board type from input entry 1, for the output pipes too. It stays 0 until the
// capability tables are filled, and 0 matches none of the types tested below.
int16_t TypeCarteEntree1() {
    return Carte.BoardInfoIn[1].BoardType;
}

// Works on the output and the input record alike, since both have the fields used here. canal is
// the value left after the call, not necessarily the one asked.
template <class Pipe> void JournalSucces(int16_t pipe, int16_t canal, const Pipe& r) {
    auto ligne = [pipe](const QString& t) { TraceLog(-1, pipe, -1, t, false, true); };
    ligne(QStringLiteral("NoCanal    : ") + QString::number(canal));
    ligne(QStringLiteral("PipeHandle : ") + QString::number(r.PipeHandle));
    ligne(QStringLiteral("NbMaxStream: ") + QString::number(r.NbMaxStream));
    ligne(QStringLiteral("PMaxBitRate: ") + QString::number(r.PMaxBitRate));
    ligne(QStringLiteral("Format     : ") + PCXLibFormat(r.Format));
    ligne(QStringLiteral("Host Format: ") + PCXLibFormat(r.HostFormat));
}

// Writes the raw values of the last request on one line. NbMaxStream is the count after the
// reductions, so 0 here means that even a single stream was refused.
template <class Pipe> void JournalEchec(int16_t pipe, int16_t canal, const Pipe& r) {
    TraceLog(-1, pipe, -1,
             QStringLiteral("Err: NoCanal: %1 MaxStream: %2 Format: %3 MaxBitRate: %4 HostFormat: %5")
                 .arg(canal)
                 .arg(r.NbMaxStream)
                 .arg(r.Format)
                 .arg(r.PMaxBitRate)
                 .arg(r.HostFormat),
             false, true);
}

// One attempt with what the record holds; direction is 0 for an output pipe and 1 for the record
// pipe. Returns 0 on failure and leaves the same status in RetourTOOL. canal is a reference, so a
// value changed by the call is seen by the next attempt and by the log.
template <class Pipe> int16_t Alloue(Pipe& r, int16_t& canal, int16_t direction) {
    int32_t poignee = r.PipeHandle;
    // HostFormat passes through uint16_t so that a value with its top bit set is not widened to a
    // negative number.
    const int16_t ok =
        HandleZEDOvuda->TOOLAllocatePipeEx(2, canal, r.NbMaxStream, direction, r.Format, r.PMaxBitRate, 0, 0,
                                           int32_t(uint16_t(r.HostFormat)), poignee);
    r.PipeHandle = poignee;
    RetourTOOL = ok;
    return ok;
}

} // namespace

// Fills the pipe's record, then asks the card for it, lowering the stream count while the card
// asks for fewer. It returns nothing: the outcome is in PipeAlloue, which callers must read before
// using the handle.
void AllocatePipeOut(int16_t NoPipe, int16_t NoCanal) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:AllocatePipeOut"));
    if (!ZEDOvudaDisponible || !HandleZEDOvuda) return;
    p.Etape(2, [&] {
        PCXPipeOutRecord& r = PCXPipeOut.at(size_t(NoPipe));
        const int16_t type = TypeCarteEntree1();
        // Streams to ask for first, by board type: 26 gives 12, 33 gives 8, and a type not listed,
        // such as 32, gives 24.
        int16_t flux = type == 21                                                 ? 8
                       : type == 26                                               ? 12
                       : (type == 30 || type == 31 || (type >= 33 && type <= 36)) ? 8
                                                                                  : 24;
        // Eight mono outputs or more bring the request down to 8 whatever the board type.
        if (Carte.NbMonoOutput >= 8) flux = 8;
        r.NbMaxStream = flux;
        int16_t format = 0;
        for (int i = 0; i < 6; ++i)
            if (Reglages.ListeFormats[1][size_t(i)]) format = int16_t(format + kBitsFormat[i]);
        if (format == 0) format = kMpegCouche2;
        // Comes after the sum because it replaces the ticked formats on these boards instead of
        // adding to them.
        if (Carte.NbMonoOutput >= 8 || type == 21) format = kMpegCouche2;
        const bool codecs = Reglages.CheckUsePCCodec[size_t(NoPipe)] == 1;
        r.Format = format;
        // The host format needs both the pipe's PC codec box and entry 2 of the output formats;
        // otherwise it is 0.
        r.HostFormat = codecs && Reglages.ListeFormats[1][2] ? kMpegCouche3 : 0;
        r.PMaxBitRate = 0;
        r.PipeHandle = 0;
        TraceLogEncadre(-1, NoPipe, -1, QStringLiteral("ZEDOvuda Allocate Pipe Out"), QStringLiteral("="),
                        false);
        int16_t canal = NoCanal;
        // A first request for 8 streams that is refused with one of the listed codes is tried
        // again with 7, then 6, down to 1. The count is lowered only for those codes, and reaching
        // 0 ends the loop as a failure.
        while (Alloue(r, canal, 0) == 0) {
            // The listed codes all fit in 16 bits, so the narrowed value can be compared with
            // them.
            const int16_t code = HandleZEDOvuda->TOOLGetLastError(0, -1);
            if (!DemandeMoinsDeFlux(code) || --r.NbMaxStream < 1) {
                r.PipeAlloue = false;
                GestionErreurZEDOvuda(NoPipe, QStringLiteral("Lib_PCX_ZQ:AllocatePipeOut"),
                                      QStringLiteral("TOOLAllocatePipeEx |OUT"), true, NoPipe == 0);
                JournalEchec(NoPipe, canal, r);
                return;
            }
        }
        r.PipeAlloue = true;
        JournalSucces(NoPipe, canal, r);
        // Each stream's value is a single bit: stream 0 gets 1, stream 3 gets 8. Entries from the
        // granted count upward are not written.
        for (int s = 0; s < r.NbMaxStream && s < 24; ++s)
            r.StreamHwnd[size_t(s)] = int32_t(1) << s;
    });
}

// Record side of the allocation: a single attempt, without the output's retry, so a refusal over
// the stream count is reported like any other failure. The outcome is again in PipeAlloue.
void AllocatePipeIn(int16_t NoPipe, int16_t NoCanal) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:AllocatePipeIn"));
    if (!HandleZEDOvuda) return;
    p.Etape(1, [&] {
        PCXPipeInRecord& r = PCXPipeIn.at(size_t(NoPipe));
        int16_t format = 0;
        // Entry 2 is left out of the card format here: it selects the host format below.
        for (int i : {0, 1, 3, 4, 5})
            if (Reglages.ListeFormats[0][size_t(i)]) format = int16_t(format + kBitsFormat[i]);
        if (format == 0) format = kMpegCouche2;
        r.Format = format;
        r.HostFormat = Reglages.ListeFormats[0][2] ? kMpegCouche3 : 0;
        r.NbMaxStream = TypeCarteEntree1() == 21 ? 2 : 4;
        r.PMaxBitRate = 0;
        r.PipeHandle = 0;
        TraceLogEncadre(-1, NoPipe, -1, QStringLiteral("ZEDOvuda Allocate Pipe In"), QStringLiteral("="),
                        false);
        int16_t canal = NoCanal;
        if (Alloue(r, canal, 1) == 0) {
            r.PipeAlloue = false;
            GestionErreurZEDOvuda(NoPipe, QStringLiteral("Lib_PCX_ZQ:AllocatePipeIn"),
                                  QStringLiteral("TOOLAllocatePipeEx |IN"), true, true);
            JournalEchec(NoPipe, canal, r);
            return;
        }
        r.PipeAlloue = true;
        JournalSucces(NoPipe, canal, r);
        // Unlike the output side, all 24 entries are set, whatever stream count was granted.
        for (int s = 0; s < 24; ++s)
            r.StreamHwnd[size_t(s)] = int32_t(1) << s;
    });
}
