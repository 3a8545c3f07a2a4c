/*
 * Checks CFileFind against a real folder that the fixture fills anew for each test. FindAll runs a
 * whole search and turns each match into a Found value, so a listing can be compared as one map.
 * Other tests drive a finder by hand to pin down its state between calls: FindFile starts the
 * search, and FindNextFile must then run once before the first match can be read. Names in GBK
 * whose last byte equals a backslash run through the tests, since a bytewise split of a path would
 * cut them in two.
 */
#include "fw/afx.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// What the finder tells of one file.
struct Found
{
    std::string strPath, strTitle;
    ULONGLONG nLength;
    bool bDirectory, bDots, bReadOnly, bHidden;
    bool operator==(const Found& o) const
    {
        return strPath == o.strPath && strTitle == o.strTitle && nLength == o.nLength &&
               bDirectory == o.bDirectory && bDots == o.bDots && bReadOnly == o.bReadOnly &&
               bHidden == o.bHidden;
    }
};

// Lets gtest print the fields of a Found when a comparison fails; it is found by argument lookup,
// so it must stay in the same namespace as Found.
std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << f.strPath << " title=" << f.strTitle << " len=" << f.nLength << " dir=" << f.bDirectory
              << " dots=" << f.bDots << " ro=" << f.bReadOnly << " hidden=" << f.bHidden;
}

// Everything a search lists, by name (listing order depends on the file system).
std::map<std::string, Found> FindAll(LPCSTR pszPattern)
{
    std::map<std::string, Found> found;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(pszPattern);
    while (bWorking)
    {
        // The result tells whether another match follows, not whether this one is valid. The entry
        // is therefore stored after the call even when it returned FALSE; testing first would lose
        // the last file.
        bWorking = finder.FindNextFile();
        found[(LPCSTR)finder.GetFileName()] = Found{ (LPCSTR)finder.GetFilePath(), (LPCSTR)finder.GetFileTitle(),
            finder.GetLength(), finder.IsDirectory() != FALSE, finder.IsDots() != FALSE,
            finder.IsReadOnly() != FALSE, finder.IsHidden() != FALSE };
    }
    return found;
}

class FileFindTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TempFolder::WriteFile(m_folder / "plain.txt", "12345");
        TempFolder::WriteFile(m_folder / "report.2024.csv", "");
        TempFolder::WriteFile(m_folder / "noext", "ab");
        // The folder has to exist before the file inside it is written.
        CreateDirectoryA((m_folder / "修改数据").c_str(), NULL);
        TempFolder::WriteFile(m_folder / "修改数据\\日线誠.dat", "xyz");
        TempFolder::WriteFile(m_folder / "hidden.dat", "h");
        // The attributes come after the write, because a read-only file would refuse it.
        SetFileAttributesA((m_folder / "hidden.dat").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(FileFindTest, ListsFilesFoldersAndDots)
{
    const std::string& root = m_folder.Path();
    // Titles are cut at the last dot: "report.2024.csv" gives "report.2024", ".." gives ".", "."
    // gives an empty title, and "noext" stays whole. The file inside the subfolder is absent, as a
    // search does not descend.
    std::map<std::string, Found> expected = {
        { ".", { root + "\\.", "", 0, true, true, false, false } },
        { "..", { root + "\\..", ".", 0, true, true, false, false } },
        { "plain.txt", { root + "\\plain.txt", "plain", 5, false, false, false, false } },
        { "report.2024.csv", { root + "\\report.2024.csv", "report.2024", 0, false, false, false, false } },
        { "noext", { root + "\\noext", "noext", 2, false, false, false, false } },
        { "修改数据", { root + "\\修改数据", "修改数据", 0, true, false, false, false } },
        { "hidden.dat", { root + "\\hidden.dat", "hidden", 1, false, false, true, true } },
    };
    std::map<std::string, Found> found = FindAll((root + "\\*.*").c_str());
    // Folder sizes are whatever the file system reports.
    for (auto& entry : found)
    {
        if (entry.second.bDirectory)
            entry.second.nLength = 0;
    }
    EXPECT_EQ(found, expected);
}

TEST_F(FileFindTest, WildcardsAndDoubleByteNames)
{
    std::map<std::string, Found> found = FindAll((m_folder / "*.dat").c_str());
    // The other .dat file lies in the subfolder, so one match is left; being hidden does not keep
    // it out of the listing.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first, "hidden.dat");

    // A name whose last byte is a backslash's stays whole in a GBK folder.
    std::string strFolder = m_folder / "修改数据";
    found = FindAll((strFolder + "\\*").c_str());
    // Checked before the lookups below, since operator[] would add an empty entry for a missing
    // name.
    ASSERT_EQ(found.count("日线誠.dat"), 1u);
    EXPECT_EQ(found["日线誠.dat"].strPath, strFolder + "\\日线誠.dat");
    EXPECT_EQ(found["日线誠.dat"].strTitle, "日线誠");
    EXPECT_EQ(found["日线誠.dat"].nLength, 3u);

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((strFolder + "\\日线誠.dat").c_str()));
    // The root is known as soon as FindFile succeeds, before any match is current.
    EXPECT_STREQ(finder.GetRoot(), strFolder.c_str());
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileURL(), ("file://" + strFolder + "\\日线誠.dat").c_str());
    // Past the last file the finder stays on it.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "日线誠.dat");
}

