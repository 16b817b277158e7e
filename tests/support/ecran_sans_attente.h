#pragma once
// Records the boxes shown without waiting (boites_sans_operateur.h) for as long as it lives, in place of
// the screen.

#include "foundation/boites_sans_operateur.h"

#include <QStringList>

class EcranSansAttenteTemoin : public EcranSansAttente {
public:
    EcranSansAttenteTemoin() { InstalleEcranSansAttente(this); }
    ~EcranSansAttenteTemoin() override { InstalleEcranSansAttente(nullptr); }
    EcranSansAttenteTemoin(const EcranSansAttenteTemoin&) = delete;
    EcranSansAttenteTemoin& operator=(const EcranSansAttenteTemoin&) = delete;

    bool Affiche(const QString& texte, int style, const QString& titre) override {
        textes << texte;
        titres << titre;
        styles << style;
        return true;
    }
    void Ferme(const std::function<bool(const QString& texte)>& concerne) override {
        for (const QString& texte : Ouvertes())
            if (concerne(texte)) fermees << texte;
    }
    // The texts shown and not closed since.
    QStringList Ouvertes() const {
        QStringList t;
        for (const QString& texte : textes)
            if (!fermees.contains(texte)) t << texte;
        return t;
    }
    // The texts shown that begin so.
    QStringList Commencant(const QString& debut) const {
        QStringList t;
        for (const QString& texte : textes)
            if (texte.startsWith(debut)) t << texte;
        return t;
    }

    QStringList textes, titres;
    // The texts closed by the program, in the order it closed them.
    QStringList fermees;
    QList<int> styles;
};
