#pragma once
// The entries of one remote listing: cDirItem, one file or folder with its attribute flags, times and
// size; cDirList, the entries in the order the server gave them, each also found by its name. Names
// keep their letter case: two names that differ only in case are two entries.

#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

struct cDirItem {
    bool ReadOnly = false;   // 0x1
    bool Hidden = false;     // 0x2
    bool System = false;     // 0x4
    bool Directory = false;  // 0x10
    bool Archive = false;    // 0x20
    bool Normal = false;     // 0x80
    bool Temporary = false;  // 0x100
    bool Compressed = false; // 0x800
    bool Offline = false;    // 0x1000
    // Days since 30 December 1899, local time.
    double CreationTime = 0;
    double LastAccessTime = 0;
    double LastWriteTime = 0;
    int64_t FileSize = 0;
    QString FileName;
};

class cDirList {
public:
    // Appends an entry under its name; a name already present is refused through the error reporter
    // ("Cls_CDirList:Add") and left out.
    void Add(int32_t attributs, double creation, double dernierAcces, double derniereEcriture, int64_t taille,
             const QString& nom);
    void Clear();
    // By position, from 1; out of range: reported ("Cls_CDirList:Item"), nothing.
    std::shared_ptr<cDirItem> Item(int position) const;
    // A text that reads as a number looks the name up as a key (reported when absent); any other text
    // is sought by exact name, nothing when absent.
    std::shared_ptr<cDirItem> Item(const QString& index) const;
    int32_t Count() const { return static_cast<int32_t>(entrees_.size()); }

    // The entries in the order added (NewEnum).
    auto begin() const { return entrees_.cbegin(); }
    auto end() const { return entrees_.cend(); }

private:
    std::shared_ptr<cDirItem> ParCle(const QString& cle) const;

    QVector<std::shared_ptr<cDirItem>> entrees_;
    // The same entries by name, so that a folder of tens of thousands of files fills in linear time.
    QHash<QString, std::shared_ptr<cDirItem>> parNom_;
};
