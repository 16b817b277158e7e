#pragma once
// The kinds of control that only the settings pages use, in the manner of foundation/controles.h: a
// colour slot (a box whose background colour is the setting), a slider and a captioned button.

#include "foundation/controles.h"

#include <cstdint>

// A colour slot: a Windows colour number, red + 256 * green + 65536 * blue. Setting it from code
// raises no event, as with the box's background colour it stands for.
class ControleCouleur : public Controle {
    Q_OBJECT
public:
    int32_t Couleur() const { return couleur_; }
    void DefinitCouleur(int32_t couleur);

private:
    int32_t couleur_ = 0;
};

// A slider: a whole value within its range and the text shown beside it. Its events are the scroll
// (each new value, also while the thumb is dragged) and the click (the operator let the slider go at
// its new value).
class ControleCurseur : public Controle {
    Q_OBJECT
public:
    ControleCurseur(int minimum = 0, int maximum = 100) : minimum_(minimum), maximum_(maximum) {}
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Valeur() const { return valeur_; }
    // A value outside the range is refused with error 380.
    void DefinitValeur(int valeur);
    const QString& Texte() const { return texte_; }
    void DefinitTexte(const QString& texte);
    // The operator's movement ended at the present value: runs the click while the slider is enabled.
    void Clique();
    std::function<void()> SurScroll;
    std::function<void()> SurClick;

private:
    int minimum_;
    int maximum_;
    int valeur_ = 0;
    QString texte_;
};

// A push button whose caption is part of the state (the card's run button reads "Active" or "Stop").
// Its event is the click.
class ControleBouton : public Controle {
    Q_OBJECT
public:
    const QString& Caption() const { return caption_; }
    void DefinitCaption(const QString& caption);
    // The operator's click: runs the event while the button is enabled.
    void Clique();
    std::function<void()> SurClick;

private:
    QString caption_;
};

// A label whose text and colour are state (a link's status: "Connecté" in black, "Déconnecté" in red).
class ControleLibelle : public Controle {
    Q_OBJECT
public:
    const QString& Texte() const { return texte_; }
    int32_t Couleur() const { return couleur_; }
    void Definit(const QString& texte, int32_t couleur);

private:
    QString texte_;
    int32_t couleur_ = 0;
};

// A captioned button showing one of two pictures: 1 lit, 2 unlit (a console button's lamp).
class ControleBoutonLampe : public ControleBouton {
    Q_OBJECT
public:
    static constexpr int ImageAllumee = 1, ImageEteinte = 2;
    int Image() const { return image_; }
    void DefinitImage(int image);

private:
    int image_ = ImageEteinte;
};

// Empties a list and fills it with the items, in order.
void Remplit(ControleCombo& combo, const QStringList& items);
void Remplit(ControleListe& liste, const QStringList& items);
