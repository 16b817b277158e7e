// The texts of the numbered messages; "%1" stands for the caller's argument text.

#include "foundation/boites_messages.h"

namespace {

// One row of the table: a number and its template. The template is a plain pointer to a string
// literal, which lets the whole table be constexpr, with nothing to build at start-up and nothing
// to free.
struct MessageNumerote {
    int32_t numero;
    // Accented letters take more than one byte here, so the template has to go through fromUtf8
    // before any text is put into it. It may be empty.
    const char* modele; // UTF-8
};

// Rows are grouped by subject in rising order, but the search does not rely on that: it takes the
// first row with the number, so a number entered twice would hide its second row. Numbers have
// gaps, 1005 and 11024 for instance, and those get the unknown-number text. 10013 and 20100 are
// known numbers with an empty template: they give an empty text and the argument is lost. 2000 is
// the bare placeholder, so the caller's argument is the whole message.
constexpr MessageNumerote Messages[] = {
    // Installation and environment.
    {1, "Informations système: %1"},
    {2, "L'application %1 est encore en mémoire"},
    {3, "Version de l'application à mettre à jour: %1"},
    {4, "Version du pilote à mettre à jour: %1"},
    {5, "Version %1 mise-à-jour"},
    {6, "Version des outils de la carte son à mettre à jour: %1"},
    {7, "Librairie du pilote P16R16.DLL introuvable %1"},
    {8, "Librairie du pilote Pci-Dask.dll introuvable %1"},
    {9, "N° station hors limite:%1"},
    // Parameter files, users and passwords, applications, processes, folders.
    {1000, "Fichier de paramètres introuvable: %1"},
    {1001, "Fichier de paramètres illisible: %1"},
    {1002, "Utilisateur inconnu: %1"},
    {1003, "Mot de passe incorrect pour l'utilisateur %1"},
    {1004, "Droits insuffisants pour l'utilisateur %1"},
    {1006, "Application introuvable: %1"},
    {1007, "Impossible de lancer l'application %1"},
    {1008, "L'application %1 est déjà lancée"},
    {1009, "Processus introuvable: %1"},
    {1010, "Impossible d'arrêter le processus %1"},
    {1011, "Dossier introuvable: %1"},
    {1012, "Impossible de créer le dossier %1"},
    {1013, "Dossier en lecture seule: %1"},
    {1014, "Impossible de supprimer le dossier %1"},
    {1015, "Fichier de paramètres en lecture seule: %1"},
    // Database.
    {2000, "%1"},
    {2001, "Gestionnaire de base de données non chargé %1"},
    {2002, "Fichier %1 absent de la table des fichiers"},
    {2003, "Fichier %1 non ouvert"},
    {2004, "Serveur de base de données non connecté %1"},
    {2005, "Fichiers de la base de données non ouverts %1"},
    // Advertising.
    {10000, "Code publicité invalide: %1"},
    {10001, "Code publicité déjà utilisé: %1"},
    {10002, "Spot introuvable: %1"},
    {10003, "Spot sans fichier son: %1"},
    {10004, "Durée du spot invalide: %1"},
    {10005, "Spot déjà placé dans cet écran: %1"},
    {10006, "Produit introuvable: %1"},
    {10007, "Produit déjà existant: %1"},
    {10008, "Produit utilisé par un spot: %1"},
    {10009, "Client introuvable: %1"},
    {10010, "Client déjà existant: %1"},
    {10011, "Client lié à une campagne: %1"},
    {10012, "Campagne introuvable: %1"},
    {10013, ""},
    {10014, "Campagne déjà existante: %1"},
    {10015, "Dates de la campagne invalides: %1"},
    {10016, "Campagne terminée: %1"},
    {10017, "Aucune place libre dans l'écran %1"},
    {10018, "Ecran complet: %1"},
    {10019, "Places libres insuffisantes: %1"},
    {10020, "Conflit de secteur dans l'écran %1"},
    {10021, "Spot hors des dates de la campagne: %1"},
    {10022, "Suppression impossible, spots déjà diffusés: %1"},
    {10023, "Contrat introuvable: %1"},
    // Catalogue editing.
    {11000, "Artiste introuvable: %1"},
    {11001, "Artiste déjà existant: %1"},
    {11002, "Artiste utilisé par des morceaux: %1"},
    {11003, "Nom d'artiste invalide: %1"},
    {11004, "Catégorie introuvable: %1"},
    {11005, "Catégorie déjà existante: %1"},
    {11006, "Catégorie utilisée par des morceaux: %1"},
    {11007, "Horloge introuvable: %1"},
    {11008, "Horloge déjà existante: %1"},
    {11009, "Horloge utilisée dans la grille: %1"},
    {11010, "Album introuvable: %1"},
    {11011, "Album déjà existant: %1"},
    {11012, "Lot introuvable: %1"},
    {11013, "Lot déjà existant: %1"},
    {11014, "Lot en cours d'utilisation: %1"},
    {11015, "Titre introuvable: %1"},
    {11016, "Titre déjà existant: %1"},
    {11017, "Titre sans fichier son: %1"},
    {11018, "Code morceau invalide: %1"},
    {11019, "Plus de code disponible pour la nature %1"},
    {11020, "Label introuvable: %1"},
    {11021, "Label déjà existant: %1"},
    {11022, "Banque introuvable: %1"},
    {11023, "Banque verrouillée: %1"},
    {11025, "Banque en cours d'utilisation: %1"},
    {11026, "Nom de banque déjà utilisé: %1"},
    {11027, "Impossible d'enregistrer la banque %1"},
    // Sound card and sound files.
    {20000, "Plus de voie libre sur la carte son %1"},
    {20001, "Pointeurs du morceau incohérents: %1"},
    {20002, "Pointeur au-delà de la durée du fichier: %1"},
    {20003, "Time stretch non disponible: %1"},
    {20004, "Valeur de time stretch hors limite: %1"},
    {20005, "Impossible de supprimer le fichier son %1"},
    {20006, "Fichier son en cours d'utilisation: %1"},
    {20007, "Informations du stream indisponibles: %1"},
    {20100, ""},
    // On air.
    {30000, "Catégorie non modifiable pendant la diffusion: %1"},
    {30001, "Démarrage en retard: %1"},
    // Songs file and drive.
    {35000, "Fichier des morceaux introuvable: %1"},
    {35001, "Minutes restantes sur le disque: %1"},
    // Data update.
    {40000, "Echec de la mise à jour des données: %1"},
};

} // namespace

// Looks the number up and puts the argument in place of the placeholder: 9 with "300" gives "N°
// station hors limite:300", and 1008 with "Test" gives "L'application Test est déjà lancée". An
// empty argument leaves the words around the placeholder as they are, so 1002 then ends with a
// colon and a blank.
QString TexteMessageNumerote(int32_t numero, const QString& texte) {
    // A plain replace is used, not QString::arg: the argument goes in as it is, and a "%1" inside
    // it is not expanded again. A template without the placeholder comes back unchanged.
    for (const MessageNumerote& m : Messages)
        if (m.numero == numero) return QString::fromUtf8(m.modele).replace(QLatin1String("%1"), texte);
    // Reached by any number without a row, zero and negative ones included. The argument is
    // dropped: 1005 gives "Err:1005 inconnue" whatever text came with it.
    return QStringLiteral("Err:") + QString::number(numero) + QStringLiteral(" inconnue");
}
