// The container login window driven by the RirIzerer.dll stand-in under the
// display, on links of its own to the test quote server: the container's
// codes start the logins, create the links, exchange the server lists and
// disconnect; the server answers the checksum request (20094), pushes the
// authentication answer (3332) and reports unverified logins in its login
// answer. What the window tells the container is read from the stand-in's
// record, what it shows through its text hook.
#include "market/LinkTestSupport.h"
#include "features/dormant/AuthAnswer.h"
#include "features/dormant/ContainerServerList.h"
#include "features/dormant/QAJHqjymessage.h"
#include "features/download/DataToSrv.h"
#include "features/account/ZiXunUserGrade.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "support/TestFiles.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "toolbars/RirIzererDll.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

using namespace linktest;

namespace {

const UINT WM_SEND_TO_TARGET = WM_APP + 3;
const UINT WM_SET_TARGET = WM_APP + 4;

// The window's hooks are plain function pointers without a context argument, so what they record
// has to live at namespace scope. SetUp empties both lists for each test.
std::vector<std::string> s_texts;
std::vector<std::string> s_questions;
// The answer RecordQuestion gives to every question. It stands at No unless a test sets it before
// the question comes.
int s_nQuestionAnswer = IDNO;

void RecordText(CWnd*, const CString& strText)
{
    s_texts.push_back((LPCSTR)strText);
}

int RecordQuestion(const CString& strText)
{
    s_questions.push_back((LPCSTR)strText);
    return s_nQuestionAnswer;
}

bool HasText(const std::string& strText)
{
    // Compares whole texts, so a text with extra line ends or a trailing reason does not count.
    // Tests that know only the beginning use find() == 0 instead.
    for (const std::string& s : s_texts)
        if (s == strText)
            return true;
    return false;
}

// A login record of codes 36 and 48.
std::vector<BYTE> LoginRecordOf(int nCode, const char* pszDepart, const char* pszUser, const char* pszPassword)
{
    // Zero-filled, so bytes 4 to 7 stay 0 and short texts are terminated by the bytes after them.
    std::vector<BYTE> record(QAJHqjymessage::LOGIN_PAYLOAD_END, 0);
    memcpy(record.data(), &nCode, 4);
    // The fields lie back to back: department at 8 to 17, user at 18 to 37, password at 38 to 57.
    // strncpy stops at the field's width, so a text that fills its field has no terminator and
    // cannot spill into the next one.
    strncpy((char*)record.data() + 8, pszDepart, 10);
    strncpy((char*)record.data() + 18, pszUser, 20);
    strncpy((char*)record.data() + 38, pszPassword, 20);
    return record;
}

std::vector<BYTE> ShortRecord(int nCode, int nValue = 0)
{
    // Nine bytes: the code at 0, the value at 4 and one zero byte at the end.
    std::vector<BYTE> record(9, 0);
    memcpy(record.data(), &nCode, 4);
    memcpy(record.data() + 4, &nValue, 4);
    return record;
}

// One trading server as it is packed into 261 bytes: name at 0, address at 128, port at 256 and
// flag at 260. Name and address must be shorter than 128 bytes, since strcpy writes them without a
// check.
struct TradingEntry
{
    const char* pszName;
    const char* pszAddress;
    int nPort;
    BYTE cFlag;
};

// One proxy as it is packed into 390 bytes: name at 0, type at 128, address at 129, port at 257,
// user at 261, password at 325 and list at 389. User and password have 64 bytes each, terminator
// included.
struct ProxyEntry
{
    const char* pszName;
    BYTE cType;
    const char* pszAddress;
    int nPort;
    const char* pszUser;
    const char* pszPassword;
    BYTE cList;
};

// A ContainerServerList record (code 32).
std::vector<BYTE> ServerListRecord(const std::vector<TradingEntry>& trading, const std::vector<ProxyEntry>& proxies,
                                   int nInUse, int nSiteValue = 5)
{
    const int nT = (int)trading.size(), nP = (int)proxies.size();
    // 16 bytes of header, 261 for each trading server, 8 for the proxy header, 390 for each proxy
    // and 3 zero bytes at the end. Two servers and one proxy make 27 + 522 + 390 = 939 bytes.
    std::vector<BYTE> record(27 + 261 * nT + 390 * nP, 0);
    BYTE* p = record.data();
    // The length field holds one less than the record's size, 938 in the example of 939 bytes.
    const int nCode = 32, nLength = (int)record.size() - 1;
    memcpy(p, &nCode, 4);
    memcpy(p + 4, &nLength, 4);
    memcpy(p + 8, &nT, 4);
    memcpy(p + 12, &nSiteValue, 4);
    for (int i = 0; i < nT; i++)
    {
        BYTE* e = p + 16 + 261 * i;
        strcpy((char*)e, trading[i].pszName);
        strcpy((char*)e + 128, trading[i].pszAddress);
        // Entries of 261 bytes leave the numbers unaligned: entry 1 starts at 277 and its port at
        // 533. They are therefore copied bytewise and not written through an int pointer.
        memcpy(e + 256, &trading[i].nPort, 4);
        e[260] = trading[i].cFlag;
    }
    // The proxy part has no fixed place, it follows the last trading server: at 16 when there is
    // none, at 538 after two.
    BYTE* q = p + 16 + 261 * nT;
    memcpy(q, &nP, 4);
    // The index of the proxy in use; -1 stands for none.
    memcpy(q + 4, &nInUse, 4);
    for (int i = 0; i < nP; i++)
    {
        BYTE* e = q + 8 + 390 * i;
        strcpy((char*)e, proxies[i].pszName);
        e[128] = proxies[i].cType;
        strcpy((char*)e + 129, proxies[i].pszAddress);
        memcpy(e + 257, &proxies[i].nPort, 4);
        strcpy((char*)e + 261, proxies[i].pszUser);
        strcpy((char*)e + 325, proxies[i].pszPassword);
        e[389] = proxies[i].cList;
    }
    return record;
}

std::string FileText(const std::string& strPath)
{
    // Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that
    // does not exist gives an empty text, not an error, and so a record not yet written counts as
    // having no lines.
    std::ifstream file(strPath.c_str(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
    {
        // The file was read in binary mode, so the carriage returns are still there and would
        // spoil the comparison of whole lines.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(strLine);
    }
    return lines;
}

// Each test gets its own quote server, settings, temporary folder and container window. The login
// globals, the user information and the cache folder outlive a test, so SetUp puts them back to a
// known state first.
class ContainerLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        // A fatal failure here skips the test body, but TearDown still runs. It must therefore
        // cope with a window that was never created.
        ASSERT_TRUE(m_server.Start(strError)) << strError;
        m_strFolder = testsupport::MakeTempFolder("containerlogin");
        m_strRecord = m_strFolder + "container.txt";
        // Set before the window is created, so the path is there from the container's first action
        // on.
        SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", m_strRecord.c_str());
        // Every link kind is switched on: the window chooses its kinds.
        for (const char* lpszKind : { "资讯", "期货", "外汇", "港股", "外盘" })
            WritePrivateProfileStringA(COMM_SWITCH_SECTION, lpszKind, "1", m_settings.m_strOptions.c_str());
        // The port is kept because the server list answered later names this same site, and a test
        // compares the two.
        m_nPort = m_server.OpenSite("quote");
        // The configured account differs from the "tester" account the container sends, so a test
        // can tell which of them a link or a record uses.
        m_settings.AddServer("行情P", m_nPort, "operator", "opsecret");
        m_settings.SetSite("行情P", FALSE);
        // The cache lies in the application's folder and not in the temporary one. Files left by
        // an aborted run would otherwise look like a cached list of this test.
        testsupport::RemoveFolderTree(std::string(GetAppDir()) + "CommConnInfo");
        // -2 is neither the 0 that a refresh login sets nor the 1 of an account login, so a test
        // sees that the mode was really written.
        g_nContainerLoginMode = -2;
        g_nLoginWithoutPassword = 0;
        g_nLoginVerifyPending = 0;
        s_texts.clear();
        s_questions.clear();
        s_nQuestionAnswer = IDNO;
        // The hooks are installed before the window exists, so a text shown during its creation is
        // recorded too.
        QAJHqjymessage::s_pfnShowText = &RecordText;
        QAJHqjymessage::s_pfnAskQuestion = &RecordQuestion;
        // The user information is one object for the whole process. Without the reset, the rights
        // and numbers of an earlier authentication answer would still be in it.
        CUserServiceInfo* pInfo = GetUserServiceInfo();
        pInfo->FreeItems();
        pInfo->Reset();
        pInfo->m_strUserNo.Empty();
        pInfo->m_strRankNo.Empty();
        m_pWindow = new QAJHqjymessage(NULL);
        ASSERT_TRUE(m_pWindow->Create(NULL));
        // The handle is kept beside the pointer, so TearDown can ask whether the window still
        // exists without touching the object.
        m_hWindow = m_pWindow->GetSafeHwnd();
        // Creating the window also creates the container, so its handle can be read only now.
        m_hContainer = GetRirIzererDll()->m_hContainer;
        ASSERT_TRUE(m_hContainer != NULL && IsWindow(m_hContainer));
        // Tells the container where to pass the records that Send hands it; this must come before
        // the first Send.
        SendMessageA(m_hContainer, WM_SET_TARGET, (WPARAM)m_hWindow, 0);
    }
    void TearDown() override
    {
        // Skips a window that SetUp never got to create or that the test has already destroyed.
        if (IsWindow(m_hWindow))
            DestroyWindow(m_hWindow);
        // Runs what the window's end has left in the queue while the folders and the record file
        // are still there.
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", NULL);
        g_nContainerLoginMode = -2;
        testsupport::RemoveFolderTree(std::string(GetAppDir()) + "CommConnInfo");
        testsupport::RemoveFolderTree(m_strFolder);
    }

    // The container sends the record to the window.
    void Send(const std::vector<BYTE>& record)
    {
        // SendMessage returns only after the container has handled the message, so the bytes need
        // to live no longer than this call.
        SendMessageA(m_hContainer, WM_SEND_TO_TARGET, record.size(), (LPARAM)record.data());
    }
    // Reads the file anew on each call, so a condition inside PumpUntil sees lines written while
    // it waits.
    std::vector<std::string> Record() { return Lines(FileText(m_strRecord)); }
    int CountRecord(const std::string& strLine)
    {
        int n = 0;
        for (const std::string& s : Record())
            n += s == strLine ? 1 : 0;
        return n;
    }
    int CountRecordPrefix(const std::string& strPrefix)
    {
        int n = 0;
        // A line shorter than the prefix simply compares unequal; position 0 is valid even for an
        // empty line, so compare cannot throw.
        for (const std::string& s : Record())
            n += s.compare(0, strPrefix.size(), strPrefix) == 0 ? 1 : 0;
        return n;
    }
    std::string CommIni() const { return m_settings.m_strCommIni; }
    // The folder is that of the user "tester", so tests that look into the cache must log in under
    // this name.
    std::string CacheFolder() const { return std::string(GetAppDir()) + "CommConnInfo\\tester\\"; }
    bool LoggedIn(int nCount = 1) { return m_server.CountLog("login-ok") >= nCount; }
    std::string Value(const char* pszSection, const char* pszKey, const std::string& strFile)
    {
        // The default is empty, so a missing key and a key without a value give the same result.
        return (LPCSTR)GetIniString(pszSection, pszKey, "", strFile.c_str());
    }
    bool HasSection(const char* pszSection, const std::string& strFile)
    {
        CStringArray arrNames;
        // With NULL in place of a section, the list is filled with the names of the sections
        // themselves.
        ReadIniSectionKeys(NULL, arrNames, strFile.c_str());
        for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
            if (arrNames[i] == pszSection)
                return true;
        return false;
    }
    // A refresh login without a password that has had its server list.
    void RefreshLogin(int nServerListsBefore = 0)
    {
        // Registers the user without a password, to match the empty one in the record below.
        m_server.Command("USER tester");
        Send(LoginRecordOf(QAJHqjymessage::CODE_REFRESH_LOGIN, "10000", "tester", ""));
        // The caller passes how many requests the server has already logged. A second login with
        // the default 0 would be satisfied at once by the first login's entry; with 1 it waits for
        // a new one.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_server.CountLog("server-list") > nServerListsBefore; },
                                           "the checksum request"));
        // The request in the server's log says only that the question arrived. The refresh login
        // goes inactive once the answer has been worked through, and only then are the files ready
        // to be compared.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pWindow->IsRefreshLoginActive(); }, "the server list"));
    }

    QuoteServer m_server;
    LinkSettings m_settings;
    int m_nPort = 0;
    std::string m_strFolder;
    std::string m_strRecord;
    QAJHqjymessage* m_pWindow = NULL;
    HWND m_hWindow = NULL;
    HWND m_hContainer = NULL;
};

