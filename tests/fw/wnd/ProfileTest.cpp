// Profile settings in a private ini file (never the registry).
#include "WndTestApp.h"
#include "fw/ProfileBatch.h"
#include "fw/ProfileFile.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test points the shared application object at its own ini file in a temporary folder, writes
// through the profile calls, and reads back both through them and straight from the file, so a
// write and a read that are wrong in the same way cannot agree unnoticed. SetUp borrows the
// application's two profile pointers and TearDown gives them back. The command-line test at the
// end works on local objects and needs no fixture.
class Profile : public testing::Test
{
protected:
    void SetUp() override
    {
        char szDir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szDir);
        // GetTempPathA ends its result with a backslash, so none is added; the process id keeps
        // two runs at the same time apart.
        m_strDir.Format("%storqu_wnd_%lu", szDir, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_strDir, NULL);
        // The name outside ASCII takes every test here through such a path.
        m_strIni = m_strDir + "\\设置.ini";
        ::DeleteFileA(m_strIni);

        m_pszOldProfile = TestApp().m_pszProfileName;
        m_pszOldKey = TestApp().m_pszRegistryKey;
        // A heap copy, because TearDown releases it with free().
        TestApp().m_pszProfileName = _strdup(m_strIni);
        // Without a registry key the profile calls use the ini file.
        TestApp().m_pszRegistryKey = NULL;
    }
    void TearDown() override
    {
        // Frees the copy before the old pointer returns; the other way round, the application's
        // own string would be freed.
        free((void*)TestApp().m_pszProfileName);
        TestApp().m_pszProfileName = m_pszOldProfile;
        TestApp().m_pszRegistryKey = m_pszOldKey;
        ::DeleteFileA(m_strIni);
        ::RemoveDirectoryA(m_strDir);
    }
    CString RawValue(LPCSTR lpszSection, LPCSTR lpszEntry)
    {
        char sz[1024];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, "<none>", sz, sizeof(sz), m_strIni);
        return sz;
    }

    CString m_strDir;
    CString m_strIni;
    LPCTSTR m_pszOldProfile = NULL;
    LPCTSTR m_pszOldKey = NULL;
};

TEST_F(Profile, StringsAndIntsRoundTrip)
{
    CWinApp& app = TestApp();
    EXPECT_STREQ(app.GetProfileString("系统", "页面", "缺省"), "缺省");
    EXPECT_EQ(app.GetProfileInt("System", "Count", -5), (UINT)-5);

    EXPECT_TRUE(app.WriteProfileString("系统", "页面", "动态显示牌"));
    EXPECT_TRUE(app.WriteProfileInt("System", "Count", -123));
    EXPECT_TRUE(app.WriteProfileInt("System", "Big", 2000000000));
    EXPECT_STREQ(app.GetProfileString("系统", "页面"), "动态显示牌");
    EXPECT_EQ((int)app.GetProfileInt("System", "Count", 0), -123);
    EXPECT_EQ(app.GetProfileInt("System", "Big", 0), 2000000000u);
    // The number is stored as signed text, not as the unsigned 4294967173.
    EXPECT_STREQ(RawValue("System", "Count"), "-123");
    EXPECT_STREQ(RawValue("系统", "页面"), "动态显示牌");

    // NULL value removes the entry, NULL entry the section
    EXPECT_TRUE(app.WriteProfileString("System", "Count", NULL));
    EXPECT_STREQ(RawValue("System", "Count"), "<none>");
    // Removing one entry must leave its neighbour in the section.
    EXPECT_STREQ(RawValue("System", "Big"), "2000000000");
    EXPECT_TRUE(app.WriteProfileString("System", NULL, NULL));
    EXPECT_STREQ(RawValue("System", "Big"), "<none>");
}

TEST_F(Profile, LongStringsAreNotCut)
{
    // 6003 characters with the tail, too long for RawValue, so only the application reads it back;
    // the distinct tail shows that the end survived.
    std::string strLong(6000, 'x');
    strLong += "end";
    EXPECT_TRUE(TestApp().WriteProfileString("Data", "Long", strLong.c_str()));
    EXPECT_STREQ(TestApp().GetProfileString("Data", "Long"), strLong.c_str());
}

