// The main frame's menus: the market's main menu, trimmed of the markets the
// server does not offer and of what Setting\FilterMenu.cfg removes, and the
// popups filled each time they open (information and custom entries of
// InfoTree.ini, colour and font schemes, external programs, the service).
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/ConfigSections.h"
#include "base/FeatureRights.h"
#include "base/IniFile.h"
#include "base/InfoConfig.h"
#include "base/InfoMenuEntries.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/StringTokens.h"
#include "base/SysPath.h"
#include "pages/ThemedPopupMenu.h"
#include "chart/pageview/ViewCutPage.h"
#include "features/tools/ExternalProgramItem.h"
#include "market/MarketTables.h"
#include "pages/FrameUtilities.h"
#include "pages/InfoTreeItems.h"
#include "pages/MarketMenuFilter.h"
#include "pages/MenuCopy.h"
#include "uilib/docking/MenuCommandUI.h"
#include "uilib/docking/UxMenuControlBar.h"

namespace {

CString InfoTreePath()
{
    return GetSysPath(SYSPATH_SETTING) + INFO_TREE_FILE;
}

// A key of the section: a separator, or an entry with the next id when it
// has a link (a key without one is no entry: the page frame counts the
// entries so too).
void AppendInfoItem(CMenu* pPopup, const CString& strFile, const CString& strSection, const CString& strKey,
                    UINT& nNextId)
{
    if (strKey == INFO_MENU_SEPARATOR_KEY)
        pPopup->AppendMenu(MF_SEPARATOR);
    else if (!GetIniString(strSection, strKey, "", strFile).IsEmpty())
        pPopup->AppendMenu(MF_STRING, nNextId++, strKey);
}

// A new popup of the text in pParent at nPos (-1: appended); the parent owns
// it from now on.
CMenu* AddPopup(CMenu* pParent, int nPos, LPCSTR lpszText)
{
    HMENU hPopup = ::CreatePopupMenu();
    if (hPopup == NULL)
        return NULL;
    BOOL bDone = nPos < 0 ? ::AppendMenuA(pParent->m_hMenu, MF_POPUP | MF_STRING, (UINT_PTR)hPopup, lpszText)
                          : ::InsertMenuA(pParent->m_hMenu, (UINT)nPos, MF_BYPOSITION | MF_POPUP | MF_STRING,
                                          (UINT_PTR)hPopup, lpszText);
    if (!bDone)
    {
        ::DestroyMenu(hPopup);
        return NULL;
    }
    return CMenu::FromHandle(hPopup);
}

const WORD HK_INDEX_MARKET = 0x2300;

int ItemCount(CMenu* pMenu)
{
    const int n = pMenu->GetMenuItemCount();
    return n < 0 ? 0 : n;
}

// Deletes the items of the popup from nFrom to its end.
void DeleteItemsFrom(CMenu* pPopup, int nFrom)
{
    for (int n = ItemCount(pPopup); n > nFrom && nFrom >= 0; n--)
        pPopup->DeleteMenu((UINT)(n - 1), MF_BYPOSITION);
}

// The update loop goes on after nIndex (which may be -1: from the top).
void SetUpdateIndex(CCmdUI* pCmdUI, int nIndex)
{
    pCmdUI->m_nIndex = (UINT)(nIndex < -1 ? -1 : nIndex);
}

} // namespace

// --- the main menu ------------------------------------------------------------