TEST_F(ContainerLogin, CodeThirtyFourCreatesTheSixLinks)
{
    Send(ShortRecord(QAJHqjymessage::CODE_CREATE_LINKS));
    CCommDataManager& comm = m_pWindow->GetCommManager();
    EXPECT_EQ(6, comm.GetEntryCount());
    EXPECT_EQ(0, comm.m_bAutoStart);
    // The count alone would not show which kinds were made; the loop pins them to 1 to 6.
    for (int nKind = 1; nKind <= 6; nKind++)
        EXPECT_TRUE(comm.GetEntry(nKind) != NULL) << nKind;
}

TEST_F(ContainerLogin, AccountLoginWithOneListedServerConnectsTheQuoteLink)
{
    m_server.Command("USER tester secret");
    Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", "secret"));
    EXPECT_EQ(1, g_nContainerLoginMode);
    // Still 0, because the server's login answer comes through the message queue and nothing has
    // been pumped yet. It turns to 1 further down.
    EXPECT_EQ(0, g_nLoginVerifyPending);
    EXPECT_EQ(1, m_pWindow->IsAccountLoginActive());
    EXPECT_EQ("tester", std::string(m_pWindow->GetUserId()));
    EXPECT_EQ("10000", std::string(m_pWindow->GetDepartment()));
    // One listed server: no site test is left running.
    EXPECT_TRUE(m_pWindow->GetSiteTest() == NULL);
    // Own links of the five kinds, none of information.
    CCommDataManager& comm = m_pWindow->GetCommManager();
    for (int nKind : { SERVER_KIND_QUOTE, SERVER_KIND_FUTURES, SERVER_KIND_FOREX, SERVER_KIND_HK, SERVER_KIND_OVERSEAS })
        EXPECT_TRUE(comm.GetEntry(nKind) != NULL) << nKind;
    EXPECT_TRUE(comm.GetEntry(SERVER_KIND_INFO) == NULL);
    // The quote link logs in with the container's account and options 0x0800.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return LoggedIn(); }, "the quote link's login"));
    CCommConnection* pQuote = comm.GetConnection(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pQuote != NULL);
    EXPECT_EQ(0x0800, pQuote->GetBlock().wOptionFlags);
    // The server's log runs ahead of the window: the login answer has still to arrive before the
    // window starts waiting for the authentication.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return g_nLoginVerifyPending == 1; }, "the verification wait"));
    // The site block holds the account, the password only protected.
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    CCommSiteConfig config;
    // Loading through the configuration gives the password back in clear, although the file does
    // not hold it so. The raw read below shows the stored form.
    config.LoadSiteInfo(&site, CommIni().c_str());
    EXPECT_STREQ("tester", site.szCommonUserId);
    EXPECT_STREQ("secret", site.szCommonPassword);
    EXPECT_EQ(1, site.cCommonSavePassword);
    const std::string strDefault = (LPCSTR)GetDefaultCommIniPath(CommIni().c_str());
    EXPECT_FALSE(Value(SITE_INFO_SECTION, PROTECTED_COMMON_PASSWORD_KEY, strDefault).empty());
    SiteInfoBlock stored;
    memset(&stored, 0, sizeof(stored));
    // Reads the stored block directly, past the configuration's own loading, to see that the
    // password field in the file is blank.
    GetPrivateProfileBlock(SITE_INFO_SECTION, SITE_INFO_SECTION, &stored, sizeof(stored), strDefault.c_str());
    EXPECT_EQ('\0', stored.szCommonPassword[0]);
    // The letter-pair form is searched for as well, since a password written that way is merely
    // spelt differently and a search for the clear text would miss it.
    const std::string strSecretPairs = (LPCSTR)EncodeLetterPairs("secret", 6, TRUE);
    for (const std::string& strFile : { CommIni(), strDefault, m_settings.m_strOptions })
    {
        const std::string strText = FileText(strFile);
        EXPECT_EQ(std::string::npos, strText.find("secret")) << strFile;
        EXPECT_EQ(std::string::npos, strText.find(strSecretPairs)) << strFile;
    }
    // The window keeps no password in any text it showed.
    EXPECT_TRUE(s_texts.empty());
}

