// The profile object of an ini file: it reads as the system's profile
// functions read, writes what they read back, replaces the file whole, and
// sees what others wrote.
#include "fw/ProfileBatch.h"
#include "fw/ProfileFile.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class ProfileFileTest : public testing::Test
{
protected:
    void SetUp() override { m_strDir = testsupport::MakeTempFolder("fwprofile"); }
    void TearDown() override { testsupport::RemoveFolderTree(m_strDir); }
    std::string Write(const char* pszName, const std::string& strBytes)
    {
        const std::string strPath = m_strDir + pszName;
        testsupport::WriteWholeFile(strPath, strBytes);
        return strPath;
    }
    static std::string SystemString(const char* pszSection, const char* pszKey, const std::string& strFile)
    {
        ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile.c_str());
        char sz[512] = {};
        ::GetPrivateProfileStringA(pszSection, pszKey, "(none)", sz, sizeof(sz), strFile.c_str());
        return sz;
    }
    // The names the system lists, '|' after each.
    static std::string SystemNames(const char* pszSection, const std::string& strFile)
    {
        std::vector<char> buf(8192, 0);
        ::GetPrivateProfileStringA(pszSection, NULL, "", buf.data(), (DWORD)buf.size(), strFile.c_str());
        std::string str;
        for (const char* p = buf.data(); *p != 0; p += strlen(p) + 1)
            str += std::string(p) + "|";
        return str;
    }
    static std::string Names(CProfileFile* pFile, const char* pszSection)
    {
        CStringArray arr;
        pFile->GetNames(pszSection, arr);
        std::string str;
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            str += std::string(arr[i]) + "|";
        return str;
    }

    std::string m_strDir;
};

const char TRICKY[] =
    "top=1\r\n;comment\r\n[ Sec A ]\r\nk1 = \"quoted\" \r\nnovalue\r\n;c2=3\r\nk2='x'\r\n\r\n\r\n"
    "[sec a]\r\nk3=dup\r\nk1=second\r\n[b]c]\r\nx=1\r\n\r\n[num]\r\na=0x10\r\nb= 12abc\r\nc=-7\r\nd=abc\r\ne=\r\n"
    "f=12345678901234567890123\r\ng=+5\r\nh=0b101\r\n[行情]\r\n中文键=值\r\nAbc=\"'\r\nlast=no line end";

} // namespace

// Every read of a file of odd lines gives what the system's profile
// functions give for it.
TEST_F(ProfileFileTest, ReadsAsTheSystemReads)
{
    const std::string strFile = Write("tricky.ini", TRICKY);
    CProfileFile* pFile = CProfileFile::FromPath(strFile.c_str());
    ASSERT_NE(pFile, (CProfileFile*)NULL);
    const struct
    {
        const char* pszSection;
        const char* pszKey;
    } reads[] = {{"sec a", "k1"}, {"SEC A", "k3"}, {" sec a ", "novalue"}, {"sec a", ";c2"}, {"sec a", "k2"},
                 {"b]c", "x"},    {"", "top"},     {"sec a", " K1 "},      {"num", "b"},     {"num", "e"},
                 {"行情", "中文键"}, {"行情", "abc"}, {"行情", "last"},      {"none", "k1"},   {"num", "zz"}};
    for (const auto& r : reads)
        EXPECT_EQ((LPCSTR)pFile->GetString(r.pszSection, r.pszKey, "(none)"),
                  SystemString(r.pszSection, r.pszKey, strFile))
            << "[" << r.pszSection << "] " << r.pszKey;
    for (const char* pszKey : {"a", "b", "c", "d", "e", "f", "g", "h", "zz"})
        EXPECT_EQ(pFile->GetInt("num", pszKey, 99), ::GetPrivateProfileIntA("num", pszKey, 99, strFile.c_str()))
            << pszKey;
    for (const char* pszSection : {(const char*)NULL, "sec a", "num", "行情", "none"})
        EXPECT_EQ(Names(pFile, pszSection), SystemNames(pszSection, strFile))
            << (pszSection != NULL ? pszSection : "(sections)");
}