int CMainFrame::BuildMainMenu(int /*nPageMenuId*/)
{
    const int nMenuId = GetMarketMenuId(IDR_MAIN_MENU_BASE, -1);
    if (nMenuId == -1)
        return 0;
    if (m_pMenuBar == NULL || !m_pMenuBar->LoadMenuBar((UINT)nMenuId))
        return 0;
    // Entries of market classes the server offers no table of (the boards
    // and the classification popups).
    static const struct
    {
        WORD wClass;
        const char* apszItems[3];
    } s_markets[] = {
        { 0x4000, { "国内期货", "股指期货", "期货分类" } },
        { 0x1000, { "沪深排名", "沪深分类", NULL } },
        { 0x5000, { "国际市场", "外盘报价", NULL } },
        { 0x8000, { "外汇市场", "外汇分类", NULL } },
        { 0x2000, { "香港股市", "港股综合排名", "港股分类" } },
    };
    for (const auto& market : s_markets)
    {
        CPtrArray tables;
        if (GetMarketTablesOfClass(market.wClass, tables) != 0)
            continue;
        for (const char* pszItem : market.apszItems)
            if (pszItem != NULL)
                RemoveMenuItemByText(pszItem, 0, NULL);
    }
    // The Hong Kong index list needs its own table.
    BOOL bHkIndexes = FALSE;
    {
        CMarketTablesLock lock;
        const MarketTable* pTable = FindMarketTable(HK_INDEX_MARKET);
        bHkIndexes = pTable != NULL && pTable->m_wMarketType == HK_INDEX_MARKET;
    }
    if (!bHkIndexes)
        RemoveMenuItemByText("港股指数", 0, NULL);
    ApplyMainMenuFilter();
    return 1;
}

HMENU CMainFrame::CreateMainMenuPopup()
{
    HMENU hCopy = m_pMenuBar != NULL ? CopyMenuItems(m_pMenuBar->GetCurrentMenu()) : NULL;
    // Its popups filled and in their states, as the menu bar shows them.
    BOOL bMaximized = FALSE;
    if (hCopy != NULL)
        UpdateMenuCommandUI(CMenu::FromHandle(hCopy), m_pMenuBar->GetMenuTargetWindow(&bMaximized));
    return hCopy;
}


CWnd* CMainFrame::ApplyPageToolBar(UINT /*nToolBarId*/, int /*nUnused*/)
{
    // The page toolbars have no window in this program.
    return NULL;
}

int CMainFrame::ApplyMainMenuFilter()
{
    CString strFile;
    GetFilterMenuPath(strFile);
    if (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CStringArray arrKeys;
    ReadIniSectionKeys("主菜单", arrKeys, strFile);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        const int nPos = atoi(GetIniString("主菜单", arrKeys[i], "", strFile));
        RemoveMenuItemByText(arrKeys[i], nPos, NULL);
    }
    ApplyMarketMenuFilter();
    ApplyToolBarFilter();
    return 1;
}