TEST_F(ContainerLogin, AccountLoginWithTwoServersRunsTheSiteTestFirst)
{
    // A second listed server gives the window a choice, so it has to measure the sites before it
    // can log in.
    const int nSecond = m_server.OpenSite("second");
    m_settings.AddServer("行情Q", nSecond, "operator", "opsecret");
    m_server.Command("USER tester secret");
    Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", "secret"));
    CDataToSrv* pTest = m_pWindow->GetSiteTest();
    ASSERT_TRUE(pTest != NULL);
    EXPECT_EQ(2, pTest->GetTargetCount());
    EXPECT_EQ(10000u, pTest->GetSiteTestBudget());
    EXPECT_FALSE(IsWindowVisible(pTest->GetSafeHwnd()));
    // No login of the window's own before the test ends.
    EXPECT_EQ(0, m_pWindow->IsAccountLoginActive());
    // The test window works off the message queue. Its end starts the account login, so waiting
    // for the active login covers both steps.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pWindow->IsAccountLoginActive() == 1; }, "the site test's end"));
    EXPECT_TRUE(m_pWindow->GetSiteTest() == NULL);
    EXPECT_TRUE(m_pWindow->GetCommManager().GetEntry(SERVER_KIND_QUOTE) != NULL);
    // The links made after a site test must carry the same options as those made directly with a
    // single server.
    EXPECT_EQ(0x0800, m_pWindow->GetCommManager().GetConnection(SERVER_KIND_QUOTE)->GetBlock().wOptionFlags);
}

