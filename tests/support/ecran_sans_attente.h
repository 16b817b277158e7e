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
    // The texts shown that begin so.
    QStringList Commencant(const QString& debut) const {
        QStringList t;
        for (const QString& texte : textes)
            if (texte.startsWith(debut)) t << texte;
        return t;
    }

    QStringList textes, titres;
    QList<int> styles;
};
