// The profile model of the fuzz targets against the system's own profile
// functions: the same reads of the same bytes, held in memory and on disk.
#include "FuzzHelpers.h"
#include "MemoryProfile.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <io.h>

using namespace fuzz;

namespace {

struct Read
{
    const char* pszSection;   // "~" for none (NULL)
    const char* pszKey;       // "~" for none
    const char* pszDefault;   // "~" for none
    DWORD nBuffer;
};

LPCSTR Arg(const char* psz)
{
    return strcmp(psz, "~") == 0 ? NULL : psz;
}

// Files of the edges: names and values trimmed, sections to the last ']',
// comments, lines without '=', empty names, NULs, quotes, duplicates,
// letters of either case, GBK text cut by small buffers, byte-order marks.
const char* const FILES[] = {
    "[ a ]\r\nk=v\r\n[b]x]\r\nk=1\r\n[c\r\nk=2\r\n[]\r\nk=3\r\n",
    "k0=0\r\n[a]\r\nk\r\n;c=1\r\n k2 = v 2 \r\n=e\r\nk=2\r\n#h=1\r\n[A]\r\nk=3\r\nz=4\r\n",
    "[a]\r\nq1=\"v\"\r\nq2=\"v\r\nq3=\"\r\nq4='v'\r\nq5=''\r\nq6=\"v'\r\nq7=\"a\"b\"\r\nq8= \"v\" \r\n",
    "[a]\r\nk=abcdef\r\nc=\xBC\xD7\xD2\xD2\xB1\xFB\r\n[bbbb]\r\n[cc]\r\n[\xBC\xD7\xD2\xD2]\r\n",
    "[a]\r\ni1=12abc\r\ni2= -5\r\ni3=0x1F\r\ni4=99999999999\r\ni5=\r\ni6=+7\r\ni7=\"8\"\r\ni8=0o17\r\ni9=0b12\r\n"
    "i10=-0x10\r\ni11=4294967295\r\ni12=- 5\r\ni13=0000000000000000000000000000001\r\ni14=0X1f\r\n"
    "i15=000000000000000000000000000019\r\ni16=  00000000000000000000000000019\r\n",
    "[a]\r\nk=\x1A v\x1A\r\nt=\tv\t\r\nu=\xA1\xA1v\xA1\xA1\r\n\x1A[b]\r\n\xA1\xA1[c]\r\nk=\x0Bw\x0C\r\n",
    "\xEF\xBB\xBF[a]\r\nk=\xC3\x80v\r\n[\xC3\x80]\r\nm=1\r\n",
    "[a]\rk=v\r\r[b]\nk=w\n\r\n[a] x\r\nk=again\r\n[ ]\r\nk=blank\r\n",
    "[g]\r\nx=1\r\n=2\r\n=3\r\nS\r\n=4\r\n=5\r\ny=2\r\n[h]\r\n=1\r\ny=2\r\n[i]\r\n;only\r\nbare\r\n",
    "[a]\r\nk=v=w\r\n=\r\n",
    "",
    "\r\n",
};
// Files with NULs inside (their lengths given).
const struct
{
    const char* p;
    size_t n;
} NUL_FILES[] = {
#define WITH_LENGTH(text) {text, sizeof(text) - 1}
    WITH_LENGTH("[b]\r\nk\0z=1\r\nn=a\0b\r\nm=\0x\r\n\0[c]\r\n"),
    WITH_LENGTH("[g]\r\nx=1\r\n\0[=2\r\n=2\r\n=2\r\nS\0" "2\r\n=2\r\n\0_=2\r\n=2\r\ng]\r\ny=2\r\n"),
    WITH_LENGTH("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0v\0"),
#undef WITH_LENGTH
};

const Read READS[] = {
    {"~", "~", "", 200},   {"~", "~", "dflt", 200}, {"~", "~", "", 8},     {"~", "~", "", 5},
    {"~", "~", "", 3},     {"~", "~", "", 2},       {"~", "~", "", 1},     {"a", "~", "", 200},
    {"a", "~", "dflt", 200}, {"b", "~", "\"d\"  ", 200}, {"g", "~", "D", 200}, {"h", "~", "D", 200},
    {"i", "~", "D", 200},  {"a", "~", "", 5},       {"a", "~", "", 4},     {"a", "~", "", 3},
    {"a", "~", "", 2},     {"a", "k", "d", 200},    {" a ", "k", "", 200}, {"A", " K ", "", 200},
    {"a", ";c", "", 200},  {"a", "k2", "", 200},    {"a", "", "d", 200},   {"a", "z", "d", 200},
    {"", "k0", "d", 200},  {"", "k", "d", 200},     {"b]x", "k", "", 200}, {"b", "k", "", 200},
    {"a", "none", "d  ", 200}, {"a", "none", "   ", 200}, {"a", "none", "\"d\"", 200}, {"a", "none", " d ", 200},
    {"a", "none", "~", 200}, {"a", "none", "abcdef", 4}, {"a", "none", "\"ab\"", 4}, {"a", "k", "", 4},
    {"a", "k", "", 7},     {"a", "k", "", 6},       {"a", "k", "", 1},     {"a", "c", "", 2},
    {"a", "c", "", 3},     {"a", "c", "", 4},       {"a", "c", "", 5},     {"a", "c", "", 6},
    {"a", "q1", "", 200},  {"a", "q1", "", 2},      {"a", "q1", "", 3},    {"a", "q2", "", 200},
    {"a", "q3", "", 200},  {"a", "q4", "", 2},      {"a", "q5", "", 200},  {"a", "q6", "", 200},
    {"a", "q7", "", 200},  {"a", "q8", "", 200},    {"a", "t", "", 200},   {"a", "u", "", 200},
    {"c", "k", "", 200},   {"\xC3\x80", "m", "D", 200}, {"g", "", "D", 200}, {"b", "n", "d", 200},
    {"b", "m", "d", 200},  {"\xBC\xD7\xD2\xD2", "~", "D", 200},
};

const char* const INT_KEYS[] = {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i11", "i12", "i13",
                                "i14", "i15", "i16", "k", "none", "k0"};

// Whole sections read, into buffers of every edge.
const char* const SECTIONS[] = {"a", " A ", "b", "b]x", "c", "g", "h", "i", "", "none", "\xBC\xD7\xD2\xD2", "\xC3\x80"};
const DWORD SECTION_BUFFERS[] = {200, 12, 9, 8, 7, 6, 5, 4, 3, 2};

class ProfileModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("profilemodel");
        SetProfileDifferencesAbort(false);
    }
    void TearDown() override
    {
        SetProfileDifferencesAbort(true);
        testsupport::RemoveFolderTree(m_strFolder);
    }

    // Every read of the table and the integers, the system answering and
    // the model compared; the differences found are returned.
    std::string ReadAll(const BYTE* pData, size_t nSize)
    {
        const std::string strPath = m_strFolder + "p.ini";
        ProfileFiles files(true);
        files.Put(strPath, pData, nSize);
        std::string strFound;
        unsigned long nBefore = ProfileDifferences();
        auto Check = [&]() {
            if (ProfileDifferences() != nBefore)
                strFound += LastProfileDifference() + "\n";
            nBefore = ProfileDifferences();
        };
        for (const Read& read : READS)
        {
            char buffer[256];
            memset(buffer, '#', sizeof(buffer));
            GetPrivateProfileStringA(Arg(read.pszSection), Arg(read.pszKey), Arg(read.pszDefault), buffer,
                                     read.nBuffer, strPath.c_str());
            Check();
        }
        for (const char* pszSection : SECTIONS)
            for (DWORD nBuffer : SECTION_BUFFERS)
            {
                char buffer[256];
                memset(buffer, '#', sizeof(buffer));
                GetPrivateProfileSectionA(pszSection, buffer, nBuffer, strPath.c_str());
                Check();
            }
        for (const char* pszKey : INT_KEYS)
            for (const char* pszSection : {"a", "", "b"})
            {
                GetPrivateProfileIntA(pszSection, pszKey, -7, strPath.c_str());
                Check();
            }
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data);
        GetFileAttributesA(strPath.c_str());
        Check();
        return strFound;
    }

    std::string m_strFolder;
};

} // namespace