TEST_F(ContainerLogin, RefreshLoginWithoutPasswordAsksForTheServerListOnce)
{
    RefreshLogin();
    // A refresh login sets mode 0, against 1 for an account login, and an empty password sets the
    // flag in the next line.
    EXPECT_EQ(0, g_nContainerLoginMode);
    EXPECT_EQ(1, g_nLoginWithoutPassword);
    EXPECT_EQ(1, m_pWindow->IsChecksumRequested());
    // What the answer led to has run, so a second request would have been
    // written; the server logs one written on loopback within the time.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    // An answer that led to another request would show up as a second entry in the server's log,
    // but only after a short while.
    testsupport::PumpFor(200);
    EXPECT_EQ(1, m_server.CountLog("server-list"));
    // The answer made the cache and Communication.ini.
    const std::string strHost = "127.0.0.1";
    // The one address in the answer becomes three servers, one for each prefix, and all of them go
    // into both the live file and its cached copy.
    for (const char* pszPrefix : { "行情-", "资讯-", "主推-" })
    {
        EXPECT_TRUE(HasSection((std::string(pszPrefix) + strHost).c_str(), CommIni())) << pszPrefix;
        EXPECT_TRUE(HasSection((std::string(pszPrefix) + strHost).c_str(), CacheFolder() + "Communication.ini"));
    }
    // The checksum of the answer is stored under the user's name, so each user has an entry of
    // their own.
    EXPECT_EQ("20094001", Value("LastUpdated", "tester", m_settings.m_strOptions));
    EXPECT_TRUE(testsupport::PathExists(CacheFolder() + "Transmit.dat"));
    // The answer's server is the current quote server of the cache's site block.
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    CCommSiteConfig config;
    config.LoadSiteInfo(&site, (CacheFolder() + "Communication.ini").c_str());
    EXPECT_STREQ("行情-127.0.0.1", site.szCurrentServer[0]);
    EXPECT_STREQ("资讯-127.0.0.1", site.szCurrentServer[2]);
    ServerRecord record;
    // The record carries the port of the server opened in SetUp and the container's user, not the
    // "operator" of the configured server.
    ASSERT_TRUE(config.LoadServerRecord("行情-127.0.0.1", &record, SERVER_KIND_ANY, CommIni().c_str()));
    EXPECT_EQ(m_nPort, (int)record.block.wPort);
    EXPECT_STREQ("tester", record.block.szUserId);
    // The container was sent the list (code 49).
    EXPECT_TRUE(testsupport::PumpUntil([&] { return CountRecordPrefix("ZERRFOX 49 ") == 1; }, "code 49"));
}

TEST_F(ContainerLogin, AnUnchangedChecksumRestoresTheCachedCopy)
{
    RefreshLogin();
    const std::string strCached = FileText(CacheFolder() + "Communication.ini");
    // Communication.ini is changed by hand; the second answer says "-1".
    WritePrivateProfileStringA("手工", "键", "值", CommIni().c_str());
    // An entry of another user is added so that the comparison of the profile also shows that a
    // repeated answer leaves foreign entries alone.
    WritePrivateProfileStringA("LastUpdated", "other", "1", m_settings.m_strOptions.c_str());
    const std::string strProfile = FileText(m_settings.m_strOptions);
    // One request has been logged so far, so the wait must be for the second.
    RefreshLogin(1);
    // The server was really asked again, so the restored file below comes from its answer and not
    // from a login that skipped the question.
    EXPECT_EQ(2, m_server.CountLog("server-list"));
    // Byte for byte the cached copy, so the section added by hand is gone again.
    EXPECT_EQ(strCached, FileText(CommIni()));
    EXPECT_EQ(strProfile, FileText(m_settings.m_strOptions));
}

