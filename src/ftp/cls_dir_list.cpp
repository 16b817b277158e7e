/*
 * Stores a remote listing twice over the same shared entries: a vector for the server's order and
 * a hash for lookup by name. Add and Clear must change both together. Failed positions and
 * number-like names are thrown inside a step; other missing names simply give a null pointer.
 */
#include "ftp/cls_dir_list.h"

#include "foundation/erreurs.h"

namespace {

// The old collection's errors: a key already there, and an index or key it does not hold.
constexpr int32_t CleDejaPresente = 457;
constexpr int32_t AppelOuArgumentInvalide = NumErreur::AppelInvalide;

bool LuCommeNombre(const QString& texte) {
    bool nombre = false;
    texte.trimmed().toDouble(&nombre);
    return nombre;
}

} // namespace

void cDirList::Add(int32_t attributs, double creation, double dernierAcces, double derniereEcriture,
                   int64_t taille, const QString& nom) {
    Procedure p(QStringLiteral("Cls_CDirList:Add"));
    p.Etape(10, [&] {
        // Tested before anything is built, so a refused name leaves both containers as they were.
        if (ParCle(nom))
            throw ErreurVB(CleDejaPresente,
                           QStringLiteral("This key is already associated with an element of "
                                          "this collection"));
        auto e = std::make_shared<cDirItem>();
        // Several bits may be set at once: 0x21 marks the entry both read-only and archive.
        e->ReadOnly = attributs & 0x1;
        e->Hidden = attributs & 0x2;
        e->System = attributs & 0x4;
        e->Directory = attributs & 0x10;
        e->Archive = attributs & 0x20;
        e->Normal = attributs & 0x80;
        e->Temporary = attributs & 0x100;
        e->Compressed = attributs & 0x800;
        e->Offline = attributs & 0x1000;
        e->CreationTime = creation;
        e->LastAccessTime = dernierAcces;
        e->LastWriteTime = derniereEcriture;
        e->FileSize = taille;
        e->FileName = nom;
        // The hash takes its copy first, since the move below empties e.
        parNom_.insert(nom, e);
        entrees_.append(std::move(e));
    });
}

void cDirList::Clear() {
    entrees_.clear();
    parNom_.clear();
}

std::shared_ptr<cDirItem> cDirList::ParCle(const QString& cle) const {
    return parNom_.value(cle);
}

std::shared_ptr<cDirItem> cDirList::Item(int position) const {
    Procedure p(QStringLiteral("Cls_CDirList:Item"));
    std::shared_ptr<cDirItem> e;
    p.Etape(10, [&] {
        if (position < 1 || position > Count()) throw ErreurVB(AppelOuArgumentInvalide);
        e = entrees_.at(position - 1);
    });
    return e;
}

// The number is never a position: "3" seeks an entry named "3". The key is used untrimmed, so " 7"
// must match with its blank.
std::shared_ptr<cDirItem> cDirList::Item(const QString& index) const {
    if (!LuCommeNombre(index)) return ParCle(index);
    Procedure p(QStringLiteral("Cls_CDirList:Item"));
    std::shared_ptr<cDirItem> e;
    p.Etape(20, [&] {
        e = ParCle(index);
        if (!e) throw ErreurVB(AppelOuArgumentInvalide);
    });
    return e;
}