TEST_F(Profile, BinaryIsStoredAsLetters)
{
    // A nibble n becomes the letter 'A' + n: 0x12 gives C (2) then B (1), 0xAB gives L (11) then K
    // (10). The zero byte in the middle must not end the data.
    BYTE data[] = { 0x12, 0xAB, 0x00, 0xFF };
    EXPECT_TRUE(TestApp().WriteProfileBinary("Data", "Blob", data, sizeof(data)));
    // two letters per byte, low nibble first
    EXPECT_STREQ(RawValue("Data", "Blob"), "CBLKAAPP");

    BYTE* pRead = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(TestApp().GetProfileBinary("Data", "Blob", &pRead, &nBytes));
    ASSERT_EQ(nBytes, sizeof(data));
    EXPECT_EQ(memcmp(pRead, data, sizeof(data)), 0);
    // The call allocated the array, and the caller owns it.
    delete[] pRead;

    // pRead still holds the freed address here, so the checks below prove that a failed read
    // resets both outputs.
    EXPECT_FALSE(TestApp().GetProfileBinary("Data", "Missing", &pRead, &nBytes));
    EXPECT_EQ(pRead, (BYTE*)NULL);
    EXPECT_EQ(nBytes, 0u);
}

TEST_F(Profile, DamagedBinaryIsRejected)
{
    // In turn: an odd number of letters, a letter beyond P (15), lower case, and blanks.
    const char* bad[] = { "ABC", "AZ", "ab", "A B " };
    for (const char* p : bad)
    {
        SCOPED_TRACE(p);
        ::WritePrivateProfileStringA("Data", "Bad", p, m_strIni);
        BYTE* pRead = NULL;
        UINT nBytes = 1;
        EXPECT_FALSE(TestApp().GetProfileBinary("Data", "Bad", &pRead, &nBytes));
        EXPECT_EQ(pRead, (BYTE*)NULL);
    }
}

TEST_F(Profile, IniNeverTouchesTheRegistry)
{
    CString strKey;
    // A key left from an earlier run would look like one made by the writes below, so it is
    // deleted first.
    strKey.Format("Software\\%s", TestApp().m_pszAppName);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, strKey);
    TestApp().WriteProfileInt("Reg", "Value", 1);
    TestApp().WriteProfileString("Reg", "Text", "x");
    BYTE b = 1;
    TestApp().WriteProfileBinary("Reg", "Bin", &b, 1);
    HKEY hKey = NULL;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey), ERROR_SUCCESS);
    EXPECT_EQ(TestApp().GetAppRegistryKey(), (HKEY)NULL);
    EXPECT_STREQ(RawValue("Reg", "Text"), "x");
}

// The profile calls go through the file's one object: what another user of
// the object writes they read, and a batch of them replaces the file once.
TEST_F(Profile, CallsShareTheFilesOneObject)
{
    CProfileFile::FromPath(m_strIni)->WriteString("Data", "Other", "x");
    EXPECT_STREQ(TestApp().GetProfileString("Data", "Other"), "x");
    {
        // Until the batch's scope ends, the application reads the new value while the file on disk
        // still lacks it.
        CProfileBatch batch;
        EXPECT_TRUE(TestApp().WriteProfileInt("Data", "A", 1));
        EXPECT_TRUE(TestApp().WriteProfileString("Data", "B", "2"));
        EXPECT_EQ(TestApp().GetProfileInt("Data", "A", 0), 1u);
        EXPECT_STREQ(RawValue("Data", "A"), "<none>");
    }
    EXPECT_STREQ(RawValue("Data", "A"), "1");
    EXPECT_STREQ(RawValue("Data", "B"), "2");
}

TEST(CommandLine, ParsesFileAndSwitches)
{
    CCommandLineInfo info;
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    info.ParseParam("p", TRUE, FALSE);
    // A file name after the print switch keeps FilePrint; without a switch, as below, it turns
    // FileNew into FileOpen.
    info.ParseParam("文件.qte", FALSE, TRUE);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrint);
    EXPECT_STREQ(info.m_strFileName, "文件.qte");

    CCommandLineInfo open;
    open.ParseParam("a.qte", FALSE, TRUE);
    EXPECT_EQ(open.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_TRUE(open.m_bShowSplash);

    CCommandLineInfo embed;
    embed.ParseParam("Embedding", TRUE, TRUE);
    EXPECT_TRUE(embed.m_bRunEmbedded);
    EXPECT_FALSE(embed.m_bShowSplash);
}

} // namespace