TEST_F(ContainerLogin, AnAnswerWithoutQuoteServerKeepsTheConfiguredOnes)
{
    // Must be set before the login, since the answer is built when the request arrives.
    m_server.Command("SERVERLIST noquote");
    RefreshLogin();
    // Only the quote part is spared: the configured quote server stays and no new one is added,
    // while the information server from the answer is taken over.
    EXPECT_TRUE(HasSection("行情P", CommIni()));
    EXPECT_FALSE(HasSection("行情-127.0.0.1", CommIni()));
    EXPECT_TRUE(HasSection("资讯-127.0.0.1", CommIni()));
    // The configured server keeps its saved password, still protected.
    CCommSiteConfig config;
    ServerRecord record;
    ASSERT_TRUE(config.LoadServerRecord("行情P", &record, SERVER_KIND_QUOTE, CommIni().c_str()));
    // The password survives the rewriting of the file and can still be read back, yet the file's
    // text does not contain it in clear.
    EXPECT_STREQ("opsecret", record.block.szPassword);
    EXPECT_EQ(std::string::npos, FileText(CommIni()).find("opsecret"));
}

TEST_F(ContainerLogin, ContainerTradingServersAndProxies)
{
    // The first port has a bit above the lower 16 set: 7001 | 0x10000 is 72537. The stored port
    // has 16 bits, so 7001 must come out, both in the record and in the list sent back.
    Send(ServerListRecord({ { "甲", "10.0.0.1", 7001 | 0x10000, 1 }, { "乙", "10.0.0.2", 7002, 0 } },
                          { { "丙", 2, "10.0.0.9", 1080, "puser", "ppass", 1 } }, -1));
    CCommSiteConfig config;
    ServerRecord record;
    ASSERT_TRUE(config.LoadServerRecord("交易-甲", &record, SERVER_KIND_ANY, CommIni().c_str()));
    EXPECT_STREQ("10.0.0.1", record.block.szAddress);
    EXPECT_EQ(7001, (int)record.block.wPort);
    // The container's list names no account for a trading server, so user and password must be
    // empty and not left over from another record.
    EXPECT_EQ('\0', record.block.szUserId[0]);
    EXPECT_EQ('\0', record.block.szPassword[0]);
    // The server kind has no member of its own to read here, so it is taken from its byte within
    // the record.
    EXPECT_EQ(7, ((const BYTE*)&record)[SERVER_KIND_BYTE_OFFSET]);
    ASSERT_TRUE(config.LoadServerRecord("交易-乙", &record, SERVER_KIND_ANY, CommIni().c_str()));
    EXPECT_EQ(7002, (int)record.block.wPort);
    ProxyRecord proxy;
    ASSERT_TRUE(LoadProxyRecord("代理1-丙", proxy, CommIni().c_str()));
    EXPECT_STREQ("10.0.0.9", proxy.szAddress);
    EXPECT_STREQ("puser", proxy.szUser);
    EXPECT_STREQ("ppass", proxy.szPassword);
    EXPECT_EQ(2, proxy.lType);
    EXPECT_EQ(std::string::npos, FileText(CommIni()).find("ppass"));
    EXPECT_EQ(std::string::npos, FileText(CommIni()).find((LPCSTR)EncodeLetterPairs("ppass", 5, TRUE)));
    // Index -1: the first proxy is the current one, not used.
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    config.LoadSiteInfo(&site, CommIni().c_str());
    // The first proxy's address and port are filled in although the index is -1; only this flag
    // says that it is not in use.
    EXPECT_EQ(0, site.cLogin1Flag);
    EXPECT_STREQ("10.0.0.9", site.szLogin2Text3);
    EXPECT_EQ(1080, site.lLogin2Value1);
    // The 5 is the site value ServerListRecord puts at offset 12 by default.
    EXPECT_EQ(5, site.cReservedFlag);
    // Code 33 sends the list back.
    Send(ShortRecord(QAJHqjymessage::CODE_SEND_LIST));
    const std::vector<std::string> lines = Record();
    ASSERT_EQ(1, CountRecordPrefix("list "));
    // Two trading servers, one proxy and the index -1: the list goes back with the counts and the
    // index it came with.
    EXPECT_EQ(1, CountRecord("list 2 1 -1"));
    EXPECT_EQ(1, CountRecord("trading 甲 10.0.0.1 7001 1"));
    EXPECT_EQ(1, CountRecord("trading 乙 10.0.0.2 7002 0"));
    // The proxy comes back with its type and user, but the password's text does not appear in the
    // expected line.
    EXPECT_EQ(1, CountRecord("proxy 1 丙 10.0.0.9 1080 2 puser 5"));
}

TEST_F(ContainerLogin, AListWhoseCountsOverrunItsBytesChangesNothing)
{
    // A valid list first, so that the file has something that a wrongly accepted list would
    // replace.
    Send(ServerListRecord({ { "甲", "10.0.0.1", 7001, 1 } }, {}, -1));
    const std::string strBefore = FileText(CommIni());
    std::vector<BYTE> record = ServerListRecord({ { "乙", "10.0.0.2", 7002, 0 } }, {}, -1);
    const int nTooMany = 3;
    // The record has 288 bytes for its one server, while three would need 16 + 783 before the
    // proxy part even starts. The length field stays right, so only the count is false.
    memcpy(record.data() + 8, &nTooMany, 4);
    Send(record);
    std::vector<BYTE> proxies = ServerListRecord({}, { { "丙", 2, "10.0.0.9", 1080, "u", "p", 0 } }, 0);
    const int nProxies = 2;
    // Without trading servers the proxy count lies at 16. Two proxies would need 24 + 780 = 804
    // bytes, but the record has 417.
    memcpy(proxies.data() + 16, &nProxies, 4);
    Send(proxies);
    // Compared after both lists, so neither may have written even a part of its entries.
    EXPECT_EQ(strBefore, FileText(CommIni()));
}