int CMainFrame::ApplyToolBarFilter()
{
    CString strFile;
    GetFilterMenuPath(strFile);
    if (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return 0;
    // Section "工具条" names buttons of the frame's first toolbar, which has
    // no window in this program: nothing to remove.
    return 1;
}

int CMainFrame::RemoveMenuItemByText(LPCSTR lpszName, int nPopupPos, CMenu* pMenu)
{
    HMENU hMenu = pMenu != NULL ? pMenu->m_hMenu : NULL;
    if (hMenu == NULL && m_pMenuBar != NULL)
        hMenu = m_pMenuBar->GetCurrentMenu();
    if (hMenu == NULL || lpszName == NULL)
        return 0;
    if (nPopupPos < 0 || nPopupPos >= ::GetMenuItemCount(hMenu))
        return 0;
    HMENU hPopup = ::GetSubMenu(hMenu, nPopupPos);
    if (hPopup == NULL)
        return 0;
    CMenu* pPopup = CMenu::FromHandle(hPopup);
    const int nCount = ItemCount(pPopup);
    for (int i = 0; i < nCount; i++)
    {
        CString strText;
        pPopup->GetMenuString((UINT)i, strText, MF_BYPOSITION);
        strText.Trim();
        if (strText.CompareNoCase(lpszName) == 0)
            return pPopup->DeleteMenu((UINT)i, MF_BYPOSITION) ? 1 : 0;
    }
    return 0;
}

CMenu* CMainFrame::GetWindowMenuPopup(CMenu* pMenuBar)
{
    if (pMenuBar == NULL || pMenuBar->m_hMenu == NULL)
        return NULL;
    for (int i = ItemCount(pMenuBar) - 1; i >= 0; i--)
    {
        CMenu* pPopup = pMenuBar->GetSubMenu(i);
        if (pPopup == NULL)
            continue;
        const int nItems = ItemCount(pPopup);
        for (int j = 0; j < nItems; j++)
        {
            const UINT nId = pPopup->GetMenuItemID(j);
            if (nId > 57647 && nId < 57664)
                return pPopup;
        }
    }
    return NULL;
}

// --- popups filled as they open ------------------------------------------------

namespace {

// The entries of a tree file (InfoTree.ini, ServiceTree.ini) in the popup
// that holds the placeholder (the information menu's entries take the
// commands InfoMenuCommandOfEntry gives): the placeholder goes, each
// section's name split at "-" is the path of popups that receive its keys,
// and the update loop goes on after them.
// bFileNumbers: an entry's id is the placeholder's + its number among all
// entries of the file (those of the version mark too), the number the page
// frame looks the command up by; the entry that would take the
// placeholder's own id cannot be told from it and is left out.
void FillTreeMenu(CCmdUI* pCmdUI, LPCSTR lpszFile, UINT nPlaceholder, bool bFileNumbers)
{
    CMenu* pInfo = pCmdUI->m_pMenu;
    if (pInfo == NULL)
        return;
    const CString strFile = GetSysPath(SYSPATH_SETTING) + lpszFile;
    CStringArray arrSections;
    if (!ReadIniSectionKeys(NULL, arrSections, strFile))
        arrSections.RemoveAll();

    pInfo->DeleteMenu(nPlaceholder, MF_BYCOMMAND);
    int nIndex = (int)pCmdUI->m_nIndex;
    // Earlier dynamic items go (a single item after the placeholder stays).
    if (ItemCount(pInfo) - nIndex >= 2)
        DeleteItemsFrom(pInfo, nIndex);
    if (arrSections.GetSize() > 0)
    {
        pInfo->AppendMenu(MF_SEPARATOR);
        nIndex++;
    }
    // The information menu's entries take their commands from their
    // numbers; past the last command no entry (nor popup) is shown.
    int nEntry = 0;
    for (INT_PTR s = 0; s < arrSections.GetSize(); s++)
    {
        const CString& strSection = arrSections[s];
        if (!IsInfoMenuSection(strSection, INFO_MENU_ENTRIES))
            continue;
        if (!bFileNumbers && InfoMenuCommandOfEntry(nEntry) == 0)
            break;
        CStringArray arrKeys;
        if (!ReadIniSectionKeys(strSection, arrKeys, strFile) || arrKeys.GetSize() == 0)
            continue;
        CMenu* pTarget = pInfo;
        const bool bDirect = strSection.CompareNoCase(INFO_MENU_DIRECT_SECTION) == 0;
        if (!bDirect)
        {
            CStringArray arrParts;
            SplitString(strSection, "-", arrParts);
            for (INT_PTR p = 0; p < arrParts.GetSize() && pTarget != NULL; p++)
            {
                const int nPos = CViewCutPage::FindMenuItem(pTarget, arrParts[p], FALSE, TRUE);
                if (nPos >= 0 && pTarget->GetSubMenu(nPos) != NULL)
                    pTarget = pTarget->GetSubMenu(nPos);
                else if (nPos >= 0)
                    pTarget = AddPopup(pTarget, pTarget == pInfo ? nIndex : 0, arrParts[p]);
                else
                    pTarget = AddPopup(pTarget, -1, arrParts[p]);
            }
            if (pTarget == NULL)
                continue;
        }
        // The direct section's items stand in the popup itself: the update
        // loop goes on after those made (a key without a link makes none).
        const int nItemsBefore = ItemCount(pInfo);
        for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
        {
            if (!bFileNumbers)
            {
                if (arrKeys[k] == INFO_MENU_SEPARATOR_KEY)
                    pTarget->AppendMenu(MF_SEPARATOR);
                else if (!GetIniString(strSection, arrKeys[k], "", strFile).IsEmpty())
                {
                    const UINT nId = InfoMenuCommandOfEntry(nEntry++);
                    if (nId == 0)
                        break;
                    pTarget->AppendMenu(MF_STRING, nId, arrKeys[k]);
                }
                continue;
            }
            const int nNumber = FindInfoTreeNumber(lpszFile, strSection, arrKeys[k]);
            if (arrKeys[k] == INFO_MENU_SEPARATOR_KEY)
                pTarget->AppendMenu(MF_SEPARATOR);
            else if (nNumber > 0)
                pTarget->AppendMenu(MF_STRING, nPlaceholder + (UINT)nNumber, arrKeys[k]);
        }
        if (bDirect)
            nIndex += ItemCount(pInfo) - nItemsBefore;
    }
    SetUpdateIndex(pCmdUI, nIndex - 1);
    pCmdUI->m_nIndexMax = (UINT)ItemCount(pInfo);
}

} // namespace

void CMainFrame::OnUpdateInfoMenu(CCmdUI* pCmdUI)
{
    FillTreeMenu(pCmdUI, INFO_TREE_FILE, ID_INFO_MENU, false);
}

void CMainFrame::OnUpdateCustomMenu(CCmdUI* pCmdUI)
{
    CMenu* pPopup = pCmdUI->m_pMenu;
    const CString strFile = InfoTreePath();
    CStringArray arrAll, arrCustom;
    if (ReadIniSectionKeys(NULL, arrAll, strFile))
        for (INT_PTR s = 0; s < arrAll.GetSize(); s++)
            if (IsInfoMenuSection(arrAll[s], CUSTOM_MENU_ENTRIES))
                arrCustom.Add(arrAll[s]);
    // Without custom sections the placeholder stays, grey: there is nothing
    // to choose.
    if (arrCustom.GetSize() == 0)
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pPopup == NULL)
        return;
    pPopup->DeleteMenu(ID_CUSTOM_MENU, MF_BYCOMMAND);
    SetUpdateIndex(pCmdUI, (int)pCmdUI->m_nIndex - 1);
    // The entries take the custom menu's own commands, not the numbers
    // after its placeholder: those are the information menu's and the
    // profile's links'.
    UINT nNextId = CUSTOM_MENU_FIRST_COMMAND;
    for (INT_PTR s = 0; s < arrCustom.GetSize() && nNextId <= CUSTOM_MENU_LAST_COMMAND; s++)
    {
        CStringArray arrKeys;
        if (!ReadIniSectionKeys(arrCustom[s], arrKeys, strFile) || arrKeys.GetSize() == 0)
            continue;
        CStringArray arrParts;
        SplitString(arrCustom[s], "-", arrParts);
        CMenu* pTarget = pPopup;
        // The first part is the section's prefix; the rest is the path.
        for (INT_PTR p = 1; p < arrParts.GetSize() && pTarget != NULL; p++)
        {
            const int nPos = CViewCutPage::FindMenuItem(pTarget, arrParts[p], FALSE, TRUE);
            CMenu* pSub = nPos >= 0 ? pTarget->GetSubMenu(nPos) : NULL;
            pTarget = pSub != NULL ? pSub : AddPopup(pTarget, 0, arrParts[p]);
        }
        if (pTarget == NULL)
            continue;
        for (INT_PTR k = 0; k < arrKeys.GetSize() && nNextId <= CUSTOM_MENU_LAST_COMMAND; k++)
            AppendInfoItem(pTarget, strFile, arrCustom[s], arrKeys[k], nNextId);
    }
    pCmdUI->m_nIndexMax = (UINT)ItemCount(pPopup);
}

