// The login-answer worker and the distribution of the server's settings,
// run in a fresh client folder with an application profile and a host
// window that receives the worker's notification.
#include <gtest/gtest.h>
#include "tests/base/common/ClientFolder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "base/FeatureRights.h"
#include "base/IniFile.h"
#include "base/RestrictedMarkets.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "market/CommSiteConfig.h"
#include "base/LetterPairs.h"
#include "market/ServerSettingsSync.h"
#include <string>
#include <vector>

namespace {

// Builds a server answer: a 24-byte header with the type at 0, the count at 16 and the text length
// at 20, followed by the text. A non-negative nClaimed replaces the true length, so that a header
// can promise more text than follows. With an empty text the last copy has length 0 and starts at
// the end of the buffer, which is why it uses data() and not an index.
std::vector<BYTE> Answer(WORD wType, short nCount, const std::string& strText, int nClaimed = -1)
{
    std::vector<BYTE> bytes(24 + strText.size(), 0);
    memcpy(&bytes[0], &wType, 2);
    memcpy(&bytes[16], &nCount, 2);
    long lLength = nClaimed >= 0 ? nClaimed : (long)strText.size();
    memcpy(&bytes[20], &lLength, 4);
    memcpy(bytes.data() + 24, strText.data(), strText.size());
    return bytes;
}

// Each section has its own target: the server address goes to Communication.ini, the rights to the
// restriction and rights state, the paths to infopath.ini under P1, T1 and the home page to
// InfoTree.ini, and 实时解盘 to serversetting.ini. The key without a value is there to show that it is
// dropped.
const char kLoginText[] =
    "[行情服务器地址]\r\n行情-主站=addr:8001,1,user1,pw1\r\n"
    "[用户权限]\r\n限制查看=market=1101;1201|express=MACD;KDJ|group=G1|class=3|rights=0x40800000\r\n"
    "[资讯路径-P1]\r\n上证F10资讯路径=http://x/$code;http://x/%s;html\r\n"
    "[T1]\r\nk1=v1\r\nempty=\r\n"
    "[实时解盘]\r\na=1\r\n"
    "[首页超文本]\r\n首页超文本=http://home\r\n";

// What the host window saw of the worker's message. The count tells no message from one message,
// and -99 marks a result that was not filled in.
struct Notice
{
    UINT nMessage = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int nResult = -99;
    int nCount = 0;
};
Notice g_notice;
UINT g_nPimMessage = 0;

// Reads the result through lParam while the message is being handled, so the job has to be alive
// until then. The tests keep it as a local variable and wait for the notification.
LRESULT CALLBACK HostProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nPimMessage)
    {
        g_notice.nMessage = nMsg;
        g_notice.wParam = wParam;
        g_notice.lParam = lParam;
        g_notice.nResult = ((LoginAnswerJob*)lParam)->nResult;
        g_notice.nCount++;
        return 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Runs the worker and ApplyServerSettings against real files in the settings folder. The tests
// share that folder and several globals, so SetUp brings both back to a known state before each
// one.
class LoginWorkerInClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Outside the client child nothing is set up and no file is touched; the members keep
        // their null defaults, which TearDown copes with.
        if (!IsClientChild())
            return;
        // The folder has to be known before it is cleared: with an empty m_strDir the pattern
        // would be a bare "*", and the files of the current directory would be deleted.
        m_strDir = (LPCSTR)GetSysPath(SYSPATH_SETTING);
        ClearSettingsFolder();
        m_pApp = new CWinApp("Torqu");
        // The profile name is a C heap block, so the old one is released with free and its
        // replacement comes from _strdup.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup((m_strDir + "Torquelin.ini").c_str());
        // Registered before the window exists, so HostProc already compares with the right number
        // when its first message arrives.
        g_nPimMessage = RegisterWindowMessageA("PIM_GET_PIMMAIN");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LoginHost";
        // The class outlives a test. When a later test in the same process registers it again the
        // call fails, and the window is created from the class already there.
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("LoginHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL,
                               wc.hInstance, NULL);
        // These globals keep their values from one test to the next and are reset here.
        g_notice = Notice();
        ClearRestrictedMarkets();
        SetGrantedUserRights(0, 0);
    }
    void TearDown() override
    {
        if (m_hWnd != NULL)
            DestroyWindow(m_hWnd);
        delete m_pApp;
    }

    std::string Path(const char* pszName) const { return m_strDir + pszName; }
    // Each test starts from an empty settings folder.
    void ClearSettingsFolder() const
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(Path("*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do
        {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            {
                // DeleteFile refuses a read-only file, and one of the tests marks InfoTree.ini
                // read-only.
                SetFileAttributesA(Path(fd.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(Path(fd.cFileName).c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    void Write(const char* pszName, const std::string& strBytes) const
    {
        testsupport::WriteWholeFile(Path(pszName), strBytes);
    }
    // The marker tells a file that does not exist from an empty one.
    std::string Read(const char* pszName) const
    {
        std::string strBytes;
        return testsupport::ReadFileBytes(Path(pszName), strBytes) ? strBytes : "<missing>";
    }
    // File names of the settings folder with their contents.
    std::string Snapshot() const
    {
        // Each file becomes "name=contents", so a search for ".tmp=" finds names that end in .tmp.
        // Comparing two snapshots shows any file added, removed or changed.
        std::string strAll;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(Path("*").c_str(), &fd);
        do
        {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                strAll += std::string(fd.cFileName) + "=" + Read(fd.cFileName) + "\n";
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return strAll;
    }
    // With NULL for the section, the section names themselves are listed; they are joined by
    // commas in the order of the file, so the tests check the order too.
    std::string Sections(const char* pszName) const
    {
        CStringArray arr;
        ReadIniSectionKeys(NULL, arr, Path(pszName).c_str());
        std::string str;
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            str += std::string(i ? "," : "") + (LPCSTR)arr[i];
        return str;
    }
    std::string Value(const char* pszFile, const char* pszSection, const char* pszKey) const
    {
        return (LPCSTR)ReadIniValue(pszSection, pszKey, "<none>", Path(pszFile).c_str());
    }
    // Saves a zeroed site block, so a current server found there later was put there by the
    // answer.
    void SeedSiteBlock() const
    {
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        CCommSiteConfig config;
        config.SaveSiteInfo(&site);
    }
    // Runs the job through the worker and pumps messages until the
    // notification has come (the worker touches nothing of the test's
    // after it).
    void RunWorker(LoginAnswerJob& job)
    {
        // The call returns once the answer has been copied, which the state confirms. The
        // notification goes to a window of this thread, so messages must be pumped for it to be
        // handled.
        StartLoginAnswerThread(&job);
        EXPECT_EQ(LOGIN_JOB_COPIED, job.nState);
        EXPECT_TRUE(testsupport::PumpUntil([] { return g_notice.nCount > 0; }, "the worker's notification"));
    }
    // The job only points at the caller's bytes and at members of the fixture. It is returned by
    // value, so the address the worker reports back is that of the caller's own variable.
    LoginAnswerJob Job(const std::vector<BYTE>& answer)
    {
        LoginAnswerJob job = {};
        job.pAnswer = answer.data();
        job.nAnswerLength = (int)answer.size();
        job.pHomePage = &m_strHome;
        job.pExpressions = &m_arrExpressions;
        job.pGroups = &m_arrGroups;
        job.pClassNumber = &m_nClass;
        job.hNotifyWnd = m_hWnd;
        job.nMessage = g_nPimMessage;
        return job;
    }

    std::string m_strDir;
    CWinApp* m_pApp = nullptr;
    HWND m_hWnd = NULL;
    CString m_strHome;
    CStringArray m_arrExpressions, m_arrGroups;
    int m_nClass = -1;
};

TEST_F(LoginWorkerInClient, LoginAnswerFromHostWindowUpdatesEveryTarget)
{
    CLIENT_CHILD_ONLY();
    SeedSiteBlock();
    // Old sections and a read-only flag, to show that the files are replaced and not added to, and
    // that the flag does not stop this.
    Write("InfoTree.ini", "[OLD]\r\nx=1\r\n");
    Write("infopath.ini", "[OLDP]\r\ny=2\r\n");
    SetFileAttributesA(Path("InfoTree.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    std::vector<BYTE> answer = Answer(0x0102, 1, kLoginText);
    LoginAnswerJob job = Job(answer);
    RunWorker(job);

    ASSERT_EQ(1, g_notice.nCount);
    EXPECT_EQ(g_nPimMessage + 112, g_notice.wParam);
    EXPECT_EQ((LPARAM)&job, g_notice.lParam);
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, g_notice.nResult);

    // The server record at its offsets, made the current quote server.
    BYTE record[830];
    // The raw record is read to pin its layout: name at 0, user at 193, password at 257, port at
    // 338, address at 358.
    ASSERT_GT(GetPrivateProfileBlock("行情-主站", "行情-主站", record, sizeof(record), Path("Communication.ini").c_str()), 0);
    EXPECT_STREQ("行情-主站", (const char*)record);
    EXPECT_STREQ("user1", (const char*)record + 193);
    EXPECT_EQ(8001, *(const WORD*)(record + 338));
    EXPECT_STREQ("addr", (const char*)record + 358);
    EXPECT_EQ(0, record[257]);   // the password is never stored in clear
    ServerRecord loaded;
    CCommSiteConfig config;
    ASSERT_TRUE(config.LoadServerRecord("行情-主站", &loaded, 1));
    // The password comes back through LoadServerRecord although the byte at 257 of the raw record
    // is zero.
    EXPECT_STREQ("pw1", loaded.block.szPassword);
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    config.LoadSiteInfo(&site);
    EXPECT_STREQ("行情-主站", site.szCurrentServer[0]);

    // Tree and path files rebuilt from the answer alone, writable.
    EXPECT_EQ("T1,首页超文本", Sections("InfoTree.ini"));
    EXPECT_EQ("v1", Value("InfoTree.ini", "T1", "k1"));
    EXPECT_EQ("<none>", Value("InfoTree.ini", "T1", "empty"));
    EXPECT_EQ(0u, GetFileAttributesA(Path("InfoTree.ini").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ("P1", Sections("infopath.ini"));
    // The value is kept whole: its semicolons do not split it and %s is not expanded.
    EXPECT_EQ("http://x/$code;http://x/%s;html", Value("infopath.ini", "P1", "上证F10资讯路径"));
    // The section name ends in the answer's type in decimal: 0x0102 is 258.
    EXPECT_EQ("1", Value("serversetting.ini", "实时解盘-258", "a"));

    // Rights, home page and profile.
    EXPECT_TRUE(IsMarketRestricted(0x1101));
    EXPECT_TRUE(IsMarketRestricted(0x1201));
    EXPECT_FALSE(IsMarketRestricted(0x1301));
    ASSERT_EQ(2, m_arrExpressions.GetSize());
    EXPECT_EQ(CString("KDJ"), m_arrExpressions[1]);
    ASSERT_EQ(1, m_arrGroups.GetSize());
    EXPECT_EQ(3, m_nClass);
    // The class is the level of the user functions; the rights word comes
    // as written (hexadecimal here).
    EXPECT_EQ(3, QueryUserRight(FEATURE_USER_FUNCTIONS));
    EXPECT_EQ(0x40800000u, GetGrantedRightsWord());
    EXPECT_EQ(CString("http://home"), m_strHome);
    EXPECT_EQ(CString("http://home"), m_pApp->GetProfileString("首页超文本", "首页超文本"));

    // No file of the run is left behind.
    std::string strFiles = Snapshot();
    EXPECT_EQ(std::string::npos, strFiles.find(".tmp=")) << strFiles;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(Path("*").c_str(), &fd);
    // The search for .tmp cannot see a leftover without an extension, so every file name must also
    // contain a dot; only the entries that start with a dot are exempt.
    do
        EXPECT_TRUE(fd.cFileName[0] == '.' || strchr(fd.cFileName, '.') != NULL) << fd.cFileName;
    while (FindNextFileA(h, &fd));
    FindClose(h);
}

// The user's items under 我的资讯 outlive a login: the tree file takes the
// server's sections and keeps the user's group (the user's value wins a
// key the server names too); the server's other old sections go.
TEST_F(LoginWorkerInClient, ALoginKeepsTheUsersOwnGroupOfTheTreeFile)
{
    CLIENT_CHILD_ONLY();
    SeedSiteBlock();
    Write("InfoTree.ini", "[OLD]\r\nx=1\r\n[我的资讯]\r\n我的收藏夹=4;c:\\a.fav\r\n"
                          "[我的资讯-自选]\r\n新闻=5;http://n/\r\n");
    // The server names the user's group with one key the user has too and one that is new, so both
    // sides of the merge are covered.
    const std::string strText = std::string(kLoginText) + "[我的资讯]\r\n我的收藏夹=9;server\r\n公告=2;x\r\n";
    std::vector<BYTE> answer = Answer(0x0102, 1, strText.c_str());
    LoginAnswerJob job = Job(answer);
    RunWorker(job);
    ASSERT_EQ(1, g_notice.nCount);
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, g_notice.nResult);
    // The server's sections come first and the user's group follows. OLD belongs to neither and is
    // dropped.
    EXPECT_EQ("T1,首页超文本,我的资讯,我的资讯-自选", Sections("InfoTree.ini"));
    EXPECT_EQ("v1", Value("InfoTree.ini", "T1", "k1"));
    EXPECT_EQ("4;c:\\a.fav", Value("InfoTree.ini", "我的资讯", "我的收藏夹"));
    EXPECT_EQ("2;x", Value("InfoTree.ini", "我的资讯", "公告"));
    EXPECT_EQ("5;http://n/", Value("InfoTree.ini", "我的资讯-自选", "新闻"));
    EXPECT_EQ("<none>", Value("InfoTree.ini", "OLD", "x"));
}

// Each answer with the rights section replaces what the user was granted;
// an answer without it leaves the grant as it was.
TEST_F(LoginWorkerInClient, TheRightsSectionReplacesWhatTheUserWasGranted)
{
    CLIENT_CHILD_ONLY();
    // The rows run in order on the same state: the second has no rights section and expects what
    // the first one granted. 1082130432 is 0x40800000 in decimal. Of "2;9" the first number
    // counts, and a missing class or an unreadable rights word becomes 0.
    const struct
    {
        const char* pszText;
        int nLevel;
        DWORD dwWord;
    } cases[] = {
        { "[用户权限]\r\n限制查看=class=1|rights=1082130432\r\n", 1, 0x40800000 },
        { "[T]\r\nk=v\r\n", 1, 0x40800000 },
        { "[用户权限]\r\n限制查看=market=1101|rights=0x20000000\r\n", 0, 0x20000000 },
        { "[用户权限]\r\n限制查看=class=2;9|rights=junk\r\n", 2, 0 },
        { "[用户权限]\r\n限制查看=\r\n", 0, 0 },
    };
    for (const auto& c : cases)
    {
        std::vector<BYTE> answer = Answer(0x0102, 1, c.pszText);
        EXPECT_EQ(SERVER_SETTINGS_APPLIED,
                  ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL)) << c.pszText;
        EXPECT_EQ(c.nLevel, QueryUserRight(FEATURE_USER_FUNCTIONS)) << c.pszText;
        EXPECT_EQ(c.dwWord, GetGrantedRightsWord()) << c.pszText;
    }
}

TEST_F(LoginWorkerInClient, RefusedAnswersTouchNothing)
{
    CLIENT_CHILD_ONLY();
    Write("InfoTree.ini", "[OLD]\r\nx=1\r\n");
    // The decimal digits are taken as the hexadecimal type: 1101 restricts 0x1101, as the check at
    // the end of the test shows.
    AddRestrictedMarket(1101);
    SetGrantedUserRights(1, 0x40000000);
    // Taken after the folder and the rights have been given known values, so the comparisons at
    // the end cover everything the refused answers could have changed.
    std::string strBefore = Snapshot();

    std::vector<BYTE> negative = Answer(0x0102, -1, kLoginText);
    EXPECT_EQ(SERVER_SETTINGS_REFUSED, ApplyServerSettings(negative.data(), (int)negative.size(), NULL, NULL, NULL, NULL));
    // Through the worker: the answer is copied, refused, and reported.
    LoginAnswerJob job = Job(negative);
    RunWorker(job);
    EXPECT_EQ(1, g_notice.nCount);
    EXPECT_EQ(SERVER_SETTINGS_REFUSED, g_notice.nResult);

    // A text length beyond the bytes received, or a header cut short.
    std::vector<BYTE> over = Answer(0x0102, 1, "[T1]\r\nk=v\r\n", 5000);
    // The header claims 5000 bytes but only 11 follow. The next call passes 22 bytes, which ends
    // inside the 24-byte header and cuts the length field at 20. The last one has no buffer at
    // all.
    EXPECT_EQ(SERVER_SETTINGS_REFUSED, ApplyServerSettings(over.data(), (int)over.size(), NULL, NULL, NULL, NULL));
    EXPECT_EQ(SERVER_SETTINGS_REFUSED, ApplyServerSettings(over.data(), 22, NULL, NULL, NULL, NULL));
    EXPECT_EQ(SERVER_SETTINGS_REFUSED, ApplyServerSettings(NULL, 100, NULL, NULL, NULL, NULL));
    // Clears the notice of the refused job. Neither of the two jobs below may send one, and the
    // single count after the wait covers both; they are locals of the test and so outlive that
    // wait.
    g_notice = Notice();
    LoginAnswerJob overJob = Job(over);
    StartLoginAnswerThread(&overJob);
    EXPECT_EQ(LOGIN_JOB_COPIED, overJob.nState);

    // Text length 0: copied state, no message.
    std::vector<BYTE> empty = Answer(0x0102, 1, "");
    LoginAnswerJob emptyJob = Job(empty);
    StartLoginAnswerThread(&emptyJob);
    EXPECT_EQ(LOGIN_JOB_COPIED, emptyJob.nState);
    // The worker's message would follow its copy at once (an empty text to
    // apply) and the worker leaves no other trace: the time that takes.
    testsupport::PumpFor(100);
    EXPECT_EQ(0, g_notice.nCount);

    EXPECT_EQ(strBefore, Snapshot());
    EXPECT_TRUE(IsMarketRestricted(0x1101));
    EXPECT_EQ(1, QueryUserRight(FEATURE_USER_FUNCTIONS));
    EXPECT_EQ(0x40000000u, GetGrantedRightsWord());
}

TEST_F(LoginWorkerInClient, PortsMalformedAddressesAndTheSecondKindOfAnswer)
{
    CLIENT_CHILD_ONLY();
    SeedSiteBlock();
    std::string strText =
        "[行情服务器地址]\r\n行情-大=a:70000\r\n行情-坏=nocolon,1\r\n期货-字=b:xyz,0\r\n其它-x=c:1\r\n"
        "[用户权限]\r\n限制查看=market=1101;;1201\r\n"
        "[资讯路径-Q]\r\nk=v\r\n[T2]\r\nk=v\r\n[实时解盘]\r\nb=2\r\n";
    std::vector<BYTE> answer = Answer(0x0107, 1, strText);
    // Malformed server entries do not fail the answer: they are left out one by one and the other
    // sections are still applied.
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL));

    CCommSiteConfig config;
    ServerRecord record;
    ASSERT_TRUE(config.LoadServerRecord("行情-大", &record, SERVER_KIND_ANY));
    // 70000 - 65536 = 4464.
    EXPECT_EQ(4464, record.block.wPort);   // 70000 cut to 16 bits
    ASSERT_TRUE(config.LoadServerRecord("期货-字", &record, SERVER_KIND_ANY));
    EXPECT_EQ(0, record.block.wPort);      // not a number
    // An address without a colon is not stored, and neither is the name with the prefix 其它,
    // although its address is well formed.
    EXPECT_FALSE(config.LoadServerRecord("行情-坏", &record, SERVER_KIND_ANY));
    EXPECT_FALSE(config.LoadServerRecord("其它-x", &record, SERVER_KIND_ANY));
    EXPECT_TRUE(IsMarketRestricted(0x1101));
    EXPECT_TRUE(IsMarketRestricted(0x0));   // the empty item reads as 0

    // Type 0x0107 sends the tree to baseinfotree.ini and the paths to secrettree.ini, and the two
    // files of the 0x0102 answer are not created. The suffix 263 is again the type in decimal.
    EXPECT_EQ("T2", Sections("baseinfotree.ini"));
    EXPECT_EQ("Q", Sections("secrettree.ini"));
    EXPECT_EQ("2", Value("serversetting.ini", "实时解盘-263", "b"));
    EXPECT_EQ("<missing>", Read("InfoTree.ini"));
    EXPECT_EQ("<missing>", Read("infopath.ini"));
}

TEST_F(LoginWorkerInClient, SynchroniseAllReplacesTheListOnlyWithSoundRecords)
{
    CLIENT_CHILD_ONLY();
    SeedSiteBlock();
    CCommSiteConfig config;
    ServerConfigBlock own;
    memset(&own, 0, sizeof(own));
    strcpy(own.szServerName, "行情-我的");
    strcpy(own.szAddress, "mine");
    own.wPort = 7;
    config.SaveServerRecord(&own);

    // A damaged answer: the sync order is not followed, the user's record stays.
    std::string strDamaged = "[行情服务器地址]\r\n行情-客户端所有地址和服务器同步=1\r\n行情-甲=a:1\r\n行情-乙=:\r\n";
    std::vector<BYTE> damaged = Answer(0x0102, 1, strDamaged);
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, ApplyServerSettings(damaged.data(), (int)damaged.size(), NULL, NULL, NULL, NULL));
    // 行情-乙 has neither address nor port, which is enough to ignore the sync order. The answer's
    // records are then added behind the user's own, the incomplete one included.
    EXPECT_EQ("行情-我的,行情-甲,行情-乙", Sections("Communication.ini"));

    std::string strSound =
        "[行情服务器地址]\r\n行情-客户端所有地址和服务器同步=1\r\n行情-甲=a:1,1\r\n港股-乙=b:2\r\n";
    std::vector<BYTE> sound = Answer(0x0102, 1, strSound);
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, ApplyServerSettings(sound.data(), (int)sound.size(), NULL, NULL, NULL, NULL));
    // Now the list holds just the answer's servers; the user's record is gone, and the sync entry
    // itself is not stored as a server.
    EXPECT_EQ("行情-甲,港股-乙", Sections("Communication.ini"));
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    config.LoadSiteInfo(&site);
    EXPECT_STREQ("行情-甲", site.szCurrentServer[0]);
}

TEST_F(LoginWorkerInClient, ServerNamesNeverLeadOutOfTheClientFolder)
{
    CLIENT_CHILD_ONLY();
    std::string strText =
        "[资讯路径-..]\r\nk=v\r\n[资讯路径-a\\b]\r\nk=v\r\n[资讯路径-P]\r\n..\\x=v\r\nok=v\r\nCON.ini=v\r\n"
        "[资讯路径-com1]\r\nk=v\r\n"
        "[行情服务器地址]\r\n行情-a\\..\\b=h:1\r\n";
    std::vector<BYTE> answer = Answer(0x0102, 1, strText);
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL));
    // The sections named "..", "a\b" and "com1" are refused while P from the same answer is kept.
    // Within P the same holds for keys: a path and a device name such as CON.ini are skipped and
    // "ok" stays.
    EXPECT_EQ("P", Sections("infopath.ini"));
    EXPECT_EQ("<none>", Value("infopath.ini", "P", "..\\x"));
    EXPECT_EQ("<none>", Value("infopath.ini", "P", "CON.ini"));
    EXPECT_EQ("v", Value("infopath.ini", "P", "ok"));
    // The answer's one server name contains a path and is refused, so no server record creates the
    // file.
    EXPECT_EQ("<missing>", Read("Communication.ini"));
}

TEST_F(LoginWorkerInClient, AnInstallThatCannotFinishLeavesBothOldFilesAndSaysSo)
{
    CLIENT_CHILD_ONLY();
    Write("InfoTree.ini", "[OLD]\r\nx=1\r\n");
    Write("infopath.ini", "[OLDP]\r\ny=2\r\n");
    // Another program holds the paths file open and lets nobody move or
    // delete it: the tree file could be replaced, the paths file not.
    HANDLE hHeld = CreateFileA(Path("infopath.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    // Without the held handle the install would succeed and the checks below would prove nothing,
    // so the test stops here.
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    std::vector<BYTE> answer = Answer(0x0102, 1, kLoginText);
    EXPECT_EQ(SERVER_SETTINGS_FAILED, ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL));
    CloseHandle(hHeld);
    // Both files must be byte for byte the old ones, even the tree file, which nobody held open.
    EXPECT_EQ("[OLD]\r\nx=1\r\n", Read("InfoTree.ini"));
    EXPECT_EQ("[OLDP]\r\ny=2\r\n", Read("infopath.ini"));
    // No rebuilt or set-aside copy is left behind, and the run log tells.
    std::string strFiles = Snapshot();
    EXPECT_EQ(std::string::npos, strFiles.find(".tmp=")) << strFiles;
    EXPECT_EQ(std::string::npos, strFiles.find(".old=")) << strFiles;
    EXPECT_NE(std::string::npos, Read("runlog.dat").find("更新失败,保留原文件"));

    // Once the file is free the same answer replaces both.
    EXPECT_EQ(SERVER_SETTINGS_APPLIED, ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL));
    EXPECT_EQ("v1", Value("InfoTree.ini", "T1", "k1"));
    EXPECT_EQ("P1", Sections("infopath.ini"));
}

} // namespace

// Runs the tests of the fixture above in a child process with its own fresh client folder and
// passes only if they do. The filter has to match the fixture's name: after a rename it would
// select none of them.
TEST(LoginWorker, RunsInAFreshClientFolder)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "LoginWorkerInClient.*");
}