TEST_F(ContainerLogin, CodeFiftyThreeDropsTheLinksAndRestoresTheCache)
{
    RefreshLogin();
    const std::string strCached = FileText(CacheFolder() + "Communication.ini");
    WritePrivateProfileStringA("手工", "键", "值", CommIni().c_str());
    // The refresh login may already have sent code 49, so the disconnect is measured against this
    // count and not against 0.
    const int nBefore = CountRecordPrefix("ZERRFOX 49 ");
    Send(ShortRecord(QAJHqjymessage::CODE_DISCONNECT));
    EXPECT_EQ(0, m_pWindow->IsRefreshLoginActive());
    // No messages are pumped between Send and these checks: the cache is restored and the list
    // sent while the container's record is being handled.
    EXPECT_EQ(strCached, FileText(CommIni()));
    EXPECT_EQ(nBefore + 1, CountRecordPrefix("ZERRFOX 49 "));
    // The server notices the closed link on its own side and in its own time, so this one needs a
    // wait.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_server.CountLog("closed") >= 1; }, "the link's end"));
}

// A stock list of codes 39 and 40: the count at 4, then 8-byte keys whose
// code characters start at 10.
std::vector<BYTE> StockListRecord(int nCode, const std::vector<std::string>& codes)
{
    // 8 bytes of header and 8 for each key. A key has two leading bytes, left 0 here, and six code
    // characters, so the first code is at 10 and the second at 18.
    std::vector<BYTE> record(8 + 8 * codes.size(), 0);
    const int nCount = (int)codes.size();
    memcpy(record.data(), &nCode, 4);
    memcpy(record.data() + 4, &nCount, 4);
    for (size_t i = 0; i < codes.size(); i++)
        memcpy(record.data() + 10 + 8 * i, codes[i].data(), std::min<size_t>(6, codes[i].size()));
    return record;
}

TEST_F(ContainerLogin, HoldingsFromTheContainerJoinAndLeaveTheWatchList)
{
    using namespace markettest;
    // The market tables are shared by the whole process; they are emptied first so that only the
    // two stocks below are known.
    FreeMarketTables();
    const std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 2) },
                                                 { MakeStock("浦发银行", 0x1101, "600000"),
                                                   MakeStock("ST万科", 0x1101, "600001") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    // The watch list is a real file in the block folder, so it is deleted before and after to keep
    // the tests apart.
    const std::string strWatch = std::string((LPCSTR)GetBlockFolder()) + SELF_BLOCK_NAME ".blk";
    ::DeleteFileA(strWatch.c_str());
    // Reads the codes from the file: 4 bytes of header, then 8-byte keys whose code starts at
    // their third byte. A missing file gives an empty string and an incomplete last key is passed
    // over.
    auto keys = [&] {
        std::string strBytes, strCodes;
        if (testsupport::ReadFileBytes(strWatch, strBytes))
            for (size_t i = 4; i + 8 <= strBytes.size(); i += 8)
                strCodes += strBytes.substr(i + 2, 6) + ";";
        return strCodes;
    };
    // An unknown code is passed over; nothing is pending, so no research opens.
    Send(StockListRecord(QAJHqjymessage::CODE_STOCKS_ADD, { "600001", "999999", "600000" }));
    // The codes stand in the order the container sent them, 600001 before 600000, and not in the
    // order of the market table.
    EXPECT_EQ("600001;600000;", keys());
    Send(StockListRecord(QAJHqjymessage::CODE_STOCKS_REMOVE, { "600001" }));
    EXPECT_EQ("600000;", keys());
    EXPECT_TRUE(s_texts.empty());
    ::DeleteFileA(strWatch.c_str());
    // Leaves no stocks behind for tests that run later in this process.
    FreeMarketTables();
}

TEST_F(ContainerLogin, AFailedLinkEndsTheAccountLogin)
{
    // Given before the login, so that the link's first attempt is already refused.
    m_server.Command("REFUSE quote 1 " + std::string("用户被冻结"));
    Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", "secret"));
    // Code 37 tells the container how the login ended: 0 for a failure here, 1 after a full
    // authentication answer.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountRecord("ZERRFOX 37 0 9") == 1; }, "code 37 with 0"));
    EXPECT_EQ(0, m_pWindow->IsAccountLoginActive());
    EXPECT_EQ(0, g_nLoginVerifyPending);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_texts.empty(); }, "the failure text"));
    // Only the beginning is compared, up to the server's name; find returns 0 when the text starts
    // with it.
    EXPECT_EQ(0u, s_texts[0].find(std::string("登陆失败,服务器行情P:"))) << s_texts[0];
    EXPECT_EQ(std::string::npos, s_texts[0].find("secret"));
}

