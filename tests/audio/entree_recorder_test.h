#pragma once
// The recorder control on the null input, beside the players of the audio tests: the recorder's
// set-up installed for the store's back-end list, its page's controls fresh, and helpers to read the
// log.

#include "audio/controles_entree.h"
#include "audio/installation_audio.h"
#include "audio/recorder_controle.h"
#include "audio/setup_entree.h"
#include "fixture_audio.h"
#include "foundation/log_lignes.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <QStringList>

class EntreeRecorderTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The recorder's stored set-up is a global too: a quality a test stored must not reach the next.
        DirectXRecorder = {};
        ActiveSoundRecorder::SetReportedVersion(3.5f);
        CreeRecorder(*engine);
        InstalleServicesAudio();
        Rec().SetPumpTimerEnabled(false);
        Rec().SetJournalEnabled(true);
        InstalleVoisin<AudioSetup>(&setup);
        RemiseAZeroPageEntree();
        PageEntree().GestionCartesPCXIn = [this](bool a) {
            appels << QStringLiteral("GestionCartesPCXIn(%1)").arg(a);
        };
        PageEntree().InitZEDOvudaIn = [this] { appels << QStringLiteral("InitZEDOvudaIn"); };
    }
    void TearDown() override {
        // The page's handlers hold this test: the next test must not run them.
        RemiseAZeroPageEntree();
        InstalleVoisin<AudioSetup>(nullptr);
        LibereRecorder();
        ActiveSoundRecorder::SetReportedVersion(3.5f);
        AudioTest::TearDown();
    }
    static ActiveSoundRecorder& Rec() { return *ActiveSoundRecorder1(0); }
    // Log lines (stamp left out) that contain the text.
    static QStringList LignesAvec(const QString& texte) {
        QStringList r;
        for (const QString& l : ListeLog().Items())
            if (l.contains(texte)) r << l;
        return r;
    }
    // The failure reports of the member (its "(member)(caller)" line) when an incident was listed;
    // nothing when the incident list is empty.
    static QStringList IncidentsAvec(const QString& membre) {
        if (ListeIncidents().Items().isEmpty()) return {};
        return LignesAvec(QLatin1Char('(') + membre + QStringLiteral(")("));
    }
    // Chooses the recorder control as the back-end, as the settings load does.
    void ChoisitControle() {
        ::Setup().SetupEnChargement = true;
        ::Setup().ComboNatureIn.DefinitListIndex(1);
        ::Setup().SetupEnChargement = false;
    }

    SetupEntreeRecorder setup;
};