void CMainFrame::OnUpdateServiceMenu(CCmdUI* pCmdUI)
{
    // The service list of Setting\ServiceTree.ini is the user's when the
    // login granted the user functions.
    CMenu* pPopup = pCmdUI->m_pMenu;
    if (QueryUserRight(FEATURE_USER_FUNCTIONS) > 0)
    {
        if (pPopup != NULL && CountInfoMenuEntries(SERVICE_TREE_FILE, INFO_MENU_ENTRIES) > 0)
        {
            FillTreeMenu(pCmdUI, SERVICE_TREE_FILE, ID_SERVICE_MENU, true);
            return;
        }
        // No service to offer: the placeholder stays, grey.
        pCmdUI->Enable(FALSE);
        return;
    }
    // Without the right a notice stands in the list's place; it is no
    // command, so it is grey.
    if (pPopup != NULL)
    {
        pPopup->DeleteMenu(ID_SERVICE_MENU, MF_BYCOMMAND);
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_SERVICE_MENU, USER_FEATURES_LOCKED_TEXT);
        pCmdUI->m_nIndex = 0;
        pCmdUI->m_nIndexMax = (UINT)ItemCount(pPopup);
    }
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnUpdateStyleMenu(CCmdUI* pCmdUI)
{
    CMenu* pPopup = pCmdUI->m_pMenu;
    if (pPopup == NULL)
        return;
    const UINT nPlaceholder = pCmdUI->m_nID;
    if ((int)pCmdUI->m_nIndex < ItemCount(pPopup))
        DeleteItemsFrom(pPopup, (int)pCmdUI->m_nIndex);
    CString strColor, strFont, strHotKey;
    if (CPublicData* pSettings = GetDisplaySettings())
        pSettings->GetStyleTemplates(strColor, strFont, strHotKey);
    CStringArray arrSchemes;
    if (nPlaceholder == ID_COLOR_SCHEMES)
    {
        if (ReadConfigSections(arrSchemes, CONFIG_COLOR_SCHEMES) > 0)
            pPopup->AppendMenu(MF_SEPARATOR);
        // Nine colour schemes at most (28880-28888).
        for (int n = 0; n < (int)arrSchemes.GetSize() && n < 9; n++)
            pPopup->AppendMenu(MF_STRING | (arrSchemes[n].CompareNoCase(strColor) == 0 ? MF_CHECKED : 0),
                               ID_COLOR_SCHEMES + 1 + n, arrSchemes[n]);
    }
    else if (nPlaceholder == ID_FONT_SCHEMES)
    {
        ReadConfigSections(arrSchemes, CONFIG_FONT_SCHEMES);
        for (int n = 0; n < (int)arrSchemes.GetSize() && n < 10; n++)
            pPopup->AppendMenu(MF_STRING | (arrSchemes[n].CompareNoCase(strFont) == 0 ? MF_CHECKED : 0),
                               28890 + n, arrSchemes[n]);
    }
    SetUpdateIndex(pCmdUI, ItemCount(pPopup) - 1);
    pCmdUI->m_nIndexMax = (UINT)ItemCount(pPopup);
}

