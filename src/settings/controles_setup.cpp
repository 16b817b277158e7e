/*
 * The setters store a value and call Signale only when it differs from the one held, so writing
 * the same value again stops there. Clique runs the operator's handler only while the control is
 * active and a handler is set. The two Remplit functions empty a list before filling it.
 */
#include "settings/controles_setup.h"

#include "foundation/erreurs.h"

void ControleCouleur::DefinitCouleur(int32_t couleur) {
    if (couleur == couleur_) return;
    couleur_ = couleur;
    Signale();
}

void ControleCurseur::DefinitValeur(int valeur) {
    // Checked before anything is stored, so a refused value leaves the old one in place.
    if (valeur < minimum_ || valeur > maximum_) throw ErreurVB(380);
    if (valeur == valeur_) return;
    valeur_ = valeur;
    Signale();
    // Called last, so the handler already reads the new value.
    if (SurScroll) SurScroll();
}

void ControleCurseur::Clique() {
    if (Active() && SurClick) SurClick();
}

void ControleCurseur::DefinitTexte(const QString& texte) {
    if (texte == texte_) return;
    texte_ = texte;
    Signale();
}

void ControleBouton::DefinitCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Signale();
}

void ControleBouton::Clique() {
    if (Active() && SurClick) SurClick();
}

void ControleLibelle::Definit(const QString& texte, int32_t couleur) {
    if (texte == texte_ && couleur == couleur_) return;
    texte_ = texte;
    couleur_ = couleur;
    Signale();
}

void ControleBoutonLampe::DefinitImage(int image) {
    if (image == image_) return;
    image_ = image;
    Signale();
}

void Remplit(ControleCombo& combo, const QStringList& items) {
    combo.Vide();
    for (const QString& item : items)
        combo.AjouteItem(item);
}

void Remplit(ControleListe& liste, const QStringList& items) {
    liste.Vide();
    for (const QString& item : items)
        liste.AjouteItem(item);
}
