// ZipDll.dll through its loader: entries come out byte-exact, hostile names
// and damaged archives give 0 and leave the folder as it was.
#include "base/LeftoverFiles.h"
#include "base/ZipDll.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include <gtest/gtest.h>

using ziptest::ZipBuilder;

namespace {

class ZipDllTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("zipdll");
        m_strOut = m_strFolder + "out\\";
        CreateDirectoryA(m_strOut.c_str(), NULL);
        ASSERT_TRUE(m_zip.Load());
    }
    void TearDown() override { testsupport::RemoveFolderTree(m_strFolder); }

    int Unzip(const ZipBuilder& builder)
    {
        const std::string strArchive = m_strFolder + "a.zip";
        EXPECT_TRUE(testsupport::WriteWholeFile(strArchive, builder.Bytes()));
        return m_zip.UnZip(strArchive.c_str(), m_strOut.c_str());
    }
    // The names (files and folders) inside the output folder.
    int CountEntries()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_strOut + "*").c_str(), &fd);
        int n = 0;
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
        {
            if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
                n++;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return n;
    }

    CZipDll m_zip;
    std::string m_strFolder;
    std::string m_strOut;
};

std::string Pattern(size_t n, int nSeed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((i * 31 + nSeed) % 251);
    return s;
}

} // namespace

TEST_F(ZipDllTest, StoredAndDeflatedEntriesComeOutByteExact)
{
    const std::string a = Pattern(100000, 1), b = std::string(5000, 'x') + Pattern(3000, 7), c = "short";
    ZipBuilder zip;
    zip.Add("plain.bin", a, false);
    zip.Add("dir/packed.dat", b, true);
    zip.Add("数据/行情.txt", c, true, false);      // GBK name (the literal is GBK), not flagged
    zip.Add(u8"目录/文件.txt", "utf8", true, true); // UTF-8 flagged
    zip.Add("empty/", "", false);
    ASSERT_EQ(Unzip(zip), 1);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "plain.bin"), a);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "dir\\packed.dat"), b);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "数据\\行情.txt"), c);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "目录\\文件.txt"), "utf8");
    EXPECT_TRUE(testsupport::IsFolder(m_strOut + "empty"));
    // No temporary file stays behind.
    EXPECT_EQ(CountEntries(), 5);
}

TEST_F(ZipDllTest, HostileNamesRefuseTheWholeArchive)
{
    const char* const names[] = {"../x", "/x", "\\x", "C:x", "a/../../x", "a\\..\\x", "./x", "NUL", "nul.txt",
                                 "dir/CON", "com1.log", "x.", "x ", "a//b", "a*b", "x:stream"};
    for (const char* pszName : names)
    {
        ZipBuilder zip;
        zip.Add("first.txt", "written?", false);   // a good entry before the bad one
        zip.Add(pszName, "bad", true);
        EXPECT_EQ(Unzip(zip), 0) << pszName;
        EXPECT_EQ(CountEntries(), 0) << pszName;
        EXPECT_FALSE(testsupport::PathExists(m_strFolder + "x")) << pszName;
    }
}

TEST_F(ZipDllTest, DamagedArchivesGiveZeroAndKeepOlderFiles)
{
    testsupport::WriteWholeFile(m_strOut + "a.txt", std::string("old"));
    {   // the second entry's CRC is wrong: neither replaces anything
        ZipBuilder zip;
        zip.Add("b.txt", "new b", true);
        zip.Add("a.txt", "new a", true);
        zip.CorruptCrc(1);
        EXPECT_EQ(Unzip(zip), 0);
    }
    {   // more data than the declared size
        ZipBuilder zip;
        zip.Add("a.txt", Pattern(4000, 3), true);
        zip.SetDeclaredSize(0, 100);
        EXPECT_EQ(Unzip(zip), 0);
    }
    {   // cut short
        ZipBuilder zip;
        zip.Add("a.txt", Pattern(4000, 3), true);
        std::string bytes = zip.Bytes();
        testsupport::WriteWholeFile(m_strFolder + "a.zip", bytes.substr(0, bytes.size() - 30));
        EXPECT_EQ(m_zip.UnZip((m_strFolder + "a.zip").c_str(), m_strOut.c_str()), 0);
    }
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "a.txt"), "old");
    EXPECT_EQ(CountEntries(), 1);

    // A missing folder, a missing archive, a file that is no archive.
    ZipBuilder zip;
    zip.Add("a.txt", "x", false);
    testsupport::WriteWholeFile(m_strFolder + "a.zip", zip.Bytes());
    EXPECT_EQ(m_zip.UnZip((m_strFolder + "a.zip").c_str(), (m_strFolder + "missing\\").c_str()), 0);
    EXPECT_FALSE(testsupport::PathExists(m_strFolder + "missing"));
    EXPECT_EQ(m_zip.UnZip((m_strFolder + "none.zip").c_str(), m_strOut.c_str()), 0);
    testsupport::WriteWholeFile(m_strFolder + "x.txt", std::string("no archive at all"));
    EXPECT_EQ(m_zip.UnZip((m_strFolder + "x.txt").c_str(), m_strOut.c_str()), 0);
}

// A move the system refuses after the moves were decided (a file held open
// by another program; a read-only file is replaced all the same): the
// package is not half in place for good, the program's next start finishes
// it.
TEST_F(ZipDllTest, ARefusedMoveIsFinishedByTheNextStart)
{
    for (const char* pszName : {"a.txt", "b.txt", "c.txt"})
        testsupport::WriteWholeFile(m_strOut + pszName, std::string("old"));
    SetFileAttributesA((m_strOut + "a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE hHeld = CreateFileA((m_strOut + "b.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0,
                               NULL);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    ZipBuilder zip;
    for (const char* pszName : {"a.txt", "b.txt", "c.txt"})
        zip.Add(pszName, std::string("new ") + pszName, true);
    EXPECT_EQ(Unzip(zip), 0);
    CloseHandle(hHeld);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + "b.txt"), "old");

    EXPECT_EQ(FinishJournals(m_strOut.c_str()), 1);
    EXPECT_EQ(RemoveLeftoverFiles(m_strOut.c_str()), 0);
    for (const char* pszName : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(testsupport::ReadWholeFile(m_strOut + pszName), std::string("new ") + pszName);
    EXPECT_EQ(CountEntries(), 3);
}

TEST(ZipDllLoader, WrappersGiveZeroWithoutTheLibrary)
{
    CZipDll zip;    // not loaded
    EXPECT_EQ(zip.UnZip("a.zip", "."), 0);
    EXPECT_EQ(zip.PimSUnzip(NULL, NULL, NULL, NULL), 0);
    ASSERT_TRUE(zip.Load());
    EXPECT_EQ(zip.Zip("a.zip", "."), 0);    // only UnZip is exported
}
