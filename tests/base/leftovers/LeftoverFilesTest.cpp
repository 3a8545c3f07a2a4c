// The temporary files of saves cut short are removed from a folder, and
// nothing else is: the user's files, files that only look alike, and
// sub-folders stay.
#include "base/LeftoverFiles.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

namespace {

// The one table is used twice: first each name alone goes through IsLeftoverFileName, then files
// of all those names lie in one folder for RemoveLeftoverFiles. The seven true rows are counted on
// the way, so a sweep that takes one file too many or too few fails on its return value as well as
// on the files left.
TEST(LeftoverFiles, OnlyTheTemporaryFilesOfSavesGo)
{
    struct Case
    {
        const char* pszName;
        bool bLeftover;
    };
    const Case cases[] = {
        {"InfoTree.ini.123456.tmp", true},   // a rebuilt settings file
        {"sav1A2B.tmp", true},               // a document's save
        {"HqAlarm.Dat.tmp", true},
        {"ColProperty.cfg.new", true},
        {"Agreement.txt.new", true},
        {"UserDefineIndex.dat.new~", true},
        {"new~Communication.ini", true},
        {"InfoTree.ini", false},
        {"页面设置.cfg", false},
        {"我的页面.qte", false},
        {"我的页面.qte.bad", false},
        {"runlog.old", false},
        {"tmp", false},
        {".tmp", false},
        {"new~", false},
        {"renew", false},
        {"news.txt", false},
        {"a.tmpl", false},
    };
    const std::string strFolder = testsupport::MakeTempFolder("leftovers");
    // A folder with a leftover's name, not counted in nLeftovers, so the sweep must neither remove
    // it nor count it.
    CreateDirectoryA((strFolder + "keep.tmp").c_str(), NULL);
    int nLeftovers = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bLeftover, IsLeftoverFileName(c.pszName) != FALSE) << c.pszName;
        testsupport::WriteWholeFile(strFolder + c.pszName, "x");
        nLeftovers += c.bLeftover ? 1 : 0;
    }
    EXPECT_EQ(nLeftovers, RemoveLeftoverFiles(strFolder.c_str()));
    for (const Case& c : cases)
        EXPECT_EQ(!c.bLeftover, testsupport::PathExists(strFolder + c.pszName)) << c.pszName;
    EXPECT_TRUE(testsupport::PathExists(strFolder + "keep.tmp")) << "a folder stays";
    // A second sweep finds nothing, though keep.tmp is still there; an empty folder name also
    // gives 0.
    EXPECT_EQ(0, RemoveLeftoverFiles(strFolder.c_str()));
    EXPECT_EQ(0, RemoveLeftoverFiles(""));
    // Upper case must match too, for the mark in front and the one behind.
    EXPECT_TRUE(IsLeftoverFileName("NEW~COMMUNICATION.INI"));
    EXPECT_TRUE(IsLeftoverFileName("SAV1.TMP"));
    testsupport::RemoveFolderTree(strFolder);
}

} // namespace
