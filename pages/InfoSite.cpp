// The information site and its download component.
#include "pages/InfoSite.h"
#include "base/DownloadDll.h"
#include "base/DownloadFileItem.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "datastore/DataPaths.h"
#include "fw/File.h"
#include "fw/WinApp.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"

namespace {

// Keeps one download component for the whole program and routes the information site's traffic
// through it. The component is made and told the site on first use, and the URL, download and
// start functions all reach it through GetInfoSiteDownloader. The address of a request is built
// from the configured server, with a loopback address as fallback. Connection names and the
// writing of received blocks to a file stand apart from this and do not touch the component.
CDownloadDll* s_pDownloader = NULL;
// The registration item carries a pointer to this record. Static storage keeps the pointer valid
// after the item, a local variable, is gone.
InfoSiteRecord s_site;

const char SITE_NAME[] = "资讯站点";
const char SITE_TITLE[] = "资讯";
CString FallbackUrl(LPCSTR lpszWord)
{
    return CString("http://127.0.0.1/") + INFO_SITE_ENTRY_PATH + lpszWord + "&";
}

} // namespace

CDownloadDll* GetInfoSiteDownloader()
{
    // The early return makes loading and registration happen once for each component object, not
    // on each call.
    if (s_pDownloader != NULL)
        return s_pDownloader;
    s_pDownloader = new CDownloadDll;
    s_pDownloader->Load();
    memset(&s_site, 0, sizeof(s_site));
    lstrcpynA(s_site.szName, SITE_NAME, sizeof(s_site.szName));
    lstrcpynA(s_site.szTitle, SITE_TITLE, sizeof(s_site.szTitle));
    DownloadFileItem item;
    item.strText1 = GetAppProfilePath();
    item.pSite = &s_site;
    item.nFlags = DOWNLOAD_REGISTER_SITE;
    s_pDownloader->Operator(&item);
    return s_pDownloader;
}

void ReleaseInfoSiteDownloader()
{
    delete s_pDownloader;
    // With the pointer cleared, a second release does nothing and a later request would create and
    // register a new component.
    s_pDownloader = NULL;
}

CString GetInfoSiteUrl(CString& strUrl, const CString& strCommand, const CString& strPath)
{
    // Called for its effect: the component exists and knows the site even when one of the fallback
    // addresses is returned.
    GetInfoSiteDownloader();
    if (AfxGetApp() == NULL)
        return strUrl = FallbackUrl("GetInfo");
    CCommSiteConfig config;
    SiteServerEntry entry;
    entry.nPort = 0;
    if (config.ReadServerEntry(INFO_SITE_SECTION, &entry, -1) < 0 || entry.strAddress.IsEmpty())
        return strUrl = FallbackUrl("Info");
    // The site's virtual path replaces the caller's path completely, while the command is still
    // appended. Path "info/Info.dll?" with command "X" ends in "info/Info.dll?X&".
    CString strEntryPath = entry.strHttpVirtualPath.IsEmpty() ? strPath : entry.strHttpVirtualPath;
    strUrl = "http://" + entry.strAddress + "/";
    if (!strEntryPath.IsEmpty())
    {
        strUrl += strEntryPath;
        if (!strCommand.IsEmpty())
            strUrl += strCommand + "&";
    }
    return strUrl;
}

void RunInfoSiteDownload(DownloadFileItem* pItem, const CString& strAddress)
{
    if (pItem == NULL)
        return;
    CDownloadDll* pDll = GetInfoSiteDownloader();
    const CString strFolder = GetSysPath(SYSPATH_DOWNLOADTEMP);
    // From here the item's own texts, flags and owner are overwritten, so values the caller put
    // into these fields are lost.
    pItem->nFlagA = 1;
    pItem->strText1 = strAddress;
    pItem->strText2 = strFolder;
    CWnd* pMain = AfxGetApp() != NULL ? AfxGetApp()->m_pMainWnd : NULL;
    pItem->hOwner = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    pItem->nFlagB = 1;
    pItem->strText3 = GetAppDir();
    pItem->strText4 = strFolder;
    pDll->Operator(pItem);
}

int StartDownloadDll(CWnd* pFrame, DownloadFileItem* pBlock, const CString& strTitle)
{
    if (pBlock == NULL || pFrame == NULL || !::IsWindow(pFrame->GetSafeHwnd()))
        return 0;
    // Registered once and kept, since the same name gives the same message number throughout the
    // session. The number travels in nFlagA, the field RunInfoSiteDownload sets to 1.
    static const UINT s_nProgressMessage = ::RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG");
    const CString strFolder = GetSysPath(SYSPATH_DOWNLOADTEMP);
    pBlock->strText1 = strTitle;
    pBlock->strText2 = strFolder;
    pBlock->nFlagA = (int)s_nProgressMessage;
    pBlock->hOwner = pFrame->GetSafeHwnd();
    pBlock->nFlagB = 1;
    pBlock->strText3 = GetAppDir();
    pBlock->strText4 = strFolder;
    return GetInfoSiteDownloader()->Start(pBlock);
}

CString GetLinkDisplayName(int nLinkId)
{
    switch (nLinkId)
    {
    // Only these ids get as far as the connection lookup; the others are answered without asking
    // the data manager.
    case 258:
    case 264:
    case 267:
    case 265:
    case 263:
    case 266:
        break;
    default:
        return "未知";
    }
    CCommConnection* pLink = GetCommDataManager()->GetConnection(GetServerKindOfLoginType(nLinkId));
    if (pLink == NULL)
        return "未知";
    return TextOfField(pLink->GetBlock().szServerName, sizeof(pLink->GetBlock().szServerName));
}

CString WriteTempFile(const void* pData, int nLength, const CString& strPath)
{
    if (pData == NULL || nLength <= 0)
        return CString();
    // The default name is the same on each call, and modeCreate empties an existing file, so a
    // later block replaces the earlier one.
    const CString strTarget = strPath.IsEmpty() ? GetSysPath(SYSPATH_SETTING) + "temp.txt" : strPath;
    CFile file;
    if (!file.Open(strTarget, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return CString();
    file.Write(pData, (UINT)nLength);
    file.Close();
    return strTarget;
}
