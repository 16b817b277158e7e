#include "platform/profile/locked_file.h"
#include "support/fichiers_natifs.h"
#include "support/impression_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FichierVerrouille : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString Chemin(const char* nom) const { return dossier.path() + u'/' + QString::fromUtf8(nom); }
};

TEST_F(FichierVerrouille, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const QString f = Chemin("a.ini");
    Ecrit(f, "old");
    bool existait = false;
    QByteArray vu;
    EXPECT_EQ(profile::RewriteFile(f,
                                   [&](const QByteArray& actuel, bool existe) {
                                       vu = actuel;
                                       existait = existe;
                                       return QByteArray("new");
                                   }),
              profile::Rewrite::Done);
    EXPECT_TRUE(existait);
    EXPECT_EQ(vu, "old");
    EXPECT_EQ(Lit(f), "new");
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
}

TEST_F(FichierVerrouille, AMissingFileReadsEmptyAndIsCreated) {
    const QString f = Chemin("b.ini");
    bool existait = true;
    EXPECT_EQ(profile::RewriteFile(f,
                                   [&](const QByteArray& actuel, bool existe) {
                                       existait = existe;
                                       return actuel + "x";
                                   }),
              profile::Rewrite::Done);
    EXPECT_FALSE(existait);
    EXPECT_EQ(Lit(f), "x");
}

TEST_F(FichierVerrouille, KeepsThePermissionsOfTheFile) {
    const QString f = Chemin("c.ini");
    Ecrit(f, "old");
    const auto droits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(f, droits));
    ASSERT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }),
              profile::Rewrite::Done);
    EXPECT_EQ(QFile::permissions(f) & 0x7777 & ~0x0700, droits);
}

TEST_F(FichierVerrouille, RefusesAMissingFolderAndAReadOnlyFile) {
    EXPECT_EQ(
        profile::RewriteFile(Chemin("absent/d.ini"), [](const QByteArray&, bool) { return QByteArray("x"); }),
        profile::Rewrite::FolderMissing);
    EXPECT_FALSE(QFile::exists(Chemin("absent")));

    const QString f = Chemin("e.ini");
    Ecrit(f, "old");
    ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(profile::IsReadOnly(f));
    EXPECT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("x"); }),
              profile::Rewrite::ReadOnly);
    EXPECT_EQ(Lit(f), "old");

    EXPECT_TRUE(profile::ClearReadOnly(f));
    EXPECT_FALSE(profile::IsReadOnly(f));
    EXPECT_TRUE(QFile::permissions(f) & QFileDevice::ReadGroup);
    EXPECT_FALSE(profile::ClearReadOnly(Chemin("absent.ini")));
}

} // namespace
