// A change decided in a journal is finished by the next start whatever
// part of it a kill left undone, before the leftover files go; a journal
// that is not whole changes nothing and goes.
#include "base/IniFile.h"
#include "base/LeftoverFiles.h"
#include "base/MoveJournal.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

namespace {

using testsupport::PathExists;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

std::wstring W(const std::string& strPath)
{
    return CMoveJournal::Wide(strPath.c_str());
}

std::string ProfileValue(const std::string& strProfile)
{
    WritePrivateProfileStringA(NULL, NULL, NULL, strProfile.c_str());   // written behind the cache
    return (LPCSTR)ReadIniValue("指数状态条", "是否显示第二个指数", "(missing)", strProfile.c_str());
}

// A change of two files, a removal and a profile value, in a folder: the
// files it replaces, their new copies under temporary names, the journal.
struct Change
{
    explicit Change(const std::string& strFolder)
        : folder(strFolder), journal(W(strFolder + "change.journal"))
    {
        WriteWholeFile(folder + "a.ini", std::string("old a"));
        WriteWholeFile(folder + "b.dat", std::string("old b"));
        WriteWholeFile(folder + "c.txt", std::string("old c"));
        WriteWholeFile(folder + "a.ini.77.tmp", std::string("new a"));
        WriteWholeFile(folder + "b.dat.new", std::string("new b"));
        WriteWholeFile(folder + "profile.ini", std::string("[指数状态条]\r\n是否显示第二个指数=0\r\n"));
        WriteWholeFile(folder + "flags.tmp", std::string("[指数状态条]\r\n是否显示第二个指数=1\r\n"));
        journal.AddMove(W(folder + "a.ini.77.tmp"), W(folder + "a.ini"));
        journal.AddMove(W(folder + "b.dat.new"), W(folder + "b.dat"));
        journal.AddRemove(W(folder + "c.txt"));
        journal.AddProfileWrites(W(folder + "flags.tmp"), W(folder + "profile.ini"));
    }
    bool AllOld()
    {
        return ReadWholeFile(folder + "a.ini") == "old a" && ReadWholeFile(folder + "b.dat") == "old b" &&
               ReadWholeFile(folder + "c.txt") == "old c" && ProfileValue(folder + "profile.ini") == "0";
    }
    bool AllNew()
    {
        return ReadWholeFile(folder + "a.ini") == "new a" && ReadWholeFile(folder + "b.dat") == "new b" &&
               !PathExists(folder + "c.txt") && ProfileValue(folder + "profile.ini") == "1";
    }
    std::string folder;
    CMoveJournal journal;
};

TEST(MoveJournal, StartFinishesADecidedChangeFromWhereverAKillStoppedIt)
{
    // Killed after the journal was in place, after the first move, after
    // the removal, after the profile values, before the journal went.
    for (int nDone = 0; nDone <= 4; nDone++)
    {
        const std::string strFolder = testsupport::MakeTempFolder("movejournal");
        Change change(strFolder);
        ASSERT_TRUE(change.AllOld());
        ASSERT_TRUE(change.journal.Decide());
        EXPECT_FALSE(PathExists(strFolder + "change.journal.new"));
        if (nDone >= 1)
            MoveFileExA((strFolder + "a.ini.77.tmp").c_str(), (strFolder + "a.ini").c_str(), MOVEFILE_REPLACE_EXISTING);
        if (nDone >= 2)
        {
            MoveFileExA((strFolder + "b.dat.new").c_str(), (strFolder + "b.dat").c_str(), MOVEFILE_REPLACE_EXISTING);
            DeleteFileA((strFolder + "c.txt").c_str());
        }
        if (nDone >= 3)
            WriteIniString("指数状态条", "是否显示第二个指数", "1", (strFolder + "profile.ini").c_str());
        if (nDone >= 4)
            DeleteFileA((strFolder + "flags.tmp").c_str());

        // The start: journals first, then the leftovers, of which none is left.
        EXPECT_EQ(1, FinishJournals(strFolder.c_str())) << "done " << nDone;
        EXPECT_EQ(0, RemoveLeftoverFiles(strFolder.c_str())) << "done " << nDone;
        EXPECT_TRUE(change.AllNew()) << "done " << nDone;
        EXPECT_FALSE(PathExists(strFolder + "change.journal"));
        EXPECT_FALSE(PathExists(strFolder + "flags.tmp"));
        EXPECT_EQ(0, FinishJournals(strFolder.c_str()));
        testsupport::RemoveFolderTree(strFolder);
    }
}

TEST(MoveJournal, AJournalThatIsNotWholeChangesNothing)
{
    const std::string strFolder = testsupport::MakeTempFolder("movejournal");
    Change change(strFolder);
    const std::string strWhole = change.journal.GetText();
    std::vector<std::string> texts;
    for (size_t n = 0; n < strWhole.size(); n++)
        texts.push_back(strWhole.substr(0, n));   // cut anywhere
    const size_t nSecond = strWhole.find("\r\n") + 2;
    const auto Changed = [&](size_t nAt, const std::string& strWith) {
        std::string s = strWhole;
        return s.replace(nAt, 1, strWith);
    };
    texts.push_back(Changed(0, "X"));                                   // not a journal
    texts.push_back(Changed(nSecond, "X"));                             // a step of no kind
    texts.push_back(Changed(nSecond + 1, " "));                         // no tab after the kind
    texts.push_back(Changed(nSecond + 2, "\t"));                        // a third field
    texts.push_back(Changed(nSecond + 2, "\xff"));                      // not UTF-8
    texts.push_back(Changed(nSecond + 2, "\x01"));                      // a control character
    texts.push_back(Changed(strWhole.find("\nD\t") + 3, "x"));          // a removal with a source
    texts.push_back(Changed(strWhole.rfind("end"), "E"));               // no end
    texts.push_back(strWhole.substr(0, strWhole.size() - 1));           // its last line unended
    texts.push_back(strWhole + "M\t\t\r\n");                            // after its end
    for (const std::string& strText : texts)
    {
        CMoveJournal parsed(L"");
        EXPECT_FALSE(parsed.SetText(strText)) << strText;
        EXPECT_TRUE(parsed.GetSteps().empty());
        WriteWholeFile(strFolder + "change.journal", strText);
        EXPECT_EQ(0, FinishJournals(strFolder.c_str()));
        EXPECT_FALSE(PathExists(strFolder + "change.journal")) << "it would fail at every start";
        EXPECT_TRUE(change.AllOld()) << strText;
        EXPECT_TRUE(PathExists(strFolder + "a.ini.77.tmp"));
    }
    CMoveJournal parsed(L"");
    ASSERT_TRUE(parsed.SetText(strWhole));
    EXPECT_EQ(parsed.GetText(), strWhole);
    testsupport::RemoveFolderTree(strFolder);
}

TEST(MoveJournal, ReadOnlyTargetsAndNamesOutsideTheCodePage)
{
    const std::string strFolder = testsupport::MakeTempFolder("movejournal");
    const std::wstring strWide = W(strFolder);
    // A name that the system's code page cannot write.
    const std::wstring strTarget = strWide + L"\u0107\u0411\u00e5.dat";
    const std::wstring strBuilt = strTarget + L".new";
    HANDLE h = CreateFileW(strBuilt.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    WriteWholeFile(strFolder + "ro.txt", std::string("old"));
    WriteWholeFile(strFolder + "ro.txt.new", std::string("new"));
    SetFileAttributesA((strFolder + "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    CMoveJournal journal(strWide + L"x.journal");
    journal.AddMove(strBuilt, strTarget);
    journal.AddMove(W(strFolder + "ro.txt.new"), W(strFolder + "ro.txt"));
    ASSERT_TRUE(journal.Decide());
    CMoveJournal read(strWide + L"x.journal");
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(2u, read.GetSteps().size());
    EXPECT_TRUE(read.GetSteps()[0].strTo == strTarget);
    EXPECT_EQ(1, FinishJournals(strFolder.c_str()));
    EXPECT_NE(GetFileAttributesW(strTarget.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(strBuilt.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadWholeFile(strFolder + "ro.txt"), "new");

    // A path the journal cannot hold decides nothing.
    CMoveJournal bad(strWide + L"y.journal");
    bad.AddMove(strWide + L"a\tb", strWide + L"c");
    EXPECT_FALSE(bad.Decide());
    EXPECT_FALSE(PathExists(strFolder + "y.journal"));
    EXPECT_FALSE(PathExists(strFolder + "y.journal.new"));
    testsupport::RemoveFolderTree(strFolder);
}

} // namespace