TEST_F(ContainerLogin, AnUnverifiedLoginWithPasswordIsRefused)
{
    m_server.Command("USER tester secret");
    // The status makes the server accept the login but report it as unverified, which the window
    // must tell from a refused one.
    m_server.Command("STATUS quote 0x1001");
    Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", "secret"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_texts.empty(); }, "the refusal"));
    EXPECT_EQ(std::string("您此次登录无法通过验证，不能登录系统。"), s_texts[0]);
    EXPECT_EQ(0, m_pWindow->IsAccountLoginActive());
    EXPECT_EQ(0, g_nLoginVerifyPending);
    // The refusal is only shown; the container hears neither success nor failure through code 37.
    EXPECT_EQ(0, CountRecordPrefix("ZERRFOX 37 "));
}

TEST_F(ContainerLogin, AnUnverifiedLoginWithoutPasswordReportsFailure)
{
    // The last refresh login came without a password.
    g_nLoginWithoutPassword = 1;
    m_server.Command("USER tester");
    m_server.Command("STATUS quote 0x1001");
    // The password is empty this time. With the flag set above, the unverified login ends in a
    // warning and a reported failure instead of the refusal that a login with a password gets.
    Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", ""));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountRecord("ZERRFOX 37 0 9") == 1; }, "code 37 with 0"));
    // Fatal on purpose, since the next line reads the first text and the list must not be empty.
    ASSERT_FALSE(s_texts.empty());
    EXPECT_EQ(0u, s_texts[0].find(std::string("您此次登录无法通过验证，可能无法使用部分功能")));
    // The link stays up.
    EXPECT_EQ(0, m_server.CountLog("closed"));
}

// Adds a finished login to the fixture, because an authentication answer can be pushed only over a
// link that is logged in.
class ContainerAuth : public ContainerLogin
{
protected:
    void AccountLogin()
    {
        m_server.Command("USER tester secret");
        Send(LoginRecordOf(QAJHqjymessage::CODE_ACCOUNT_LOGIN, "10000", "tester", "secret"));
        // Waits for the window's own state and not for the server's log, so that the window is
        // already expecting the answer when a test pushes it.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return g_nLoginVerifyPending == 1; }, "the login"));
    }
};

TEST_F(ContainerAuth, AnEmptyTableSaysTheUserDoesNotExist)
{
    AccountLogin();
    // The reply is checked so that a push that did not go out fails here and not as a timeout of
    // the wait below.
    EXPECT_EQ("OK 1", m_server.Command("AUTHANSWER quote empty"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountRecord("ZERRFOX 37 0 9") == 1; }, "code 37 with 0"));
    EXPECT_TRUE(HasText(std::string("资讯认证-该用户不存在!")));
    EXPECT_EQ(0, m_pWindow->IsAccountLoginActive());
}

TEST_F(ContainerAuth, TheFullAnswerSetsRightsRemindersAndLimits)
{
    AccountLogin();
    EXPECT_EQ("OK 1", m_server.Command("AUTHANSWER quote full"));
    // This wait must come first: the values below are filled in while the answer is handled, so
    // they could be read too early.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountRecord("ZERRFOX 37 1 9") == 1; }, "code 37 with 1"));
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    EXPECT_EQ(3u, pInfo->m_dwRights);
    EXPECT_EQ("3", std::string(pInfo->m_strRankNo));
    EXPECT_EQ(std::string("高级"), std::string(pInfo->m_strRankName));
    EXPECT_EQ("tester", std::string(pInfo->m_strUserNo));
    EXPECT_EQ(10000, pInfo->m_lDepartNo);
    EXPECT_EQ(5, pInfo->m_lSearchCount);
    EXPECT_EQ(20, pInfo->m_lSearchTopCount);
    // 703601 after 703501: STOCKCOUNT is 40, and both keys stay.
    EXPECT_EQ(40, pInfo->m_lStockCount);
    EXPECT_EQ(15, pInfo->m_lTopCount);
    EXPECT_EQ("30", Value("SETURL", "STOCKCOUNT", m_settings.m_strOptions));
    EXPECT_EQ("40", Value("SETURL", "Gsgg_COUNT", m_settings.m_strOptions));
    EXPECT_EQ("5", Value("SETURL", "SearchCount", m_settings.m_strOptions));
    EXPECT_EQ(1, pInfo->IsLoaded());
    // The first reminder is shown, the second asked (answered No).
    ASSERT_EQ(1u, s_questions.size());
    // The label in front of the date has been removed and every line ends in a carriage return and
    // a line feed, as the ReminderText cases below show in detail.
    EXPECT_EQ(std::string("是否继续使用高级服务?\r\n20270131\r\n"), s_questions[0]);
    EXPECT_TRUE(HasText(std::string("您的资讯服务即将到期\r\n20261231\r\n")));
    // The login goes inactive after a success too, so this flag alone does not tell how it ended;
    // code 37 does.
    EXPECT_EQ(0, m_pWindow->IsAccountLoginActive());
}

// A listener window that keeps the packets it was given.
struct PacketListener
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // The message number is a registered one, known only at run time, so it is compared and
        // cannot be a case label.
        if (nMsg == g_nMsgCommData && lParam != 0)
        {
            const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
            // The packet is copied because its bytes belong to the sender and need not outlive the
            // call. The length is given explicitly, as packets contain zero bytes.
            s_packets.push_back(std::string((const char*)pEvent->pPacket, pEvent->lTotal));
            return 1;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    static std::vector<std::string> s_packets;
};
// A window procedure has no object to store into, so the packets are kept in a static member, and
// the test clears it before each send.
std::vector<std::string> PacketListener::s_packets;

