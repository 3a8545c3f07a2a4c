// The browser network settings for the server links: the proxy of the
// registry's Internet Settings by kind, the automatic dial-up connection,
// the two options of Communication.ini, and the link settings taking the
// browser's proxy when told to. The registry values of the Wine prefix are
// set by the tests and put back as they were.
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/IENetSettings.h"
#include "support/TestFiles.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>
#include <map>

namespace {

CWinApp theApp("IENetSettingsTest");

// A registry value as it was: type and bytes, or missing.
struct SavedValue
{
    // False tells TearDown to delete the value rather than write an empty one.
    bool bPresent = false;
    DWORD dwType = 0;
    std::vector<BYTE> data;
};

class IENetSettingsTest : public ::testing::Test
{
protected:
    // Each value a test may change has to be saved here, before the test body runs, or TearDown
    // cannot put it back.
    void SetUp() override
    {
        for (const char* psz : {"ProxyEnable", "ProxyServer", "EnableAutodial", "NoNetAutodial"})
            Save(IE_SETTINGS_KEY, psz);
        Save(IE_REMOTE_ACCESS_KEY, "InternetProfile");
        m_strLogBefore = RunLog();
    }
    void TearDown() override
    {
        for (auto& saved : m_saved)
        {
            HKEY hKey = NULL;
            // Opens the key or creates it, so a value can be restored or removed whether or not
            // the key was there at first.
            RegCreateKeyExA(HKEY_CURRENT_USER, saved.first.first.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey,
                            NULL);
            if (saved.second.bPresent)
                RegSetValueExA(hKey, saved.first.second.c_str(), 0, saved.second.dwType,
                               saved.second.data.empty() ? NULL : &saved.second.data[0],
                               (DWORD)saved.second.data.size());
            else
                RegDeleteValueA(hKey, saved.first.second.c_str());
            RegCloseKey(hKey);
        }
        // Removes the link settings file, so that its options do not reach the next test.
        DeleteFileA(GetCommIniPath());
    }
    void Save(const std::string& strKey, const std::string& strName)
    {
        // The map entry is made before the key is opened. A missing key or value thus stays in the
        // map with bPresent false and is deleted at the end.
        SavedValue& saved = m_saved[{strKey, strName}];
        HKEY hKey = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return;
        DWORD dwSize = 0;
        // The first query passes no buffer and only learns type and size; the second fetches the
        // bytes. A value of size 0 passes NULL, since an empty vector has no element to point to.
        if (RegQueryValueExA(hKey, strName.c_str(), NULL, &saved.dwType, NULL, &dwSize) == ERROR_SUCCESS)
        {
            saved.bPresent = true;
            saved.data.resize(dwSize);
            RegQueryValueExA(hKey, strName.c_str(), NULL, &saved.dwType, saved.data.empty() ? NULL : &saved.data[0],
                             &dwSize);
        }
        RegCloseKey(hKey);
    }
    static void SetNumber(LPCSTR lpszKey, LPCSTR lpszName, DWORD dw)
    {
        HKEY hKey = NULL;
        RegCreateKeyExA(HKEY_CURRENT_USER, lpszKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL);
        RegSetValueExA(hKey, lpszName, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
        RegCloseKey(hKey);
    }
    // A text value (null: removed); nStoredSize: the bytes stored, when not the text's own.
    static void SetText(LPCSTR lpszKey, LPCSTR lpszName, LPCSTR lpszText, int nStoredSize = -1)
    {
        HKEY hKey = NULL;
        RegCreateKeyExA(HKEY_CURRENT_USER, lpszKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL);
        // Given text is stored with its NUL, strlen + 1 bytes, unless nStoredSize says otherwise,
        // which lets a test store a text that lacks its terminator.
        if (lpszText == NULL)
            RegDeleteValueA(hKey, lpszName);
        else
            RegSetValueExA(hKey, lpszName, 0, REG_SZ, (const BYTE*)lpszText,
                           nStoredSize >= 0 ? (DWORD)nStoredSize : (DWORD)strlen(lpszText) + 1);
        RegCloseKey(hKey);
    }
    static std::string RunLog()
    {
        return testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
    }
    // Relies on the log only growing during a test: substr throws if the file has become shorter
    // than it was in SetUp.
    std::string NewLog() { return RunLog().substr(m_strLogBefore.size()); }

    // Keyed by registry key and value name, the pair TearDown needs to find the value again.
    std::map<std::pair<std::string, std::string>, SavedValue> m_saved;
    std::string m_strLogBefore;
};

// Values that no successful case yields, so a record the call left alone can be told from one it
// filled.
SiteProxySettings Untouched()
{
    SiteProxySettings proxy;
    proxy.strAddress = "old";
    proxy.nPort = 7;
    proxy.nType = 9;
    return proxy;
}

} // namespace

TEST_F(IENetSettingsTest, TheProxyOfEachKind)
{
    // A text without "=" is one proxy for any kind, and its type follows the kind asked for, with
    // IE_PROXY_EITHER giving HTTP. Otherwise the entries between semicolons are searched: "https="
    // counts as http and "sockets=" as socks, and the first such entry decides. That is why
    // IE_PROXY_SOCKS gets 0 when an http entry stands before the socks one.
    struct Case
    {
        DWORD dwEnable;
        const char* pszServer;
        short nKind;
        // With 0 the record must keep what Untouched() put there: "old", 7 and 9.
        int nResult;
        const char* pszAddress;     // the record after the call
        // 65535 is the highest port taken and 65536 fails. "80x" is read up to its first non-digit
        // as 80, while a missing port or a second colon, as in "a:1:2", fails.
        int nPort;
        int nType;
    } cases[] = {
        {1, "p1:8080", IE_PROXY_EITHER, 1, "p1", 8080, IE_PROXY_HTTP},
        {1, "p1:8080", IE_PROXY_SOCKS, 1, "p1", 8080, IE_PROXY_SOCKS},
        {1, "ftp=a:21;http=b:3128;socks=c:1080", IE_PROXY_HTTP, 1, "b", 3128, IE_PROXY_HTTP},
        {1, "ftp=a:21;http=b:3128;socks=c:1080", IE_PROXY_EITHER, 1, "b", 3128, IE_PROXY_HTTP},
        {1, "ftp=a:21;http=b:3128;socks=c:1080", IE_PROXY_SOCKS, 0, "old", 7, 9},
        {1, "ftp=a:21;sockets=c:1080", IE_PROXY_EITHER, 1, "c", 1080, IE_PROXY_SOCKS},
        {1, "https=a:443;http=b:80", IE_PROXY_HTTP, 1, "a", 443, IE_PROXY_HTTP},
        {1, "http=b", IE_PROXY_EITHER, 0, "old", 7, 9},
        {0, "http=b:3128", IE_PROXY_EITHER, 0, "old", 7, 9},
        {1, "p1:65535", IE_PROXY_HTTP, 1, "p1", 65535, IE_PROXY_HTTP},
        {1, "p1:65536", IE_PROXY_HTTP, 0, "old", 7, 9},
        {1, "p1:80x", IE_PROXY_HTTP, 1, "p1", 80, IE_PROXY_HTTP},
        {1, "", IE_PROXY_EITHER, 0, "old", 7, 9},
        {1, "a:1:2", IE_PROXY_HTTP, 0, "old", 7, 9},
        {1, ";;http=h:1", IE_PROXY_HTTP, 1, "h", 1, IE_PROXY_HTTP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszServer) + " kind " + std::to_string(c.nKind));
        // ProxyEnable 0 turns the proxy off even though ProxyServer still names one.
        SetNumber(IE_SETTINGS_KEY, "ProxyEnable", c.dwEnable);
        SetText(IE_SETTINGS_KEY, "ProxyServer", c.pszServer);
        SiteProxySettings proxy = Untouched();
        EXPECT_EQ(c.nResult, GetIEProxy(&proxy, c.nKind));
        EXPECT_EQ(std::string(c.pszAddress), std::string(proxy.strAddress));
        EXPECT_EQ(c.nPort, proxy.nPort);
        EXPECT_EQ(c.nType, proxy.nType);
    }
}