// What the object writes, the system reads back; the lines a write does
// not touch stay byte for byte; a value unchanged writes nothing.
TEST_F(ProfileFileTest, WritesWhatTheSystemReadsBack)
{
    const std::string strFile = Write("w.ini", "; kept comment\r\n[a]\r\nx = 1\r\n\r\n[b]\r\ny=2\r\n");
    CProfileFile* pFile = CProfileFile::FromPath(strFile.c_str());
    EXPECT_TRUE(pFile->WriteString("A", "X", "10"));      // the key as the caller names it
    EXPECT_TRUE(pFile->WriteString("a", "new", "  n"));   // after the last line that is not blank
    EXPECT_TRUE(pFile->WriteString("c", "z", "3"));       // a new section at the end
    EXPECT_TRUE(pFile->WriteString("b", "y", NULL));
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), "; kept comment\r\n[a]\r\nX=10\r\nnew=n\r\n\r\n[b]\r\n[c]\r\nz=3\r\n");
    EXPECT_EQ(SystemString("a", "x", strFile), "10");
    EXPECT_EQ(SystemString("a", "new", strFile), "n");
    EXPECT_EQ(SystemString("c", "z", strFile), "3");
    EXPECT_EQ(SystemString("b", "y", strFile), "(none)");
    EXPECT_TRUE(pFile->WriteString("b", NULL, NULL));
    EXPECT_TRUE(pFile->WriteSection("a", "p=1\0q\0r = 2\0"));
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), "; kept comment\r\n[a]\r\np=1\r\nr=2\r\n[c]\r\nz=3\r\n");

    // Unchanged: the file is not written again (its time stays).
    WIN32_FILE_ATTRIBUTE_DATA before, after;
    ASSERT_TRUE(GetFileAttributesExA(strFile.c_str(), GetFileExInfoStandard, &before));
    EXPECT_TRUE(pFile->WriteString("c", "z", "3"));
    ASSERT_TRUE(GetFileAttributesExA(strFile.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
}

// The file is replaced, never rewritten in place (a new file takes its
// place); a file that cannot be replaced stays as it was, and so do the
// object's reads.
TEST_F(ProfileFileTest, ReplacesTheFileWholeOrNotAtAll)
{
    const std::string strFile = Write("r.ini", "[a]\r\nx=1\r\n");
    auto FileIndex = [&strFile]() {
        HANDLE h = CreateFileA(strFile.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        BY_HANDLE_FILE_INFORMATION info = {};
        GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    };
    const ULONGLONG nBefore = FileIndex();
    CProfileFile* pFile = CProfileFile::FromPath(strFile.c_str());
    EXPECT_TRUE(pFile->WriteString("a", "x", "2"));
    EXPECT_NE(FileIndex(), nBefore);
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), "[a]\r\nx=2\r\n");

    SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(pFile->WriteString("a", "x", "3"));
    EXPECT_EQ((LPCSTR)pFile->GetString("a", "x"), std::string("2"));
    SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), "[a]\r\nx=2\r\n");

    // No temporary file stays behind.
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((m_strDir + "*.tmp").c_str(), &fd);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);

    // A folder that does not exist takes no file.
    EXPECT_FALSE(CProfileFile::FromPath((m_strDir + "no\\x.ini").c_str())->WriteString("a", "b", "c"));
}

