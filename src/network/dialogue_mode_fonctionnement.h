#pragma once
// The "Mode de fonctionnement" dialog: shows the operating-mode rows (mode_fonctionnement.h) on the
// tabs "Maitre" and "Esclave", with "Enregistrer" and "Fermer". Fixed size, kept on top; the close box
// and "Fermer" only hide it. The rows outlive it: an edit acts at once, saved or not.

class FrmSetupModeFonctionnement;
class QDialog;
class QWidget;

QDialog* CreeDialogueModeFonctionnement(FrmSetupModeFonctionnement& fenetre, QWidget* proprietaire);
// Shows it modeless, owned by the settings window, on tab 0 or 1 (-1 keeps the tab).
void MontreDialogueModeFonctionnement(QDialog* dialogue, int onglet, QWidget* proprietaire);
