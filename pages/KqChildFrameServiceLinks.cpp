// CKqChildFrame: the service menu's entries (ServiceTree.ini) and the
// opener of service links, the information tools (the information sending
// dialog, the 网上F10 pop-up) and the information commands 28490-28512.
#include "pages/KqChildFrame.h"
#include "pages/ChatClientCommand.h"
#include "pages/InfoCommandHooks.h"
#include "pages/InfoTreeItems.h"
#include "pages/FrameUtilities.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/WizardViewHooks.h"
#include "base/DragDataParam.h"
#include "base/FormulaDllMessage.h"
#include "base/IniFile.h"
#include "base/InfoFavorites.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "base/ZizeDavDll.h"
#include "formula/ExpValue.h"
#include "datastore/DataPaths.h"
#include "datastore/RealtimeNotice.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include <vector>

// Turns service menu entries and information commands into actions. A menu id is looked up in
// ServiceTree.ini, and OpenServiceLink splits the link found at its semicolons and routes it by
// the second field: a link type becomes a message to the active frame, "express" goes to the
// formula library, "info" to the commentary records, and other values become an information
// request. The information commands open a page frame or call a pointer of g_infoCommandHooks.
// That table starts out null, so a pointer is tested before it is called, and the update handler
// enables some entries by the same test.
InfoCommandHooks g_infoCommandHooks = {};
long g_lNewsExpressOpen = 0;

namespace {

const int CODE_SHOW_LINK = 4105;
const int CODE_FORMULA = 4099;
const UINT FORMULA_SELECT_OPERATION = 0x900;
// The kind handed to the browse hook for commentary records; command 28510 passes 0 through the
// same hook.
const int BROWSE_KIND_COMMENTARY = 45;
const char COMMENTARY_TITLE[] = "实时解盘";
const char F10_SECTION_MARK[] = "网上个股资料";
const char F10_SEPARATOR_KEY[] = "菜单分割条";

// The links of InfoTree.ini's sections named 网上个股资料, in file order:
// their keys and values; with a menu, an item per link numbered from 1 and
// a separator per 菜单分割条 key.
void ListWebF10Links(CMenu* pMenu, CStringArray& keys, CStringArray& values)
{
    CStringArray sections;
    ListSettingSections("InfoTree.ini", sections);
    for (INT_PTR s = 0; s < sections.GetSize(); s++)
    {
        // The mark may stand anywhere in the section name, so several sections can feed one list.
        if (sections[s].Find(F10_SECTION_MARK) < 0)
            continue;
        CStringArray sectionKeys, sectionValues;
        ListSettingPairs("InfoTree.ini", sections[s], sectionKeys, sectionValues);
        for (INT_PTR k = 0; k < sectionKeys.GetSize(); k++)
        {
            // Separators are recognised by key before the value is looked at, and they are not
            // added to the arrays, so they take no number.
            if (sectionKeys[k] == F10_SEPARATOR_KEY)
            {
                if (pMenu != NULL)
                    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
            }
            else if (!sectionValues[k].IsEmpty())
            {
                keys.Add(sectionKeys[k]);
                values.Add(sectionValues[k]);
                // The id is the array size after Add, which makes it the index plus one. A link, a
                // separator and a link get ids 1 and 2 for indexes 0 and 1, and 0 stays free for a
                // pop-up closed without a choice.
                if (pMenu != NULL)
                    pMenu->AppendMenu(MF_STRING, (UINT_PTR)keys.GetSize(), sectionKeys[k]);
            }
        }
    }
}
const UINT NEW_SPLIT_PAGE_COMMAND = 28497;   // 论坛资讯浏览: the page type it opens

// The real-time commentary favourites of the folder: the records of every
// commentary item's "<name>.fav".
std::vector<InfoFavoriteRecord> CommentaryRecords(const CString& strFolder)
{
    std::vector<InfoFavoriteRecord> records;
    CStringArray names;
    GetRealtimeNoticeItems(-1, &names, NULL);
    const CString strDir = GetInfoFavoritesDir(strFolder);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        // The item name becomes part of a file name. Names with path characters, wildcards or ".."
        // are passed over, which keeps the built path inside strDir.
        if (names[i].IsEmpty() || names[i].FindOneOf("\\/:*?\"<>|") >= 0 || names[i].Find("..") >= 0)
            continue;
        int nCount = 0;
        InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strDir + names[i] + ".fav");
        if (pRecords == NULL)
            continue;
        records.insert(records.end(), pRecords, pRecords + nCount);
        // The array belongs to this loop once it is loaded; its records have been copied into the
        // vector by now.
        delete[] pRecords;
    }
    return records;
}

