// CKqChildFrame: the information menu's entries (InfoTree.ini, the
// profile's link sections, the wizard shortcuts 71 to 76) and the opener of
// information links.
#include "pages/KqChildFrame.h"
#include "base/InfoMenuEntries.h"
#include "pages/ExternalPrograms.h"
#include "pages/FrameUtilities.h"
#include "pages/InfoLinkTarget.h"
#include "pages/InfoTreeItems.h"
#include "pages/PageFrames.h"
#include "pages/PopupMark.h"
#include "pages/KqControlApp.h"
#include "pages/WizardViewHooks.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"

ViewStockCodeFn g_pfnGetViewStockCode = NULL;

namespace {

const WORD INFO_ENTRY_REQUEST = 0x0502;
const int CODE_SHOW_LINK = 4105;
const int CODE_SHOW_LINK_WITHOUT_BAR = 4115;
const long STOCK_INFO_PAGE = 28491;
const char STOCK_WEB_SECTION[] = "网上个股资料";

// The keys of a link section that get an entry: the numbers after its
// placeholder's first four are other commands (单独菜单项连接's second
// link 28579, the settings sheet 28585).
const int LINK_SECTION_ENTRIES = 4;

// The entry names of the wizard shortcuts 71 to 76.
const char* const WIZARD_ENTRY_NAMES[] = {"上证信息", "深证信息", "券商信息1", "券商信息2", "财经信息", "紧急公告"};

// The profile section whose keys take the place of the placeholder.
LPCSTR OutsideLinkSection(UINT nPlaceholder)
{
    return nPlaceholder == 28574 ? "外部超连接设置" : "外部委托设置";
}

// Whether the profile section holds a key.
bool HasSettingKeys(LPCSTR lpszSection)
{
    CStringArray keys, values;
    ListSettingPairs("Torquelin.ini", lpszSection, keys, values);
    return keys.GetSize() > 0;
}

CString ProfileValue(LPCSTR lpszSection, LPCSTR lpszKey)
{
    return GetIniString(lpszSection, lpszKey, "", GetAppProfilePath());
}

} // namespace

void CKqChildFrame::OnUpdateInfoMenuCommand(CCmdUI* pCmdUI)
{
    // 外部超连接设置 (28574) and 外部委托设置 (28580) give their place to the
    // keys of their profile section, at the end of the popup. The popup
    // keeps the placeholder's command as its mark, and each later walk over
    // it lists the keys anew from the first one on: a link written into the
    // profile since shows at the next opening.
    const UINT nID = pCmdUI->m_nID;
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pCmdUI->m_pSubMenu != NULL)
        return;
    if (pMenu == NULL)
    {
        // The drawn copy of a menu: the placeholder of an empty section
        // stays grey there too.
        if ((nID == 28574 || nID == 28580) && !HasSettingKeys(OutsideLinkSection(nID)))
            pCmdUI->Enable(FALSE);
        return;
    }
    UINT nPlaceholder = 0;
    BOOL bFilled = FALSE;
    if (nID == 28574 || nID == 28580)
    {
        // Only the item of the section's name: a menu written by hand may
        // give another item the number.
        CString strText;
        pMenu->GetMenuString(pCmdUI->m_nIndex, strText, MF_BYPOSITION);
        if (strText.Find(OutsideLinkSection(nID)) == 0)
            nPlaceholder = nID;
    }
    const UINT nMark = GetPopupMark(pMenu);
    if (nPlaceholder == 0 && (nMark == 28574 || nMark == 28580) && nID == nMark + 1)
    {
        nPlaceholder = nMark;
        bFilled = TRUE;
    }
    if (nPlaceholder == 0)
        return;
    const LPCSTR lpszSection = OutsideLinkSection(nPlaceholder);
    CStringArray keys, values;
    ListSettingPairs("Torquelin.ini", lpszSection, keys, values);
    SetPopupMark(pMenu, nPlaceholder);
    if (keys.GetSize() == 0)
    {
        // An empty section keeps the placeholder, grey: an empty popup
        // would never be walked again, and a link added later never shown.
        if (bFilled)
        {
            while (pMenu->GetMenuItemCount() > (int)pCmdUI->m_nIndex)
                pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
            pMenu->AppendMenu(MF_STRING, nPlaceholder, lpszSection);
            pCmdUI->m_nIndexMax = (UINT)pMenu->GetMenuItemCount();
        }
        pCmdUI->Enable(FALSE);
        return;
    }
    // The placeholder goes; so do the keys of the last fill, which stand
    // from here to the end.
    if (bFilled)
        while (pMenu->GetMenuItemCount() > (int)pCmdUI->m_nIndex)
            pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
    else
        pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
    const int nFirstKey = pMenu->GetMenuItemCount();
    for (INT_PTR i = 0; i < keys.GetSize() && i < LINK_SECTION_ENTRIES; i++)
        pMenu->AppendMenu(MF_STRING, nPlaceholder + 1 + (UINT)i, keys[i]);
    // The walk goes on with the item that took the placeholder's place and
    // ends before the keys just made (a walk over them would fill again).
    if (!bFilled)
        pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = nFirstKey < 0 ? 0 : (UINT)nFirstKey;
}

