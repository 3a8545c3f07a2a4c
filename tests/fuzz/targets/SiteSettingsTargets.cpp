// The server settings files: Communication.ini (its server records, the
// keyed site sections, the proxy and login keys; the site block read from
// it when Communication_Default.ini has none) read through the settings
// object as the connection manager reads it, and Setting\InfoTree.ini read
// by the information menus, the tree's look-ups and its links. Both go
// through the profile functions (ProfileFiles).
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "MemoryProfile.h"
#include "base/InfoMenuEntries.h"
#include "base/InfoTreeLookup.h"
#include "base/LetterPairs.h"
#include "base/SysPath.h"
#include "market/CommSiteConfig.h"
#include "pages/InfoTreeItems.h"
#include <string>

using namespace fuzz;

namespace {

std::string g_strFolder;
// One settings object for the run, as the program keeps one: a new object
// loads the dial-up library again at its first site read.
CCommSiteConfig* g_pConfig = NULL;

// The program's settings folder is held as well: the proxy reads ask its
// own Communication.ini (missing there) for the IE settings switch.
void SitesSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzsites");
    HoldFolder(g_strFolder);
    HoldFolder((LPCSTR)GetSysPath(SYSPATH_SETTING));
    g_pConfig = new CCommSiteConfig;
    g_pConfig->SetIniPath((g_strFolder + "Communication.ini").c_str());
}

void SitesTearDown()
{
    delete g_pConfig;
    g_pConfig = NULL;
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

std::string Record(const char* pszName, const char* pszAddress, WORD wPort, bool bCut)
{
    ServerRecord record;
    memset(&record, 0, sizeof(record));
    strcpy(record.block.szServerName, pszName);
    strcpy(record.block.szAddress, pszAddress);
    strcpy(record.block.szUserId, "guest");
    record.block.wPort = wPort;
    const CString strText = EncodeLetterPairs(&record, sizeof(record), TRUE);
    return std::string((LPCSTR)strText, bCut ? strText.GetLength() / 3 : strText.GetLength());
}

void SitesSeeds(std::vector<Bytes>& seeds)
{
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    strcpy(site.szCurrentServer[0], "行情主站");
    site.cAutoConnect = 1;
    site.cServerKinds[0] = 1;
    const std::string strSite = (LPCSTR)EncodeLetterPairs(&site, sizeof(site), TRUE);
    std::string strIni = "[站点公共信息]\r\n站点公共信息=" + strSite + "\r\n";
    strIni += "[行情主站]\r\n行情主站=" + Record("行情主站", "127.0.0.1", 8001, false) + "\r\nProtectedPassword=\r\n";
    strIni += "[行情备站]\r\n行情备站=" + Record("行情备站", "127.0.0.2", 8002, false) + "\r\n";
    strIni += "[代理一]\r\n代理一=ABCD\r\n";
    strIni += "[行情站点信息]\r\nSocket/Http/Https_Cur_Server=S1\r\nSocket/Http/Https_UseProxy=1\r\n"
              "Socket/Http/Https_ProxyAddr=p\r\nSocket/Http/Https_ProxyUser=u\r\n"
              "[S1]\r\nSocket/Http/Https_Name0=n\r\nSocket/Http/Https_Address0=a\r\nSocket/Http/Https_Port0=9\r\n"
              "Socket/Http/Https_UserID0=me\r\nSocket/Http/Https_SavePwd0=1\r\n";
    seeds.push_back(FromText(strIni));
    // A record cut short and one of other characters than letter pairs.
    seeds.push_back(FromText("[站点公共信息]\r\n站点公共信息=" + strSite + "\r\n[行情主站]\r\n行情主站=" +
                             Record("行情主站", "127.0.0.1", 8001, true) + "\r\n"));
    seeds.push_back(FromText("[站点公共信息]\r\n站点公共信息=" + strSite + "\r\n[行情主站]\r\n行情主站=" +
                             std::string(1660, '~') + "\r\n"));
}

void RunSites(const BYTE* pData, size_t nSize)
{
    const std::string strIni = g_strFolder + "Communication.ini";
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folder(bDisk);
    ProfileFiles files(bDisk);
    files.Put(strIni, pData, nSize);
    files.Remove(g_strFolder + "Communication_Default.ini");
    CCommSiteConfig& config = *g_pConfig;
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    config.LoadSiteInfo(&site);
    for (int nKind : {1, (int)SERVER_KIND_ANY})
    {
        CStringArray names;
        config.ListServersOfKind(names, nKind);
        ServerRecord record;
        for (INT_PTR i = 0; i < names.GetSize() && i < 4; i++)
            config.LoadServerRecord(names[i], &record, nKind);
        if (names.GetSize() > 0)
            config.PickNextServer(names[0], &record, nKind);
    }
    ServerConfigBlock block;
    memset(&block, 0, sizeof(block));
    config.LoadServerConfig(&block, 1, &site);
    SiteServerEntry entry;
    config.ReadServerEntry(QUOTE_SITE_SECTION, &entry, -1);
    SiteProxySettings proxy;
    config.ReadProxySettings(QUOTE_SITE_SECTION, &proxy);
    SiteUserLogin login;
    config.ReadUserLogin(QUOTE_SITE_SECTION, &login, -1);
    LPBYTE pBinary = NULL;
    UINT nBytes = 0;
    if (config.GetProfileBinary("行情主站", "行情主站", &pBinary, &nBytes))
        delete[] pBinary;
}

void TreeSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("[网上个股资料]\r\n公司概况=http://x/$code\r\n菜单分割条=\r\n财务=http://y/%s\r\n"
                             "[添加主菜单-工具]\r\n计算器=EXE:calc.exe\r\n"
                             "[_系统信息_]\r\n版本=3\r\n[资讯]\r\n新闻=http://n\r\n空=\r\n"));
    seeds.push_back(FromText("[网上个股资料一]\r\n[网上个股资料二]\r\na=\r\nb=c\r\n[$$$$$$x]\r\nk=v\r\n"));
}

