// What the restarts test compares of the program's mappings: what the program keeps counts, what other
// programs of the machine do to the files it shares with them does not. Each case is a /proc maps text
// before and after, as the kernel writes them.

#include "main_window/programme_audio.h"

#include <gtest/gtest.h>

namespace {

struct LectureMappings : ProgrammeAudioTest {
    using ProgrammeAudioTest::MappingsDuProgramme;
    using ProgrammeAudioTest::Ressources;
};

const QStringList kPropres{QStringLiteral("/srv/build"), QStringLiteral("/tmp/racine-1")};

QStringList Projections(const char* maps) {
    LectureMappings::Ressources r;
    LectureMappings::MappingsDuProgramme(QByteArray(maps), kPropres, r);
    return r.projections;
}

// A mapping line with the path given (an anonymous one when empty).
#define CARTE(chemin) "7f0000000000-7f0000001000 r--p 00000000 fe:01 1234          " chemin "\n"

struct CasMappings {
    const char* nom;
    const char* avant;
    const char* apres;
    bool memes; // the program kept what it held
};

class ComparaisonMappings : public ::testing::TestWithParam<CasMappings> {};

TEST_P(ComparaisonMappings, CountsWhatTheProgramKeepsAndNothingOtherProgramsDid) {
    const CasMappings& c = GetParam();
    EXPECT_EQ(Projections(c.avant) == Projections(c.apres), c.memes)
        << Projections(c.avant).join('\n').toStdString() << "\n--\n"
        << Projections(c.apres).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ComparaisonMappings,
    ::testing::Values(
        // fc-cache -r under the program: its old caches marked removed, new ones mapped beside them.
        CasMappings{"font_caches_rebuilt", CARTE("/var/cache/fontconfig/a1-le64.cache-8"),
                    CARTE("/var/cache/fontconfig/a1-le64.cache-8 (deleted)")
                        CARTE("/var/cache/fontconfig/b2-le64.cache-8"),
                    true},
        CasMappings{"user_font_cache_rebuilt", CARTE("/home/op/.cache/fontconfig/c3-le64.cache-8"),
                    CARTE("/home/op/.cache/fontconfig/c3-le64.cache-8 (deleted)"), true},
        CasMappings{"locale_archive_and_loader_cache", CARTE("/usr/lib/locale/locale-archive"),
                    CARTE("/usr/lib/locale/locale-archive (deleted)") CARTE("/etc/ld.so.cache"), true},
        // A package upgrade replaced a library the program had mapped.
        CasMappings{"system_library_replaced", CARTE("/usr/lib/x86_64-linux-gnu/libjack.so.0.1.0"),
                    CARTE("/usr/lib/x86_64-linux-gnu/libjack.so.0.1.0 (deleted)"), true},
        CasMappings{"jack_segment_renumbered", CARTE("/dev/shm/jack-0-12"), CARTE("/dev/shm/jack-0-57"),
                    true},
        CasMappings{"anonymous_regions_only_counted", CARTE(""), CARTE("") CARTE(""), true},
        // What the program does keep.
        CasMappings{"own_file_mapped_once_more", CARTE("/srv/build/src/app/ZQ3_Rotalier"),
                    CARTE("/srv/build/src/app/ZQ3_Rotalier") CARTE("/tmp/racine-1/C/son.s48"), false},
        CasMappings{"own_file_removed_under_its_mapping", CARTE("/tmp/racine-1/C/son.s48"),
                    CARTE("/tmp/racine-1/C/son.s48 (deleted)"), false},
        CasMappings{"system_library_mapped_once_more", CARTE("/usr/lib/x86_64-linux-gnu/libjack.so.0.1.0"),
                    CARTE("/usr/lib/x86_64-linux-gnu/libjack.so.0.1.0")
                        CARTE("/usr/lib/x86_64-linux-gnu/libjack.so.0.1.0"),
                    false},
        CasMappings{"jack_segment_kept_once_more", CARTE("/dev/shm/jack-0-12"),
                    CARTE("/dev/shm/jack-0-12") CARTE("/dev/shm/jack-0-13"), false},
        CasMappings{"memory_file_kept_once_more", CARTE("/memfd:zq3-sons (deleted)"),
                    CARTE("/memfd:zq3-sons (deleted)") CARTE("/memfd:zq3-sons (deleted)"), false}),
    [](const auto& info) { return std::string(info.param.nom); });

#undef CARTE

} // namespace