TEST_F(IENetSettingsTest, ATextWithoutItsTerminatorIsReadWithinItsSize)
{
    SetNumber(IE_SETTINGS_KEY, "ProxyEnable", 1);
    // Stored without the NUL: 7 bytes of "p1:8080".
    SetText(IE_SETTINGS_KEY, "ProxyServer", "p1:8080", 7);
    // The registry hands a text back as it was stored, so the reader cannot count on a NUL at the
    // end.
    SiteProxySettings proxy = Untouched();
    EXPECT_EQ(1, GetIEProxy(&proxy, IE_PROXY_HTTP));
    EXPECT_EQ("p1", std::string(proxy.strAddress));
    // The port stands last in the text: 8080 shows that its final digit was not lost and that
    // nothing beyond the 7 bytes was read as a further digit.
    EXPECT_EQ(8080, proxy.nPort);
    // A missing ProxyServer is reported.
    SetText(IE_SETTINGS_KEY, "ProxyServer", NULL);
    EXPECT_EQ(0, GetIEProxy(&proxy, IE_PROXY_HTTP));
    EXPECT_NE(std::string::npos, NewLog().find("RegQueryValueEx regedit HKEY_CURRENT_USER - ProxyServer error"));
}

TEST_F(IENetSettingsTest, TheDialUpConnectionOfTheBrowser)
{
    SetNumber(IE_SETTINGS_KEY, "EnableAutodial", 1);
    SetNumber(IE_SETTINGS_KEY, "NoNetAutodial", 1);
    SetText(IE_REMOTE_ACCESS_KEY, "InternetProfile", "模拟拨号");
    // Starting values that differ from the expected ones, so the checks below prove that both were
    // written.
    DWORD dwNoNet = 7;
    CString strName = "old";
    EXPECT_EQ(1, GetIEAutodial(dwNoNet, strName));
    EXPECT_EQ(1u, dwNoNet);
    EXPECT_EQ("模拟拨号", std::string(strName));

    SetText(IE_REMOTE_ACCESS_KEY, "InternetProfile", NULL);
    // A mark of its own, because the log since SetUp could hold more than the report of the next
    // call.
    const std::string strBefore = RunLog();
    EXPECT_EQ(0, GetIEAutodial(dwNoNet, strName));
    // A failure empties the name, unlike GetIEProxy, which leaves its record alone.
    EXPECT_EQ("", std::string(strName));
    const std::string strLog = RunLog().substr(strBefore.size());
    EXPECT_NE(std::string::npos, strLog.find("InternetProfile error"));
    // The first and the last place of the word are the same only if it occurs once, so a failure
    // is logged once and not again by a caller.
    EXPECT_EQ(strLog.find("描述"), strLog.rfind("描述")) << "one report: " << strLog;

    // With automatic dialling off the result is 0 and the name stays empty, although the default
    // connection is there again.
    SetNumber(IE_SETTINGS_KEY, "EnableAutodial", 0);
    SetText(IE_REMOTE_ACCESS_KEY, "InternetProfile", "模拟拨号");
    EXPECT_EQ(0, GetIEAutodial(dwNoNet, strName));
    EXPECT_EQ("", std::string(strName));
}