// The settings folder is held: a file the profile files put on disk goes
// there in memory.
void TreeSetUp()
{
    HoldFolder((LPCSTR)GetSysPath(SYSPATH_SETTING));
}

void RunTree(const BYTE* pData, size_t nSize)
{
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folder(bDisk);
    ProfileFiles files(bDisk);
    files.Put(strTree, pData, nSize);
    for (InfoMenuKind kind : {INFO_MENU_ENTRIES, CUSTOM_MENU_ENTRIES})
    {
        const int nCount = CountInfoMenuEntries("InfoTree.ini", kind);
        CString strLink, strKey, strSection;
        for (int n = 0; n < nCount && n < 8; n++)
            if (!FindInfoMenuEntry("InfoTree.ini", kind, n, strLink, strKey, strSection))
                abort();   // every counted entry is found
        if (FindInfoMenuEntry("InfoTree.ini", kind, nCount, strLink, strKey, strSection))
            abort();       // and none past them
    }
    CStringArray sections, keys;
    ListOnlineInfoSections(sections);
    ListInfoTreeKeys(sections, keys);
    HasOnlineInfoTree();
    CString strValue, strKey, strSection;
    FindInfoTreeItem(strValue, "InfoTree.ini", 2, strKey, strSection, NULL);
    const CString strName("新闻");
    FindInfoTreeItem(strValue, "InfoTree.ini", -1, strKey, strSection, &strName);
    FindInfoTreeLink("公司概况", &strSection);
}

} // namespace

FUZZ_TARGET(commsites, "ini.commsites", "profile", SitesSeeds, RunSites, SitesSetUp, SitesTearDown);
FUZZ_TARGET(infotree, "ini.infotree", "profile", TreeSeeds, RunTree, TreeSetUp, ReleaseFolders);
