/*
 * Both readers call Setup() when they are asked, not when they are installed, so each answer is
 * the text held at that moment.
 */
#include "settings/lectures_fondation.h"

#include "foundation/instance_unique.h"
#include "foundation/log_entete.h"
#include "settings/setup.h"

void InstalleLecturesFondation() {
    DefinitSourceTemporisationRedemarrage([] { return Setup().TexteRebootTemporisation.Texte(); });
    DefinitSourceAdresseOrdinateur([] { return Setup().TexteComputerNameAdresse[1].Texte(); });
}

void DesinstalleLecturesFondation() {
    DefinitSourceTemporisationRedemarrage(nullptr);
    DefinitSourceAdresseOrdinateur(nullptr);
}