TEST_F(FileFindTest, DefaultPatternSearchesTheCurrentFolder)
{
    char szOld[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOld);
    SetCurrentDirectoryA((m_folder / "修改数据").c_str());
    CFileFind finder;
    BOOL bFound = finder.FindFile();
    // The current folder belongs to the whole process, so it is restored before an assertion can
    // leave the test.
    SetCurrentDirectoryA(szOld);
    ASSERT_TRUE(bFound);
    // The finder must have kept the full folder it started in, as the current one has changed
    // since.
    EXPECT_STREQ(finder.GetRoot(), (m_folder / "修改数据").c_str());
    std::set<std::string> names;
    BOOL bWorking = TRUE;
    while (bWorking)
    {
        bWorking = finder.FindNextFile();
        names.insert((LPCSTR)finder.GetFileName());
    }
    EXPECT_EQ(names, (std::set<std::string>{ ".", "..", "日线誠.dat" }));
}

TEST_F(FileFindTest, TimesOfTheFoundFile)
{
    std::string strPath = m_folder / "plain.txt";
    CFileStatus status = {};
    status.m_mtime = CTime((__time64_t)1300000000);
    // The time is set before the search, because the finder reports what the directory entry held
    // when it was read.
    CFile::SetStatus(strPath.c_str(), status);

    CFileFind finder;
    CTime time;
    FILETIME ft;
    ASSERT_TRUE(finder.FindFile(strPath.c_str()));
    EXPECT_FALSE(finder.GetLastWriteTime(time));    // nothing current yet
    finder.FindNextFile();
    ASSERT_TRUE(finder.GetLastWriteTime(time));
    EXPECT_EQ(time.GetTime(), 1300000000);
    ASSERT_TRUE(finder.GetLastWriteTime(&ft));
    EXPECT_EQ(CTime(ft).GetTime(), 1300000000);
    EXPECT_TRUE(finder.GetCreationTime(time));
    EXPECT_TRUE(finder.GetLastAccessTime(time));
    // The cast picks the FILETIME overload; a null target is answered with FALSE.
    EXPECT_FALSE(finder.GetLastWriteTime((FILETIME*)NULL));
    // One shared bit is enough: FILE_ATTRIBUTE_NORMAL is valid only alone, so no file could carry
    // all three.
    EXPECT_TRUE(finder.MatchesMask(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(finder.MatchesMask(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(FileFindTest, NothingFound)
{
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile((m_folder / "*.none").c_str()));
    // The error is read right after the failed call, before another call can replace it.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.IsDirectory());

    EXPECT_FALSE(finder.FindFile((m_folder / "no_dir\\*.*").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    // MAX_PATH characters leave no room for the terminating null in a buffer of MAX_PATH, so this
    // is the shortest name that is too long.
    std::string strLong(MAX_PATH, 'a');
    EXPECT_FALSE(finder.FindFile(strLong.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_ARGUMENTS);
}
