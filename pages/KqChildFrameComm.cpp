// The page frame's side of the communication settings: the settings
// dialog of the quote link and the reconnection after it, disconnecting
// every link, the last login link of the site, the login user id and
// password of a link, the status bar's information-page option, the quote
// link's handle option (29933) and the information site's frame item
// (30055).
#include "pages/KqChildFrame.h"
#include "pages/InfoSite.h"
#include "pages/PageFrames.h"
#include "base/DownloadDll.h"
#include "base/DownloadFileItem.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "pages/TrayCommState.h"
#include "pages/ConnectionServerName.h"

// Runs the settings dialog on the quote link, reconnects with what was chosen, and answers login,
// server name and last-link questions. OnCommSettings stops the connection timers before the
// dialog and hands an accepted result to ReconnectWithNewSettings, which either does a full
// Reconnect or drops and reopens that one link. The site settings are loaded into the program's
// shared site block, while IsLastLoginLink reads them into a local copy. The lookups at the end
// read the links' server blocks and leave the connections alone.
InfoStatusPageFn g_pfnShowInfoStatusPage = NULL;
InfoItemsBrowseFn g_pfnBrowseInfoItems = NULL;
InfoBrowserWindowFn g_pfnInfoBrowserWindow = NULL;

namespace {

enum
{
    COMM_OPTION_SETTINGS_DIALOG = 1,
    COMM_OPTION_LINK_HANDLES = 5,    // a list of two link handles
    DOWNLOAD_FRAME_ITEM = 0x800000,
    LOGIN_FIELD_SIZE = 64,    // user id and password of a server block
};

// The sum is used as a count of kinds in use, which holds only while each of the six entries is 0
// or 1.
int SumOfServerKinds(const SiteInfoBlock& site)
{
    int nSum = 0;
    for (int i = 0; i < 6; i++)
        nSum += site.cServerKinds[i];
    return nSum;
}

void SetAllConnectionTimers(BOOL bOn)
{
    GetCommDataManager()->EnableConnectionTimer(bOn, -1, FALSE);
}

} // namespace

void CKqChildFrame::SetQuoteLinkOption()
{
    CCommConnection* pLink = GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE);
    if (pLink == NULL || pLink->GetLoader() == NULL)
    {
        MessageBox("与服务器的连接已断开", "提示", MB_ICONWARNING);
        return;
    }
    // The array lives on this stack frame, so the pointer handed over is good only until this
    // function returns.
    long handles[2] = {pLink->GetHandle(), g_lLocalLinkHandle};
    pLink->GetLoader()->SetCommOptions(0, NULL, handles, COMM_OPTION_LINK_HANDLES, NULL);
}

void CKqChildFrame::RunInfoSiteItem()
{
    DownloadFileItem item;
    item.nFlags = DOWNLOAD_FRAME_ITEM;
    item.hOwner = m_hWnd;
    GetInfoSiteDownloader()->Operator(&item);
}

void CKqChildFrame::OnCommSettings()
{
    CCommDataManager* pManager = GetCommDataManager();
    CCommConnection* pLink = pManager->GetConnection(SERVER_KIND_QUOTE);
    if (pLink == NULL)
        return;
    SetAllConnectionTimers(FALSE);
    SetServerStatus(-1, 0);
    if (pLink->SetCommOptions(COMM_OPTION_SETTINGS_DIALOG, m_hWnd) == 0)
    {
        // Cancelled: the timers run again only while the link is up.
        if (pLink->HasHandle())
            SetAllConnectionTimers(TRUE);
        return;
    }
    ReconnectWithNewSettings(pLink);
    SetAllConnectionTimers(TRUE);
}

void CKqChildFrame::ReconnectWithNewSettings(CCommConnection* pLink)
{
    CCommDataManager* pManager = GetCommDataManager();
    CCommSiteConfig config;
    SiteInfoBlock& site = GetProgramSiteInfo();
    // A nonzero result means the settings were read, in place, into the shared block. The
    // reconnect then goes by the main server kind and not by pLink.
    if (config.LoadSiteInfo(&site) != 0)
    {
        pManager->m_bReportStatus = 1;
        Reconnect(GetMainServerKind(), 1, TRUE);
        return;
    }
    // The order matters: ReconnectIfIdle returns at once for a link that still has a handle.
    DisconnectLink(pLink);
    ReconnectIfIdle(FALSE, pLink);
}

void CKqChildFrame::InvokeCommSettings()
{
    OnCommSettings();
}

void CKqChildFrame::DisconnectAll()
{
    // Nothing here starts the timers again; they stay off until another path, such as
    // OnCommSettings, turns them on.
    SetAllConnectionTimers(FALSE);
    GetCommDataManager()->SwitchConnection(-1, NULL);
}

void CKqChildFrame::DisconnectLink(CCommConnection* pLink)
{
    if (pLink == NULL || !pLink->HasHandle())
        return;
    // An exception from Disconnect ends here, so the caller still reaches its next step.
    try
    {
        pLink->Disconnect();
    }
    catch (...)
    {
    }
}