// FALSE follows the warning that no records exist, in which strWhat names what is missing. TRUE
// says only that records were found; with no browse hook set, nothing is shown.
BOOL ShowCommentary(CWnd* pOwner, const CString& strFolder, const CString& strWhat)
{
    const std::vector<InfoFavoriteRecord> records = CommentaryRecords(strFolder);
    if (records.empty())
    {
        AfxMessageBox("没有发现任何" + strWhat + "数据!", MB_ICONWARNING);
        return FALSE;
    }
    // The pointer leads into the local vector, so it holds good only until this function returns.
    if (g_infoCommandHooks.pfnBrowseFavorites != NULL)
        g_infoCommandHooks.pfnBrowseFavorites(pOwner, records.data(), (int)records.size(), BROWSE_KIND_COMMENTARY,
                                              COMMENTARY_TITLE);
    return TRUE;
}

} // namespace

// Carries out a link of the form target;type with an optional third field; fewer than two fields
// do nothing. For example "MACD;express;Tech" opens the technical analysis and then sends the
// formula MACD to the active frame. strSection and strKey matter only for the "info" warning and
// for the request at the end.
void CKqChildFrame::OpenServiceLink(CString strValue, CString strSection, CString strKey)
{
    CStringArray fields;
    SplitString(strValue, ";", fields);
    if (fields.GetSize() < 2)
        return;
    CKqChildFrame* pActive = GetActiveChildFrame();
    const int nType = GetInfoLinkType(fields[1]);
    if (nType != 0)
    {
        if (pActive == NULL)
            return;
        DragDataParam param;
        param.lKind = nType;
        param.SetText(FillLinkTarget(fields[0]));
        // The code is the one OnWizardSelection handles as 4105, choosing by lKind how the address
        // is opened. The parameter lives on this stack, so it must go by SendMessage; a posted
        // message would arrive after it is gone.
        pActive->SendMessage(g_nMsgCompileDragData, CODE_SHOW_LINK, (LPARAM)&param);
        return;
    }
    if (fields[1].CompareNoCase("express") == 0)
    {
        CWnd* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
        CString strCode;
        // Nothing is opened unless the active view can name a security, since the formula is meant
        // for that security's chart.
        if (pView == NULL || g_pfnGetViewStockCode == NULL || !g_pfnGetViewStockCode(pView, strCode) ||
            strCode.IsEmpty())
            return;
        if (g_infoCommandHooks.pfnOpenTechAnalysis != NULL)
            g_infoCommandHooks.pfnOpenTechAnalysis(pView);
        // The technical analysis may have opened in a page frame of its own:
        // the formula goes to the frame active now.
        CKqChildFrame* pNowActive = GetActiveChildFrame();
        // If no frame is active at this point the earlier one stays. It cannot be null here,
        // because pView was obtained through it.
        if (pNowActive != NULL && pNowActive->m_hWnd != NULL)
            pActive = pNowActive;
        CZizeDavDll* pDll = GetZizeDavDll();
        if (pDll != NULL)
            pDll->Load();
        if (fields.GetSize() >= 3 && fields[2].CompareNoCase("Tech") == 0)
        {
            // The library knows the formula: the program's formula goes to
            // the chart page.
            CExpression* pFormula =
                pDll != NULL && pDll->FindExpression(fields[0]) != 0 ? FindTechFormula(fields[0]) : NULL;
            if (pFormula != NULL)
                pActive->SendMessage(g_nMsgCompileDragData, CODE_FORMULA, (LPARAM)pFormula);
        }
        else if (fields.GetSize() >= 3 && fields[2].CompareNoCase("Select") == 0)
        {
            if (pDll != NULL)
            {
                FormulaDllMessage message(FORMULA_SELECT_OPERATION);
                CString strName = fields[0];
                // The parameter points at a local copy of the name, which lasts only to the end of
                // this block.
                message.pParam = &strName;
                pDll->OpenExpress(0, &message);
            }
        }
        else if (fields.GetSize() == 2 && pDll != NULL)
            pDll->OpenCompile(m_hWnd, 0, 0);
        // With exactly two fields OpenCompile has been called. A third field other than Tech or
        // Select ends here with no formula sent, after the technical analysis hook has run.
        return;
    }
    if (fields[1].CompareNoCase("info") == 0)
    {
        // For this type the first field is the favourites folder, and the section serves only as
        // the word in the warning.
        ShowCommentary(this, fields[0], strSection);
        return;
    }
    // The request names the entry by section and key, so the link's own target is not used.
    SendInfoEntryRequest(strSection, strKey, "ServiceTree.ini", 0);
}

