// CKqChildFrame: menu items that carry a page name ("PIM_ALL_MENU_MSG"),
// the online help (30449) and forum (30450) commands, and messages the
// frame accepts without action.
#include "pages/KqChildFrame.h"
#include "pages/InfoCommandHooks.h"
#include "pages/PageCommandHooks.h"
#include "pages/ExternalPrograms.h"
#include "pages/InfoTreeItems.h"
#include "pages/VersionList.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "market/ServerKind.h"
#include "datastore/DataPaths.h"
#include "uilib/docking/UxMenuMessage.h"
#include <shellapi.h>

namespace {

// Routes menu items and commands to the parts that serve them. A page name taken from a menu
// record goes out as drag data, an information request is checked for size and sent as a packet,
// and the help and forum commands look their link up in the information tree before falling back
// to a page in the program directory. Commands served through g_frameWindowHooks depend on a
// pointer that may be null, so both the handler and its update handler test it.
const UINT FIRST_PAGE_MENU_ITEM = 41237;
const UINT LAST_PAGE_MENU_ITEM = 41437;
const WPARAM CODE_OPEN_PAGE_BY_NAME = 0x1005;
const int INFO_DATA_SEND_FLAGS = 4;
const int MAX_INFO_DATA_REQUEST = 0x10000;

} // namespace

LRESULT CKqChildFrame::OnAllMenuMsg(WPARAM wParam, LPARAM lParam)
{
    if (wParam < FIRST_PAGE_MENU_ITEM || wParam > LAST_PAGE_MENU_ITEM)
        return 0;
    // Only the menu library's own records are read.
    const UxMenuMessageRecord* pRecord = UxCheckMenuMessageRecord(wParam, lParam);
    if (pRecord == NULL || pRecord->strMenuText.IsEmpty())
        return 0;
    // The record lives on the stack, which works because SendMessage returns only after the
    // receiver is done with it. A posted message would carry a pointer to a dead object.
    DragDataParam param;
    param.SetText(pRecord->strMenuText);
    SendMessage(g_nMsgCompileDragData, CODE_OPEN_PAGE_BY_NAME, (LPARAM)&param);
    return 0;
}

LRESULT CKqChildFrame::OnAcceptedMessage(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CKqChildFrame::OnDownloadDataOther(WPARAM wParam, LPARAM lParam)
{
    return g_infoCommandHooks.pfnDownloadDataOther != NULL ? g_infoCommandHooks.pfnDownloadDataOther(wParam, lParam) : 0;
}

LRESULT CKqChildFrame::OnZiXunDataRequest(WPARAM wParam, LPARAM lParam)
{
    OnInfoDataRequest((const void*)lParam, (int)wParam, 1);
    return 0;
}

int CKqChildFrame::OnInfoDataRequest(const void* pPacket, int nLength, int)
{
    // A request smaller than a packet head, or larger than any information
    // request, is not sent.
    if (pPacket == NULL || nLength < 16 || nLength > MAX_INFO_DATA_REQUEST)
        return 0;
    // The packet itself decides which server it goes to. A result of 0 or below is passed on as 0,
    // so SendPacket never gets a negative kind.
    const int nKind = GetServerKindOfPacket(pPacket, nLength);
    return SendPacket(pPacket, nLength, INFO_DATA_SEND_FLAGS, nKind > 0 ? nKind : 0);
}

// Stops at the first source that gives a link. The last one ends in a literal ";URL", so the
// result is never empty.
CString CKqChildFrame::FindOnlineHelpLink()
{
    CString strLink = FindInfoTreeLink(ONLINE_HELP_NAME, NULL);
    if (strLink.IsEmpty())
    {
        // The profile holds another name to look up in the tree, not a link.
        const CString strName = GetIniString("system", ONLINE_HELP_NAME, "", GetAppProfilePath());
        if (!strName.IsEmpty())
            strLink = FindInfoTreeLink(strName, NULL);
    }
    // The help pages that come with the client.
    if (strLink.IsEmpty())
        strLink = GetAppDir() + ONLINE_HELP_DEFAULT_PAGE ";URL";
    return strLink;
}

void CKqChildFrame::OnOnlineHelp()
{
    const CString strLink = FindOnlineHelpLink();
    if (!strLink.IsEmpty())
        OpenInfoLink(strLink, "", ONLINE_HELP_NAME);
}

void CKqChildFrame::OnSendFeedback()
{
    if (g_frameWindowHooks.pfnSendFeedback != NULL)
        g_frameWindowHooks.pfnSendFeedback(this);
}

void CKqChildFrame::OnUpdateSendFeedback(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_frameWindowHooks.pfnSendFeedback != NULL);
}

void CKqChildFrame::OnChangeIcon()
{
    if (g_frameWindowHooks.pfnChangeIcon != NULL)
        g_frameWindowHooks.pfnChangeIcon(this);
}

void CKqChildFrame::OnUpdateChangeIcon(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_frameWindowHooks.pfnChangeIcon != NULL);
}

void CKqChildFrame::OnForum()
{
    CString strLink = FindInfoTreeLink(FORUM_NAME, NULL);
    if (strLink.IsEmpty())
        strLink = GetAppDir() + FORUM_DEFAULT_PAGE;
    // Only a web address or a file that exists is given to the shell.
    if (!IsOpenableLink(strLink))
        return;
    // ShellExecute accepts a null owner, so the forum opens even without a main window.
    CWnd* pMain = AfxGetMainWnd();
    ::ShellExecuteA(pMain != NULL ? pMain->m_hWnd : NULL, "open", strLink, NULL, NULL, SW_SHOWNORMAL);
}

void CKqChildFrame::OnMakeVersionList()
{
    // CPtrArray does not delete what its pointers refer to, so the records must go to
    // FreeVersionList before the array leaves scope.
    CPtrArray records;
    MakeVersionList(records, TRUE);
    FreeVersionList(records);
}