void CMainFrame::OnStyleScheme(UINT nID)
{
    const bool bFonts = nID >= 28890;
    const int nPlace = (int)nID - (bFonts ? 28890 : 28880);
    CStringArray arrSchemes;
    ReadConfigSections(arrSchemes, bFonts ? CONFIG_FONT_SCHEMES : CONFIG_COLOR_SCHEMES);
    CPublicData* pSettings = GetDisplaySettings();
    if (pSettings == NULL || nPlace < 0 || nPlace >= (int)arrSchemes.GetSize())
        return;
    const CString strName = arrSchemes[nPlace];
    if (bFonts)
    {
        pSettings->SetStyleTemplates("", strName, NULL);
        LoadSettingScheme(strName, strName, SCHEME_FONTS);
    }
    else
    {
        pSettings->SetStyleTemplates(strName, "", NULL);
        ApplySettingScheme(strName, SCHEME_COLORS);
    }
    ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CMainFrame::OnUpdateToolsMenu(CCmdUI* pCmdUI)
{
    CMenu* pPopup = pCmdUI->m_pMenu;
    if (pPopup == NULL)
        return;
    for (UINT nId = ExternalProgramItem::FIRST_COMMAND; nId <= ExternalProgramItem::LAST_MENU_COMMAND; nId++)
        pPopup->DeleteMenu(nId, MF_BYCOMMAND);
    const int nAppended = BuildExternalProgramMenu(pPopup->m_hMenu);
    if (nAppended > 0)
    {
        SetUpdateIndex(pCmdUI, (int)pCmdUI->m_nIndex + nAppended - 1);
    }
    else
    {
        // Without programs their separator goes too.
        const int nCount = ItemCount(pPopup);
        if (nCount > 0)
            pPopup->DeleteMenu((UINT)(nCount - 1), MF_BYPOSITION);
        SetUpdateIndex(pCmdUI, (int)pCmdUI->m_nIndex - 2);
    }
    pCmdUI->m_nIndexMax = (UINT)ItemCount(pPopup);
}

void CMainFrame::OnExternalProgram(UINT nID)
{
    RunExternalProgramCommand(nID);
}

void CMainFrame::OnUpdateSchemePlaceholder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}