TEST_F(ContainerLogin, CompressedAnswersAreUnpackedOnlyAtTheirStatedSize)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PacketListener::Proc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ContainerLoginListener";
    RegisterClassA(&wc);
    CWnd listener;
    // The CWnd only wraps a window made with the plain API, so it must be detached again before it
    // goes out of scope.
    listener.Attach(CreateWindowA("ContainerLoginListener", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL));
    m_pWindow->AddListener(&listener);
    // No login runs in this test, so the mode that a refresh login would set is written by hand.
    g_nContainerLoginMode = 0;

    // A packet of type 0x0201 and 40 bytes, compressed.
    std::string strInner(40, '\x07');
    // The low byte comes first, so 0x01 and 0x02 read as the type 0x0201.
    strInner[0] = 0x01;
    strInner[1] = 0x02;
    // Goes in as the room available and comes out as the bytes used. The vector keeps its larger
    // size, so everything below must use nPacked and not packed.size().
    uLongf nPacked = compressBound((uLong)strInner.size());
    std::vector<BYTE> packed(nPacked);
    ASSERT_EQ(Z_OK, compress(packed.data(), &nPacked, (const Bytef*)strInner.data(), (uLong)strInner.size()));
    // The true size, then one byte too many and one too few, so both directions of a false
    // statement are covered.
    for (int nStated : { 40, 41, 39 })
    {
        // The header is 12 bytes: the type at 0, the compressed size at 4 and the stated unpacked
        // size at 8. The compressed bytes follow it.
        std::string strPacket(12, '\0');
        const WORD wType = 0x8001;
        const int nPackedSize = (int)nPacked;
        memcpy(&strPacket[0], &wType, 2);
        memcpy(&strPacket[4], &nPackedSize, 4);
        memcpy(&strPacket[8], &nStated, 4);
        strPacket.append((const char*)packed.data(), nPacked);
        CommEventRecord event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)strPacket.size();
        // Points into strPacket, which may not change until SendMessage has returned.
        event.pPacket = (BYTE*)&strPacket[0];
        PacketListener::s_packets.clear();
        m_pWindow->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
        ASSERT_EQ(1u, PacketListener::s_packets.size()) << nStated;
        // Only 40 delivers the unpacked packet. With 41 or 39 the listener still gets one packet,
        // but it is the compressed one, passed on unchanged.
        EXPECT_EQ(nStated == 40 ? strInner : strPacket, PacketListener::s_packets[0]) << nStated;
    }
    // The window was given the address of a local object, so it must be taken off the list before
    // that object ends.
    m_pWindow->RemoveListener(&listener);
    // Detach comes first, so that the destructor of the CWnd finds no window to destroy a second
    // time.
    DestroyWindow(listener.Detach());
}

TEST(ContainerLoginParts, CacheFolderOnlyForSafeUserIds)
{
    EXPECT_FALSE(GetUserCacheFolder("tester", FALSE).IsEmpty());
    // The id becomes part of a path. Refused with an empty folder are the empty id, the parent
    // folder, both separators, a drive, a device name and a wildcard.
    for (const char* pszId : { "", "..", "a\\b", "a/b", "c:", "CON", "x*y" })
        EXPECT_TRUE(GetUserCacheFolder(pszId, FALSE).IsEmpty()) << pszId;
}

TEST(ContainerLoginParts, ReminderLinesLoseTheirLabels)
{
    // Lines are split at the carriage return, lose their label and surrounding blanks and end in a
    // full line break. An empty line is dropped, and so is a label without a value, which leaves
    // the third text empty.
    struct Case
    {
        const char* pszReminder;
        const char* pszText;
        BOOL bQuestion;
    } cases[] = {
        { "到期\rl_service_date = 20261231", "到期\r\n20261231\r\n", FALSE },
        { "  \r c_rank_status = 是否续订? \r", "是否续订?\r\n", TRUE },
        { "l_cancel_date =\r", "", FALSE },
    };
    for (const Case& c : cases)
    {
        CString strText;
        EXPECT_EQ(c.bQuestion, ReminderText(c.pszReminder, strText)) << c.pszReminder;
        EXPECT_EQ(std::string(c.pszText), std::string(strText)) << c.pszReminder;
    }
}

TEST(ContainerLoginParts, RankConfigurationItems)
{
    AuthAnswerValues values;
    // Items end with \x02 and their fields are split by a bar. The literals are broken after each
    // \x02 because a hex escape takes in all hex digits that follow: "\x023" would be one
    // character, not two.
    ReadRankConfig("3|1|703501|30\x02" "3|1|703601|40\x02" "2|1|703401|9\x02" "3|1|703401\x02" "3|1|703999|1\x02"
                   "3|x|703503|http://a/",
                   values);
    // Both 703501 with 30 and 703601 with 40 set the stock count, and the later item wins.
    EXPECT_EQ(40, values.nStockCount);
    // Neither 703401 item counts: one starts with 2 instead of 3, the other has no value field.
    // The 9 must not be taken over.
    EXPECT_EQ(0, values.nSearchCount);
    EXPECT_EQ("http://a/", std::string(values.strUrl));
    // Three of the six items leave a key, in the order they stand: 703501, 703601 and 703503. The
    // number 703999 adds none.
    ASSERT_EQ(3, (int)values.arrSetUrlKeys.GetSize());
    EXPECT_EQ("STOCKCOUNT", std::string(values.arrSetUrlKeys[0]));
    EXPECT_EQ("Gsgg_COUNT", std::string(values.arrSetUrlKeys[1]));
    EXPECT_EQ("URL", std::string(values.arrSetUrlKeys[2]));
    // No built-in address: the URL stays empty without its item.
    AuthAnswerValues none;
    ReadRankConfig("", none);
    EXPECT_TRUE(none.strUrl.IsEmpty());
}

} // namespace