void CKqChildFrame::OnInfoMenuCommand(UINT nID)
{
    RunInfoMenuCommand((int)nID);
}

void CKqChildFrame::RunInfoMenuCommand(int nId)
{
    CString strLink, strSection, strKey;
    if (nId >= -76 && nId <= -71)
    {
        const CString strName = WIZARD_ENTRY_NAMES[-nId - 71];
        FindInfoTreeItem(strLink, "InfoTree.ini", -1, strKey, strSection, &strName);
    }
    else if (nId >= (int)CUSTOM_MENU_FIRST_COMMAND && nId <= (int)CUSTOM_MENU_LAST_COMMAND)
        FindInfoMenuEntry("InfoTree.ini", CUSTOM_MENU_ENTRIES, nId - (int)CUSTOM_MENU_FIRST_COMMAND, strLink, strKey,
                          strSection);
    else if (nId == 28585)
    {
        ShowSystemSettings(10020);
        return;
    }
    else if (nId == 28586)
        strLink = ProfileValue("单独菜单项连接", "Url");
    else if (nId == 28579)
        strLink = ProfileValue("单独菜单项连接", "Url2");
    else if (nId >= 28575 && nId < 28575 + LINK_SECTION_ENTRIES)
    {
        strSection = "外部超连接设置";
        FindSectionItem(strLink, "Torquelin.ini", nId - 28575, strKey, strSection, NULL);
        strKey.Empty();
    }
    else if (nId >= 28581 && nId < 28581 + LINK_SECTION_ENTRIES)
    {
        strSection = "外部委托设置";
        FindSectionItem(strLink, "Torquelin.ini", nId - 28581, strKey, strSection, NULL);
        strKey.Empty();
    }
    else if (nId > 0 && InfoMenuEntryOfCommand((UINT)nId) >= 0)
        FindInfoMenuEntry("InfoTree.ini", INFO_MENU_ENTRIES, InfoMenuEntryOfCommand((UINT)nId), strLink, strKey,
                          strSection);
    else
        return;
    if (strLink.IsEmpty())
    {
        if (nId < 0)
            AfxMessageBox("无此信息!", MB_ICONWARNING);
        return;
    }
    OpenInfoLink(strLink, strSection, strKey);
}

void CKqChildFrame::SendInfoEntryRequest(const CString& strSection, const CString& strKey, LPCSTR lpszFile,
                                         long lRequester)
{
    CKqChildFrame* pActive = GetActiveChildFrame();
    if (pActive == NULL)
        return;
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(NULL, AdvanceRequestIndex(1), nLength, INFO_ENTRY_REQUEST, "%s特色资讯路径",
                                     (long)(INT_PTR)this, NULL, strSection, strKey, lpszFile);
    if (pPacket == NULL)
        return;
    if (nLength >= (int)sizeof(PacketHead))
    {
        if (lRequester != 0)
            memcpy(pPacket + 4, &lRequester, sizeof(lRequester));
        pActive->SendPacket(pPacket, nLength, 1, GetServerKindOfPacket(pPacket, nLength));
    }
    delete[] pPacket;
}