// The entry number is the distance from 41122, so id 41125 asks for entry 3; the base id itself
// opens nothing.
void CKqChildFrame::OnServiceMenuCommand(UINT nID)
{
    if (nID == 41122)
        return;
    HMENU hMenu = GetMainMenuHandle();
    if (hMenu == NULL)
        return;
    char szText[256] = "";
    ::GetMenuStringA(hMenu, nID, szText, sizeof(szText), MF_BYCOMMAND);
    CString strLink, strKey, strSection;
    FindInfoTreeItem(strLink, "ServiceTree.ini", (int)nID - 41122, strKey, strSection, NULL);
    // OpenServiceLink needs a section for its warning and its request, so the menu text, at most
    // 255 characters, stands in when the lookup gives none.
    if (strSection.IsEmpty())
        strSection = szText;
    if (strLink.IsEmpty())
    {
        AfxMessageBox("无此信息!", MB_ICONWARNING);
        return;
    }
    OpenServiceLink(strLink, strSection, strKey);
}

void CKqChildFrame::OnInfoToolCommand(UINT nID)
{
    if (nID == 28694)
    {
        // Without right flags the dialog sends in mode -1.
        CUserServiceInfo* pService = GetUserServiceInfo();
        // Mode -1 needs a service object whose flags read 0; with no service object at all the
        // mode is 0.
        const int nMode = pService != NULL && pService->GetRightFlags() == 0 ? -1 : 0;
        if (g_infoCommandHooks.pfnOpenInfoSend != NULL)
            g_infoCommandHooks.pfnOpenInfoSend(AfxGetMainWnd(), nMode);
        return;
    }
    if (nID != 28696)
        return;
    // 网上F10: the entries of the sections named 网上个股资料.
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CStringArray values, keys;
    ListWebF10Links(&menu, keys, values);
    // The links are counted, not the menu items, so a menu holding nothing but separators does not
    // pop up.
    if (keys.GetSize() == 0)
        return;
    CPoint point;
    ::GetCursorPos(&point);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command. A dismissed
    // menu gives 0 and fails the range test below; id 2 picks values[1].
    const int nChosen = (int)menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, point.x, point.y, this);
    if (nChosen >= 1 && nChosen <= keys.GetSize())
        OpenInfoLink(values[nChosen - 1], F10_SECTION_MARK, keys[nChosen - 1]);
}