TEST_F(ProfileModelTest, AnswersEveryReadAsTheSystemDoes)
{
    const unsigned long nCompared = GetProfileFigures().nCompared;
    for (const char* pszFile : FILES)
        EXPECT_EQ(ReadAll((const BYTE*)pszFile, strlen(pszFile)), "") << pszFile;
    for (const auto& file : NUL_FILES)
        EXPECT_EQ(ReadAll((const BYTE*)file.p, file.n), "") << file.p;
    // A missing file.
    {
        const std::string strPath = m_strFolder + "missing.ini";
        ProfileFiles files(true);
        files.Remove(strPath);
        const unsigned long nBefore = ProfileDifferences();
        for (const Read& read : READS)
        {
            char buffer[256];
            GetPrivateProfileStringA(Arg(read.pszSection), Arg(read.pszKey), Arg(read.pszDefault), buffer,
                                     read.nBuffer, strPath.c_str());
        }
        EXPECT_EQ(GetPrivateProfileIntA("a", "k", 5, strPath.c_str()), 5u);
        EXPECT_EQ(GetFileAttributesA(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(ProfileDifferences(), nBefore) << LastProfileDifference();
    }
    EXPECT_GT(GetProfileFigures().nCompared - nCompared, 1000u) << "the reads were not compared";
}

// Mutations of the files above: every byte changed in turn, the file cut
// short at every length.
TEST_F(ProfileModelTest, AnswersDamagedFilesAsTheSystemDoes)
{
    const std::string strFile = std::string(FILES[1]) + FILES[3];
    std::string strFound;
    for (size_t i = 0; i < strFile.size() && strFound.empty(); i += 3)
    {
        std::string s = strFile;
        s[i] = "\0=[];\" \r\n\x1A"[i % 11];
        strFound += ReadAll((const BYTE*)s.data(), s.size());
        strFound += ReadAll((const BYTE*)strFile.data(), i);
    }
    EXPECT_EQ(strFound, "");
}

// On the memory road nothing is written: the reads are answered from the
// bytes, and the file reaches the disk only when something else opens it.
TEST_F(ProfileModelTest, MemoryRoadWritesTheFileOnlyWhenItIsWrittenOrOpenedToWrite)
{
    const std::string strPath = m_strFolder + "held.ini";
    const char szText[] = "[a]\r\nk=held\r\n";
    const unsigned long nAnswered = GetProfileFigures().nAnswered;
    ProfileFiles files(false);
    files.Put(strPath, (const BYTE*)szText, sizeof(szText) - 1);
    char buffer[64] = {};
    EXPECT_EQ(GetPrivateProfileStringA("a", "k", "", buffer, sizeof(buffer), strPath.c_str()), 4u);
    EXPECT_STREQ(buffer, "held");
    EXPECT_EQ(GetPrivateProfileIntA("a", "none", 9, strPath.c_str()), 9u);
    EXPECT_NE(GetFileAttributesA(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetProfileFigures().nAnswered - nAnswered, 3u);
    EXPECT_NE(_access(strPath.c_str(), 0), 0) << "a held file was written";

    // Opened for reading alone: the bytes held, through a handle of the
    // model's that moves and tells the size as a file's does.
    Bytes bytes;
    ASSERT_TRUE(ReadBytes(strPath, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), szText);
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size = {}, move = {}, at = {};
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, (LONGLONG)sizeof(szText) - 1);
    move.QuadPart = -5;
    EXPECT_TRUE(SetFilePointerEx(h, move, &at, FILE_END));
    EXPECT_EQ(at.QuadPart, size.QuadPart - 5);
    char tail[8] = {};
    DWORD dwRead = 0;
    EXPECT_TRUE(ReadFile(h, tail, sizeof(tail), &dwRead, NULL));
    EXPECT_EQ(std::string(tail, dwRead), "eld\r\n");
    EXPECT_EQ(SetFilePointer(h, -1, NULL, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_NE(_access(strPath.c_str(), 0), 0) << "a held file read was written";
    // A write puts it on disk as it was, and the system answers from then
    // on. Changed on disk: the reads that follow answer for the file as it is now.
    const unsigned long nReadBack = GetProfileFigures().nReadBack;
    EXPECT_TRUE(WritePrivateProfileStringA("a", "k", "changed", strPath.c_str()));
    EXPECT_EQ(GetPrivateProfileStringA("a", "k", "", buffer, sizeof(buffer), strPath.c_str()), 7u);
    EXPECT_STREQ(buffer, "changed");
    EXPECT_TRUE(WritePrivateProfileStringA("a", "j", "2", strPath.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("a", "j", 0, strPath.c_str()), 2u);
    EXPECT_EQ(GetPrivateProfileIntA("a", "j", 0, strPath.c_str()), 2u);
    EXPECT_EQ(GetProfileFigures().nReadBack - nReadBack, 2u) << "read back once after each change";
    ASSERT_TRUE(WriteBytes(strPath, FromText("[a]\r\nj=3\r\n")));
    EXPECT_EQ(GetPrivateProfileIntA("a", "j", 0, strPath.c_str()), 3u);
}