void CKqChildFrame::OpenInfoLink(CString strValue, CString strSection, CString strKey)
{
    CKqChildFrame* pActive = GetActiveChildFrame();
    if (pActive == NULL)
        return;
    CStringArray fields;
    SplitString(strValue, ";", fields);
    if (fields.GetSize() < 2)
    {
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    const CString strTarget = fields[0];
    const CString strType = fields[1];
    const BOOL bExe = strType.CompareNoCase("EXE") == 0;
    if (bExe || strType.CompareNoCase("Extern") == 0)
    {
        // The file comes from a server's answer: only programs of the
        // client folder run.
        const CString strProgram = ResolveInfoLinkProgram(GetAppDir(), strTarget, !bExe);
        if (strProgram.IsEmpty())
            WriteRunLog("资讯链接的程序不在客户端目录内,不予运行:" + strTarget);
        else
            RunExternalProgram(strProgram, NULL, NULL, NULL);
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    const int nType = GetInfoLinkType(strType);
    if (nType == 0)
    {
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    if (nType == 3)
    {
        DragDataParam param;
        param.lKind = 3;
        param.SetText(strTarget);
        pActive->SendMessage(g_nMsgCompileDragData, CODE_SHOW_LINK, (LPARAM)&param);
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", INFO_ENTRY_REQUEST);
        return;
    }
    if (nType == 4)
    {
        RunTradingLink(fields);
        return;
    }
    if (nType != 1 && nType != 2 && nType != 5)
        return;
    DragDataParam param;
    param.lKind = nType;
    param.SetText(FillLinkTarget(strTarget));
    const int nCode = nType == 5 ? CODE_SHOW_LINK_WITHOUT_BAR : CODE_SHOW_LINK;
    if (strSection.Find(STOCK_WEB_SECTION) < 0)
    {
        pActive->SendMessage(g_nMsgCompileDragData, nCode, (LPARAM)&param);
        return;
    }
    // An entry of the web pages of a security: the information page shows
    // it for the security of this frame's page.
    CKqChildFrame* pInfo = FindStockInfoPageFrame();
    if (pInfo == NULL)
        return;
    if (pInfo != this && pInfo->GetMDIFrame() != NULL)
        pInfo->GetMDIFrame()->MDIActivate(pInfo);
    CWnd* pInfoView = pInfo->GetActiveView();
    if (pInfoView == NULL)
        return;
    CWnd* pOwnView = GetActiveView();
    StockInfoRecord record;
    if (pOwnView != NULL && pOwnView != pInfoView && g_wizardViewHooks.pfnGetStockRecord != NULL &&
        g_wizardViewHooks.pfnGetStockRecord(pOwnView, &record) && g_wizardViewHooks.pfnSetStockInfo != NULL)
        g_wizardViewHooks.pfnSetStockInfo(pInfoView, &record);
    pInfoView->SendMessage(g_nMsgCompileDragData, nCode, (LPARAM)&param);
}

CKqChildFrame* CKqChildFrame::FindStockInfoPageFrame()
{
    CKqChildFrame* pFrame = CreatePageFrame(STOCK_INFO_PAGE, 0, NULL, NULL, NULL);
    return pFrame != NULL ? pFrame : CreatePageFrame(STOCK_INFO_PAGE, 1, NULL, NULL, NULL);
}

CString CKqChildFrame::FillLinkTarget(const CString& strTarget)
{
    CString strUser, strPassword, strCode;
    GetLoginUserId(&strUser, NULL);
    GetLoginPassword(&strPassword, NULL);
    CKqChildFrame* pActive = GetActiveChildFrame();
    CWnd* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
    if (pView != NULL && g_pfnGetViewStockCode != NULL)
        g_pfnGetViewStockCode(pView, strCode);
    return SubstituteLinkTarget(strTarget, strUser, strPassword, strCode);
}

BOOL CKqChildFrame::RunTradingLink(const CStringArray& fields)
{
    // Fields: name, type, path, parameters, kind text, folder, a number.
    CString strName = fields.GetSize() > 0 ? fields[0] : CString();
    CString strPath = fields.GetSize() > 2 ? fields[2] : CString();
    CString strParameters = fields.GetSize() > 3 ? fields[3] : CString();
    CString strKind = fields.GetSize() > 4 ? fields[4] : CString();
    CString strFolder = fields.GetSize() > 5 ? fields[5] : CString();
    strName.Trim();
    strPath.Trim();
    if (strName.IsEmpty() || strPath.IsEmpty() || strName == "无" || strPath == "无")
        return FALSE;
    const CString strClient = GetAppDir();
    const BOOL bDrive = strPath.GetLength() >= 2 && strPath[1] == ':';
    if (!bDrive || strPath.Find('\\') < 0)
    {
        // A path without a drive or folder lies under the client folder.
        CString strRelative = strPath;
        strRelative.TrimLeft('\\');
        if (bDrive)
            strRelative = strRelative.Mid(2);
        const int nSlash = strRelative.ReverseFind('\\');
        strFolder = strClient + (nSlash >= 0 ? strRelative.Left(nSlash + 1) : CString());
        strPath = strFolder + (nSlash >= 0 ? strRelative.Mid(nSlash + 1) : strRelative);
    }
    // The link comes from a settings file that server answers rewrite:
    // only programs of the client folder run.
    if (!IsPathInsideFolder(strClient, strPath) || (!strFolder.IsEmpty() && !IsPathInsideFolder(strClient, strFolder)))
    {
        WriteRunLog("交易链接的程序不在客户端目录内,不予运行:" + strPath);
        return FALSE;
    }
    RunExternalProgram(strPath, strParameters, strFolder.IsEmpty() ? NULL : (LPCSTR)strFolder, strKind);
    return TRUE;
}
