#pragma once
// A benchmark's child that starts as the program starts (src/app/main.cpp): the time zone fixed, the
// application named and given its icon, the subsystems installed, the boxes answered as the benchmarks
// answer them, and the stop signals ending the run in order.

#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "main_window/arret_signaux.h"
#include "main_window/programme.h"
#include "station_bench.h"

#include <QApplication>
#include <memory>

class ProgrammeDuBanc {
public:
    // The time zone is fixed before the application is made, as the program's main fixes it.
    ProgrammeDuBanc(int& argc, char** argv) : app_((FixeFuseauHoraire(), argc), argv) {
        QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
        InstalleIconeProgramme();
        sousSystemes_ = InstalleSousSystemes();
        InstalleDialogues(&BoitesBanc());
        arret_ = std::make_unique<ArretSurSignaux>();
    }

private:
    QApplication app_;
    std::unique_ptr<SousSystemes> sousSystemes_;
    std::unique_ptr<ArretSurSignaux> arret_;
};
