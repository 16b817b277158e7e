#pragma once
// A support-mail test: a site root with its log folder "C:\Logs\", the protected store in the test's own
// folder, a main window whose caption titles the boxes, and the mail window closed at the end.

#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "mail/frm_mail.h"
#include "settings/secret_ftp.h"
#include "support/dossier_log.h"
#include "support/doublures.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

inline const QString kTitrePrincipal = QStringLiteral("Velmora: Rotalier - 2016.1226.1405");

class TestMail : public TestAvecDossierLog {
protected:
    void SetUp() override {
        TestAvecDossierLog::SetUp();
        DefinitDossierCleSecrets(dossierCle.path());
        principale.setWindowTitle(kTitrePrincipal);
        DefinitFenetrePrincipale(&principale);
    }
    void TearDown() override {
        if (FrmMail* f = FrmMail::Chargee()) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitFenetrePrincipale(nullptr);
        DefinitDossierCleSecrets({});
        TestAvecDossierLog::TearDown();
    }

    static QString FichierMail() { return NomFichierSettings(QStringLiteral("_Mail")); }
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        EcritureIni(FichierMail(), section, cle, valeur);
    }
    // The texts of the message boxes shown so far, in turn.
    static QStringList Boites() {
        QStringList textes;
        for (const auto& q : Dialogues_().questions)
            if (q.genre == QStringLiteral("MsgBox")) textes << q.texte;
        return textes;
    }

    // The error reports of the incident list, without their time ("Err:380 (...)  Source:...").
    static QStringList Rapports() {
        QStringList rapports;
        for (const QString& l : ListeIncidents().Items())
            rapports << l.mid(l.indexOf(QStringLiteral(" :")) + 2);
        return rapports;
    }

    QTemporaryDir dossierCle;
    QWidget principale;
};