// Returns TRUE on every path, unknown ids included, so the result does not tell whether something
// ran. 28490 is handled before the test for an active cut page because it creates its own page;
// the other commands do nothing without one.
BOOL CKqChildFrame::RunInfoPageCommand(UINT nID)
{
    if (nID == 28490)
    {
        CKqChildFrame* pFrame = CreatePageFrame(28691, 1, NULL, NULL, NULL);
        CWnd* pView = pFrame != NULL ? pFrame->GetWindow(GW_CHILD) : NULL;
        // The page opens even if the profile holds no address; then it is merely not given one.
        const CString strAddress = GetIniString("默认浏览器地址", "地址", "", GetAppProfilePath());
        if (pView != NULL && !strAddress.IsEmpty() && g_wizardViewHooks.pfnOpenInfoUrl != NULL)
            g_wizardViewHooks.pfnOpenInfoUrl(pView, strAddress, 0);
        return TRUE;
    }
    if (GetActiveCutPage() == NULL)
        return TRUE;
    switch (nID)
    {
    case 28500:
    {
        CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
        // The main window has to be both a CFrameWnd and a DockBarHost, two unrelated views of one
        // object, hence the two casts.
        DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
        if (pMain == NULL || pHost == NULL)
            return TRUE;
        ToggleDockBar(pHost->GetDockBarMap(), pMain, DOCKBAR_KIND_TRADING);
        return TRUE;
    }
    case 28502:
        if (g_infoCommandHooks.pfnRunProviderDialog != NULL)
            g_infoCommandHooks.pfnRunProviderDialog(this);
        return TRUE;
    case 28509:
        if (g_infoCommandHooks.pfnOpenInfoSearch != NULL)
            g_infoCommandHooks.pfnOpenInfoSearch(this);
        return TRUE;
    case 28510:
    {
        const CString strFile = GetInfoFavoritesDir("") + INFO_RECENT_FAVORITES_FILE;
        int nCount = 0;
        InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFile);
        if (pRecords == NULL)
        {
            AfxMessageBox("资讯收藏夹是空的,不能打开。", MB_ICONWARNING);
            return TRUE;
        }
        if (g_infoCommandHooks.pfnBrowseFavorites != NULL)
            g_infoCommandHooks.pfnBrowseFavorites(this, pRecords, nCount, 0, INFO_RECENT_FAVORITES_FILE);
        // The browse hook had the array only for the length of its call; this is where it ends,
        // also when no hook is set.
        delete[] pRecords;
        return TRUE;
    }
    case 28512:
        // The title doubles as the folder name and as the word in the warning.
        ShowCommentary(this, COMMENTARY_TITLE, COMMENTARY_TITLE);
        return TRUE;
    case NEW_SPLIT_PAGE_COMMAND:
    {
        // 论坛资讯浏览: the blank split page, opened or brought forward.
        CKqChildFrame* pFrame = CreatePageFrame(NEW_SPLIT_PAGE_COMMAND, 1, NULL, NULL, NULL);
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->ActivateFrame(-1);
        return TRUE;
    }
    case CHAT_CLIENT_FIRST:
    case CHAT_CLIENT_FIRST + 1:
    case CHAT_CLIENT_LAST:
        RunChatClient(this);
        return TRUE;
    default:
        return TRUE;
    }
}

void CKqChildFrame::OnInfoPageCommand(UINT nID)
{
    RunInfoPageCommand(nID);
}

void CKqChildFrame::OnUpdateInfoPageCommand(CCmdUI* pCmdUI)
{
    // Ids without a case below keep this value and end up disabled.
    BOOL bEnable = FALSE;
    switch (pCmdUI->m_nID)
    {
    case 28508:
        pCmdUI->SetCheck(IsInfoTreeBarShown());
        bEnable = TRUE;
        break;
    case 28490:
    case NEW_SPLIT_PAGE_COMMAND:
    case 28500:
    case 28510:
    case 28512:
        bEnable = TRUE;
        break;
    case 28696:
    {
        // 网上F10 while its pop-up has a link to show.
        CStringArray keys, values;
        // With no menu the function only collects, so this test and the pop-up judge by the same
        // links.
        ListWebF10Links(NULL, keys, values);
        bEnable = keys.GetSize() > 0;
        break;
    }
    case 28502:
    {
        // 更换当前资讯商 while Setting\infopath.ini names more than one provider.
        CStringArray sections;
        bEnable = g_infoCommandHooks.pfnRunProviderDialog != NULL && ListSettingSections("infopath.ini", sections) > 1;
        break;
    }
    case 28509:
        bEnable = g_infoCommandHooks.pfnOpenInfoSearch != NULL;
        break;
    case 28694:
        bEnable = g_infoCommandHooks.pfnOpenInfoSend != NULL;
        break;
    case CHAT_CLIENT_FIRST:
        // 聊天精灵 is no entry of a menu while the client is not offered.
        if (!IsChatClientOffered() && pCmdUI->m_pMenu != NULL && pCmdUI->m_pSubMenu == NULL)
        {
            // The walk over the menu goes on with the item that took its place.
            pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
            // The walk adds one after each item. If item 4 is deleted, the old item 5 becomes 4,
            // so the index drops to 3 and the step reaches it. At 0 the unsigned index wraps and
            // the step brings it back. The refreshed maximum also keeps MFC's own correction for
            // removed items from shifting the index again.
            pCmdUI->m_nIndex--;
            pCmdUI->m_nIndexMax = (UINT)pCmdUI->m_pMenu->GetMenuItemCount();
            // Enable must be skipped: it works by position, and the lowered index now names the
            // item before the deleted one.
            return;
        }
        bEnable = IsChatClientOffered();
        break;
    case CHAT_CLIENT_FIRST + 1:
    case CHAT_CLIENT_LAST:
        bEnable = IsChatClientOffered();
        break;
    default:
        break;
    }
    pCmdUI->Enable(bEnable);
}