// Does nothing for a null link or one with a handle. With bAskSettings, cancelling the dialog ends
// the attempt, readable settings lead to Reconnect, and otherwise it falls through to a plain
// Connect.
void CKqChildFrame::ReconnectIfIdle(BOOL bAskSettings, CCommConnection* pLink)
{
    if (pLink == NULL || pLink->HasHandle())
        return;
    if (bAskSettings)
    {
        SetAllConnectionTimers(FALSE);
        SetServerStatus(-1, 0);
        if (pLink->SetCommOptions(COMM_OPTION_SETTINGS_DIALOG, m_hWnd) == 0)
            return;
        CCommSiteConfig config;
        if (config.LoadSiteInfo(&GetProgramSiteInfo()) != 0)
        {
            Reconnect(GetMainServerKind(), 1, TRUE);
            SetAllConnectionTimers(TRUE);
            return;
        }
    }
    if (pLink->Connect() == 0)
    {
        pLink->SetHandle(0);
        SetTrayCommState(-1);
    }
}

// With nCount other than -1 only the counts are compared and nLinkId is ignored. With -1 the link
// id decides: three kinds in use pick s_aLastLink[3], so 267 is the last link and 258 is not.
BOOL IsLastLoginLink(int nLinkId, short nCount)
{
    CCommSiteConfig config;
    SiteInfoBlock site;
    // Zeroed first so that a kind the load leaves unset adds nothing to the sum.
    memset(&site, 0, sizeof(site));
    // Without readable site settings (no file: nothing in use) every link
    // counts as the last.
    if (config.LoadSiteInfo(&site) == 0 || SumOfServerKinds(site) == 0)
        return TRUE;
    const int nInUse = SumOfServerKinds(site);
    if (nCount != -1)
        return nInUse == nCount;
    static const int s_aLastLink[7] = { 0, 258, 264, 267, 265, 263, 266 };
    // The range test must stay ahead of the subscript, as it keeps the index inside the table;
    // slot 0 is only filler.
    return nInUse >= 1 && nInUse <= 6 && nLinkId == s_aLastLink[nInUse];
}

namespace {

// A field of the link's block, or of the quote link's without a link.
CString* LoginField(CString* pOut, CCommConnection* pLink, const char* (*pfnField)(const ServerConfigBlock&))
{
    if (pOut == NULL)
        return NULL;
    // Emptied before the lookup, so without any link the caller gets an empty string and not its
    // old text.
    pOut->Empty();
    if (pLink == NULL && HasCommDataManager())
        pLink = GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE);
    if (pLink != NULL)
        *pOut = TextOfField(pfnField(pLink->GetBlock()), LOGIN_FIELD_SIZE);
    return pOut;
}

} // namespace

CString* GetLoginUserId(CString* pOut, CCommConnection* pLink)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // LoginField takes.
    return LoginField(pOut, pLink, [](const ServerConfigBlock& block) -> const char* { return block.szUserId; });
}

CString* GetLoginPassword(CString* pOut, CCommConnection* pLink)
{
    return LoginField(pOut, pLink, [](const ServerConfigBlock& block) -> const char* { return block.szPassword; });
}

CString GetConnectionServerName(int nConnectionId)
{
    // Pairs a link id with the number GetConnection takes: 267 gives connection 3. An id not
    // listed ends as "未知".
    static const int s_ids[][2] = {{258, 1}, {264, 2}, {267, 3}, {265, 4}, {263, 5}, {266, 6}};
    CString strName;
    for (const auto& pair : s_ids)
    {
        if (pair[0] != nConnectionId || !HasCommDataManager())
            continue;
        if (CCommConnection* pLink = GetCommDataManager()->GetConnection(pair[1]))
            strName = TextOfField(pLink->GetBlock().szServerName, sizeof(pLink->GetBlock().szServerName));
    }
    // Trimming comes before the empty test, so a name of blanks also becomes "未知".
    strName.Trim();
    return strName.IsEmpty() ? CString("未知") : strName;
}

int ApplyInfoStatusBarOption()
{
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
    // The default of 0 keeps the page off when the key is missing.
    if (GetIniInt("选项", "是否使用超文本状态条_资讯浏览", 0, strFile) == 0)
        return 0;
    CString strUrl = GetIniString("选项", "是否使用超文本状态条_资讯浏览_URL", "", strFile);
    if (g_pfnShowInfoStatusPage != NULL)
        g_pfnShowInfoStatusPage(strUrl);
    return 0;
}

// Writes 0 through pOut when there is one and returns 0 whatever the arguments; the casts to void
// only quiet unused-parameter warnings.
int CKqChildFrame::QueryLayout(int a, int b, short* pOut, int c, int d, int e, int f)
{
    (void)a, (void)b, (void)c, (void)d, (void)e, (void)f;
    if (pOut != NULL)
        *pOut = 0;
    return 0;
}
