// The chat client loader with the rerid.dll stand-in beside the test: the
// account and HTTP proxy of the quote site reach VqAutoLoggin (the password
// only as its length in the record), an empty password opens the
// registration dialog, and a DLL without VqUnRegister leaves nothing
// loaded.
#include <gtest/gtest.h>
#include "market/ChatClientDll.h"
#include "market/CommSiteConfig.h"
#include "market/CommPaths.h"
#include "support/TestFiles.h"
#include <string>

using namespace testsupport;

namespace {

class ChatClient : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = MakeTempFolder("chat");
        m_strIni = m_strFolder + "Communication.ini";
        m_strRecord = m_strFolder + "record.txt";
        SetCommIniPath(m_strIni.c_str());
        ::SetEnvironmentVariableA("TORQU_RERID_RECORD", m_strRecord.c_str());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA("TORQU_RERID_RECORD", NULL);
        RemoveFolderTree(m_strFolder);
    }
    void SaveLogin(const char* pszUser, const char* pszPassword)
    {
        CCommSiteConfig config;
        SiteUserLogin login;
        login.strUserId = pszUser;
        login.strPassword = pszPassword;
        login.nSavePassword = 1;
        ASSERT_TRUE(config.WriteUserLogin(QUOTE_SITE_SECTION, login, -1));
    }
    std::string m_strFolder;
    std::string m_strIni;
    std::string m_strRecord;
};

} // namespace

TEST_F(ChatClient, LogsInThroughTheSitesHttpProxy)
{
    SaveLogin("trader", "secret7");
    CCommSiteConfig config;
    config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_UseProxy", "1");
    config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyAddr", "10.1.1.1");
    config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyPort", "8080");
    config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyType", "1");
    config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyUser", "pu");
    {
        CChatClientDll chat;
        ASSERT_EQ(1, chat.Load());
        EXPECT_EQ(1, chat.Load());
        EXPECT_EQ(1, chat.Run());
        EXPECT_TRUE(chat.GetErrorText().IsEmpty());
    }
    // The password went as text of 7 characters; the kind of an HTTP proxy
    // is 3 and the port "8080"; leaving unregisters.
    EXPECT_EQ("VqAutoLoggin|trader|7|3|10.1.1.1|8080|pu|0\r\nVqChannalRoom|1\r\nVqUnRegister\r\n",
              ReadWholeFile(m_strRecord));
}

TEST_F(ChatClient, AnEmptyPasswordOpensTheRegistrationDialog)
{
    SaveLogin("trader", "");
    CChatClientDll chat;
    ASSERT_EQ(1, chat.Load());
    EXPECT_EQ(1, chat.Run());
    EXPECT_EQ("VqRegisterDialog\r\nVqChannalRoom|1\r\n", ReadWholeFile(m_strRecord));
}

TEST_F(ChatClient, ProxyKindsByType)
{
    struct Case
    {
        int nRead;
        int nType;
        int nKind;
    };
    const Case aCases[] = { { 0, 1, 0 }, { 1, 0, 1 }, { 1, 1, 3 }, { 1, 2, 2 }, { 1, 7, 2 } };
    for (const Case& c : aCases)
        EXPECT_EQ(c.nKind, CChatClientDll::ProxyKindOf(c.nRead, c.nType)) << c.nRead << " " << c.nType;
}

TEST_F(ChatClient, AVersionWithoutVqUnRegisterLeavesNothingLoaded)
{
    const std::string strDll = ModuleFolder() + "rerid.dll";
    const std::string strKept = m_strFolder + "rerid.kept";
    ASSERT_TRUE(::CopyFileA(strDll.c_str(), strKept.c_str(), FALSE));
    // The file beside the test is a link to the build's: replaced, not
    // written through.
    ASSERT_TRUE(::DeleteFileA(strDll.c_str()));
    ASSERT_TRUE(::CopyFileA((ModuleFolder() + "reridNoUnregister.dll").c_str(), strDll.c_str(), FALSE));
    {
        CChatClientDll chat;
        EXPECT_EQ(0, chat.Load());
        EXPECT_STREQ(CHAT_MISMATCH_TEXT, chat.GetErrorText());
        EXPECT_FALSE(chat.IsLoaded());
        EXPECT_EQ(0, chat.Run());
        EXPECT_TRUE(::GetModuleHandleA(strDll.c_str()) == NULL);
    }
    ASSERT_TRUE(::DeleteFileA(strDll.c_str()));
    ASSERT_TRUE(::CopyFileA(strKept.c_str(), strDll.c_str(), FALSE));
    // No file at all: the load failure's text.
    ::SetEnvironmentVariableA("TORQU_RERID_RECORD", NULL);
    EXPECT_EQ("", ReadWholeFile(m_strRecord));
}