TEST_F(IENetSettingsTest, TheLinkSettingsTakeTheBrowserProxyWhenTold)
{
    SetNumber(IE_SETTINGS_KEY, "ProxyEnable", 1);
    // The browser has b:3128 and the file below own:1080, so address and port both tell which
    // source was used.
    SetText(IE_SETTINGS_KEY, "ProxyServer", "ftp=a:21;http=b:3128;socks=c:1080");
    const CString strIni = GetCommIniPath();
    struct Case
    {
        const char* pszValue;
        // Only the text "1" switches an option on; "0", "2", an empty value and a missing key all
        // leave it off.
        BOOL bOn;
    } cases[] = {{"1", TRUE}, {"0", FALSE}, {"", FALSE}, {"2", FALSE}, {NULL, FALSE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszValue != NULL ? c.pszValue : "missing");
        DeleteFileA(strIni);
        // Flushes the cached profile after the delete, so that keys of the previous case are gone
        // and the missing-key case really lacks them.
        WritePrivateProfileStringA(NULL, NULL, NULL, strIni);
        WriteIniString(QUOTE_SITE_SECTION, SITE_KEY_PREFIX "_UseProxy", "1", strIni);
        WriteIniString(QUOTE_SITE_SECTION, SITE_KEY_PREFIX "_ProxyAddr", "own", strIni);
        WriteIniString(QUOTE_SITE_SECTION, SITE_KEY_PREFIX "_ProxyPort", "1080", strIni);
        if (c.pszValue != NULL)
        {
            // Both options get the same value, so one table of cases covers the two readers.
            WriteIniString(QUOTE_SITE_SECTION, "使用IE网络设置", c.pszValue, strIni);
            WriteIniString(QUOTE_SITE_SECTION, "自动选择站点", c.pszValue, strIni);
        }
        EXPECT_EQ(c.bOn, IsUseIENetSettings());
        EXPECT_EQ(c.bOn, IsAutoSelectSite());
        CCommSiteConfig config;
        SiteProxySettings proxy = Untouched();
        // The result is 1 from either source: with the option off, the proxy of the file itself is
        // in use.
        EXPECT_EQ(1, config.ReadProxySettings(QUOTE_SITE_SECTION, &proxy));
        EXPECT_EQ(c.bOn ? "b" : "own", std::string(proxy.strAddress));
        EXPECT_EQ(c.bOn ? 3128 : 1080, proxy.nPort);
    }
}

// The link settings' dial-up connection: the browser's automatic dial-up
// and its default connection while 使用IE网络设置 is on; none otherwise.
TEST_F(IENetSettingsTest, TheLinkSettingsTakeTheBrowserDialUpWhenTold)
{
    SetNumber(IE_SETTINGS_KEY, "EnableAutodial", 1);
    SetNumber(IE_SETTINGS_KEY, "NoNetAutodial", 1);
    SetText(IE_REMOTE_ACCESS_KEY, "InternetProfile", "模拟拨号");
    const CString strIni = GetCommIniPath();
    for (const char* pszValue : {"1", "0"})
    {
        SCOPED_TRACE(pszValue);
        // Each round starts without a file, so the option written next is the only setting in it.
        DeleteFileA(strIni);
        WriteIniString(QUOTE_SITE_SECTION, "使用IE网络设置", pszValue, strIni);
        CCommSiteConfig config;
        SiteDialUpSettings dialUp;
        // Neither value is a valid outcome. With the option off the call must clear them to "" and
        // 0, not merely leave them, even though the registry still offers a connection.
        dialUp.strConnection = "old";
        dialUp.dwNoNetDial = 7;
        const bool bOn = strcmp(pszValue, "1") == 0;
        EXPECT_EQ(bOn ? 1 : 0, config.ReadDialUpSettings(&dialUp));
        EXPECT_EQ(bOn ? "模拟拨号" : "", std::string(dialUp.strConnection));
        EXPECT_EQ(bOn ? 1u : 0u, dialUp.dwNoNetDial);
    }
}
