# Shared build rules: warnings, precompiled Qt headers, one library per folder.

include(GoogleTest)

set(ZQ3_WERROR OFF)
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    set(ZQ3_WERROR ON)
endif()
option(ZQ3_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${ZQ3_WERROR})

if(CCACHE_PROGRAM)
    # Precompiled headers and the version stamp would otherwise defeat the cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${CCACHE_PROGRAM})
endif()

# The second tree CI runs the suite in: AddressSanitizer and UndefinedBehaviorSanitizer, with line
# numbers in the reports. Its code is not optimised: -O1 doubled what the tree cost to compile, the
# larger part of a run on a small machine, for a suite that ran no faster (its time goes to starting
# programs, to Qt and to the servers the tests start). The audio engine alone keeps -O1, as its render
# must keep to the sound card's periods.
option(ZQ3_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# What every test runs with; under the sanitizers, leaks are not looked for (Qt keeps memory until the
# process ends) and the first undefined behaviour fails the test.
set(ZQ3_ENVIRONNEMENT_TESTS "QT_QPA_PLATFORM=offscreen")
# The tests' disk syncs made no-ops (libeatmydata, preloaded into every test and the programs it
# starts): a test cannot cut the power under its files, so a sync only makes it wait on the disk, some
# seconds a station laid out on a busy machine. The tests that count syncs count them above it.
find_library(ZQ3_EATMYDATA NAMES eatmydata)
set(ZQ3_ASAN_OPTIONS "detect_leaks=0")
if(ZQ3_EATMYDATA)
    list(APPEND ZQ3_ENVIRONNEMENT_TESTS "LD_PRELOAD=${ZQ3_EATMYDATA}")
    # The sanitizer's runtime then comes after it in the libraries' order, which it accepts.
    string(APPEND ZQ3_ASAN_OPTIONS ":verify_asan_link_order=0")
endif()
if(ZQ3_SANITIZE)
    list(APPEND ZQ3_ENVIRONNEMENT_TESTS "ASAN_OPTIONS=${ZQ3_ASAN_OPTIONS}"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O0 -g1)
    add_link_options(-fsanitize=address,undefined)
    # The instrumented programs are linked at a fixed address: as position-independent executables each
    # start had the loader apply some forty megabytes of relocations (every global's descriptor and
    # guard), half the page faults and system time of the tests that start the program, or themselves
    # again, hundreds of times.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
    # GCC's bounds warnings misread the sanitizers' instrumented code (an empty QByteArray's shared
    # byte taken for every array's size): the normal tree keeps them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-stringop-overread -Wno-stringop-overflow -Wno-array-bounds)
    endif()
endif()

# How long one slice of a test program may run: the instrumented tree runs several times slower.
set(ZQ3_DELAI_TRANCHE 900)
if(ZQ3_SANITIZE)
    set(ZQ3_DELAI_TRANCHE 1800)
endif()

# mold links the large test programs several times faster than the default linker.
find_program(ZQ3_MOLD mold)
if(ZQ3_MOLD AND NOT ZQ3_FUZZ)
    add_link_options(-fuse-ld=mold)
endif()

# The tree the fuzz entries search in (tests/fuzz, scripts/fuzz.sh): clang's libFuzzer, with every
# library instrumented for it and checked by the same sanitizers.
option(ZQ3_FUZZ "Build the libFuzzer programs of tests/fuzz (clang only)" OFF)
if(ZQ3_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZQ3_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=address,undefined)
endif()

# Every target compiles with -pthread (the test framework asks it of its users), so that all of them
# can share one precompiled header: it is refused where _REENTRANT differs.
add_compile_options(-pthread)

function(zq3_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    if(ZQ3_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The Qt headers every target uses, compiled once for the whole build: one header per target
# took about 150 MB each, several gigabytes in all, and filled the disk of a fresh build.
add_library(zq3_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/zq3_pch.cpp)
target_link_libraries(zq3_pch PRIVATE Qt6::Core)
zq3_warnings(zq3_pch)
set(ZQ3_ENTETES_COMMUNS
    <QtCore/QString>
    <QtCore/QStringList>
    <QtCore/QByteArray>
    <QtCore/QDateTime>
    <QtCore/QObject>
    <QtCore/QTimer>
    <QtCore/QFile>
    <QtCore/QDir>
    <QtCore/QFileInfo>
    <QtCore/QHash>
    <QtCore/QVector>
    <functional>
    <memory>
    <optional>
    <vector>
)
target_precompile_headers(zq3_pch PRIVATE ${ZQ3_ENTETES_COMMUNS})

function(zq3_pch target)
    target_precompile_headers(${target} REUSE_FROM zq3_pch)
endfunction()

# The test programs' own sources are compiled without optimisation, in both trees: the optimiser spent
# two thirds of their compile time (three quarters under the sanitizers) on test bodies whose speed
# nobody measures, while the libraries they test keep the flags they ship with. Their header is
# precompiled apart, at the same level, with the test framework and the widgets the tests drive.
set(ZQ3_OPTIM_TESTS -O0)
add_library(zq3_pch_tests OBJECT ${CMAKE_CURRENT_LIST_DIR}/zq3_pch.cpp)
target_link_libraries(zq3_pch_tests PRIVATE Qt6::Widgets Qt6::Network GTest::gtest)
zq3_warnings(zq3_pch_tests)
target_compile_options(zq3_pch_tests PRIVATE ${ZQ3_OPTIM_TESTS})
target_precompile_headers(zq3_pch_tests PRIVATE ${ZQ3_ENTETES_COMMUNS}
    <QtCore/QCoreApplication>
    <QtCore/QElapsedTimer>
    <QtCore/QProcess>
    <QtCore/QRegularExpression>
    <QtCore/QTemporaryDir>
    <QtGui/QImage>
    <QtGui/QKeyEvent>
    <QtWidgets/QApplication>
    <QtWidgets/QCheckBox>
    <QtWidgets/QComboBox>
    <QtWidgets/QLabel>
    <QtWidgets/QLineEdit>
    <QtWidgets/QListWidget>
    <QtWidgets/QPushButton>
    <QtWidgets/QTabWidget>
    <QtWidgets/QTreeWidget>
    <QtWidgets/QWidget>
    <gtest/gtest.h>
)

function(zq3_sources_de_test target)
    target_compile_options(${target} PRIVATE ${ZQ3_OPTIM_TESTS})
    target_precompile_headers(${target} REUSE_FROM zq3_pch_tests)
endfunction()

# Each folder's sources compiled a few at a time in one translation unit: the headers they share are
# read and their templates made once a batch, not once a file. A file's batch comes from a hash of its
# name, among a power of two of batches of about ZQ3_UNITY_LOT files: a new file joins one batch and
# moves no other file, and when a folder grows past its count the batches only split. So the files
# that meet in a batch stay the same, and a new file that clashes with its batch's (an anonymous or
# static name alike, a macro or `using namespace` that reaches past its file) fails where it is added:
# rename the clash, or as a last resort set SKIP_UNITY_BUILD_INCLUSION on the file.
option(ZQ3_UNITY "Compile each folder's sources in batches (unity build)" ON)
set(ZQ3_UNITY_LOT 10 CACHE STRING "At most how many sources of a folder go in one unity batch, on average")
function(zq3_unity target)
    if(NOT ZQ3_UNITY)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources nombre)
    set(lots 1)
    math(EXPR capacite "${ZQ3_UNITY_LOT} * ${lots}")
    while(capacite LESS nombre)
        math(EXPR lots "${lots} * 2")
        math(EXPR capacite "${ZQ3_UNITY_LOT} * ${lots}")
    endwhile()
    foreach(source ${sources})
        # A source shared by several programs of one folder keeps the batch its first program gave it.
        get_source_file_property(lot ${source} UNITY_GROUP)
        if(NOT lot)
            get_filename_component(nom ${source} NAME)
            string(SHA1 empreinte ${nom})
            string(SUBSTRING ${empreinte} 0 6 empreinte)
            math(EXPR lot "0x${empreinte} % ${lots}")
            set_source_files_properties(${source} PROPERTIES UNITY_GROUP lot${lot})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A batch includes its sources as headers: GCC would then take a test's class derived from a
    # fixture in its file's anonymous namespace for a header's class that every file could see.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# zq3_library(<name> [DIR <folder under src>] [DEPENDS <targets>...])
# Every .cpp under the folder belongs to the library, so a new file needs no edit here.
function(zq3_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPENDS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    zq3_warnings(${name})
    if(ZQ3_SANITIZE AND name STREQUAL "audioengine")
        # Optimised, it cannot take the header precompiled without optimisation.
        target_compile_options(${name} PRIVATE -O1)
    else()
        zq3_pch(${name})
    endif()
    zq3_unity(${name})
endfunction()

# zq3_tests(<folder> LIBS <targets>... [TRANCHES <n>] [DUREE <s>]): one test program per folder of
# tests/, run in <n> slices of its tests (one by default), one process a slice, in both trees. One
# process per test started the large program and Qt thousands of times; one process per program would
# leave the longest one running alone at the end: a program whose tests take long gets as many slices
# as keep each near a minute. <s> is about how long one slice takes in the normal tree, in seconds:
# CTest starts the longest first, so that they do not end alone. A failure is named by its slice
# (tests_wall/3) and, in the slice's output, by its test; one test runs alone with
# --gtest_filter=Suite.Test.
function(zq3_tests folder)
    cmake_parse_arguments(ARG "" "TRANCHES;DUREE" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    # The fixtures several programs share are compiled once (tests/CMakeLists.txt: zq3_fixtures).
    get_property(fixtures GLOBAL PROPERTY ZQ3_SOURCES_FIXTURES)
    if(fixtures)
        list(REMOVE_ITEM sources ${fixtures})
    endif()
    if(NOT sources)
        return()
    endif()
    if(NOT ARG_TRANCHES)
        set(ARG_TRANCHES 1)
    endif()
    if(NOT ARG_DUREE)
        set(ARG_DUREE 5)
    endif()
    set(exe tests_${folder})
    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE zq3_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    zq3_warnings(${exe})
    zq3_sources_de_test(${exe})
    zq3_unity(${exe})
    math(EXPR derniere "${ARG_TRANCHES} - 1")
    foreach(tranche RANGE ${derniere})
        add_test(NAME ${exe}/${tranche}
            COMMAND $<TARGET_FILE:${exe}> --zq3-tranche=${tranche}/${ARG_TRANCHES}
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${exe}/${tranche} PROPERTIES TIMEOUT ${ZQ3_DELAI_TRANCHE}
                             ENVIRONMENT "${ZQ3_ENVIRONNEMENT_TESTS}" COST ${ARG_DUREE})
    endforeach()
endfunction()