// A file changed or replaced by another writer is read again; a file too
// large to be one of ours reads as empty and takes no write.
TEST_F(ProfileFileTest, SeesOtherWritersAndRefusesHugeFiles)
{
    const std::string strFile = Write("o.ini", "[a]\r\nx=1\r\n");
    CProfileFile* pFile = CProfileFile::FromPath(strFile.c_str());
    EXPECT_EQ((LPCSTR)pFile->GetString("a", "x"), std::string("1"));
    ::WritePrivateProfileStringA("a", "x", "22", strFile.c_str());
    EXPECT_EQ((LPCSTR)pFile->GetString("a", "x"), std::string("22"));
    const std::string strOther = Write("other.ini", "[a]\r\nx=333\r\n");
    ASSERT_TRUE(MoveFileExA(strOther.c_str(), strFile.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ((LPCSTR)pFile->GetString("a", "x"), std::string("333"));
    // The same object by any spelling of the path.
    std::string strUpper = strFile;
    for (char& c : strUpper)
        c = (char)toupper((BYTE)c);
    EXPECT_EQ(CProfileFile::FromPath(strUpper.c_str()), pFile);

    const std::string strHuge = m_strDir + "huge.ini";
    testsupport::WriteWholeFile(strHuge, "[a]\r\nx=1\r\n" + std::string(CProfileFile::MAX_SIZE, ';'));
    CProfileFile* pHuge = CProfileFile::FromPath(strHuge.c_str());
    EXPECT_TRUE(pHuge->IsUnreadable());
    EXPECT_EQ((LPCSTR)pHuge->GetString("a", "x", "d"), std::string("d"));
    EXPECT_FALSE(pHuge->WriteString("a", "x", "2"));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(strHuge.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 10u + CProfileFile::MAX_SIZE);
}

// In a batch the changes are read at once but the files are replaced once,
// when the outermost batch ends.
TEST_F(ProfileFileTest, ABatchWritesEachFileOnce)
{
    const std::string strA = Write("ba.ini", "[s]\r\nv=0\r\n");
    const std::string strB = m_strDir + "bb.ini";
    CProfileFile* pA = CProfileFile::FromPath(strA.c_str());
    CProfileFile* pB = CProfileFile::FromPath(strB.c_str());
    {
        CProfileBatch outer;
        {
            CProfileBatch inner;
            for (int i = 1; i <= 50; i++)
                pA->WriteString("s", ("k" + std::to_string(i)).c_str(), std::to_string(i).c_str());
            pB->WriteString("s", "v", "b");
        }
        pA->WriteString("s", "v", "1");
        EXPECT_EQ((LPCSTR)pA->GetString("s", "k50"), std::string("50"));
        EXPECT_EQ((LPCSTR)pB->GetString("s", "v"), std::string("b"));
        EXPECT_EQ(testsupport::ReadWholeFile(strA), "[s]\r\nv=0\r\n");
        EXPECT_FALSE(testsupport::PathExists(strB));
    }
    EXPECT_EQ(SystemString("s", "k50", strA), "50");
    EXPECT_EQ(SystemString("s", "v", strA), "1");
    EXPECT_EQ(SystemString("s", "v", strB), "b");
}

// A walk over the whole text reads the file once and sees what the object
// reads: the changes of a batch, another writer's file, nothing of a file
// that is not there.
TEST_F(ProfileFileTest, AWalkSeesTheTextTheObjectReads)
{
    const std::string strPath = Write("walk.ini", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    CProfileFile* pFile = CProfileFile::FromPath(strPath.c_str());
    const auto Walk = [&] {
        std::string str;
        pFile->Read([&](const CProfileText& text) {
            CStringArray arrSections;
            text.GetSectionNames(arrSections);
            for (INT_PTR s = 0; s < arrSections.GetSize(); s++)
            {
                CStringArray arrKeys;
                text.GetKeyNames(arrSections[s], arrKeys);
                for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
                {
                    CString strValue;
                    text.Lookup(arrSections[s], arrKeys[k], strValue);
                    str += std::string(arrSections[s]) + "." + (LPCSTR)arrKeys[k] + "=" + (LPCSTR)strValue + "|";
                }
            }
        });
        return str;
    };
    EXPECT_EQ("a.x=1|b.y=2|", Walk());
    {
        CProfileBatch batch;
        pFile->WriteString("b", "z", "3");
        EXPECT_EQ("a.x=1|b.y=2|b.z=3|", Walk());
    }
    Write("walk.ini", "[c]\r\nw=longer than before\r\n");
    EXPECT_EQ("c.w=longer than before|", Walk());
    ASSERT_TRUE(::DeleteFileA(strPath.c_str()));
    EXPECT_EQ("", Walk());
}
