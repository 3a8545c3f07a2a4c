// The tab strip's 设置 button and the tab set commands 27870-27882: the
// category menu of a report table, the tab set dialog and the block
// wizard's new tab.
#include "pages/PimCoolTab.h"
#include "pages/CoolTabButton.h"
#include "pages/QajTabManageSet.h"
#include "pages/ReportTabFiles.h"
#include "pages/TabSetRes.h"
#include "base/IniFile.h"
#include "uilib/theme/ThemedPopupMenu.h"

namespace
{
// Category commands take eleven ids, one for each section index from 0 to 10. The tab set and
// block commands follow directly, and OnSetupButton counts on that when it computes them.
const UINT kFirstCategory = 27870;
const UINT kLastCategory = 27880;
const UINT kTabSetCommand = 27881;
const UINT kBlockTabCommand = 27882;

// While this is NULL the block item of the setup menu is grey and command 27882 does nothing.
CoolTabBlockWizard s_pfnBlockWizard = NULL;
} // namespace

// Hands back the previous wizard so that a caller can put it back later.
CoolTabBlockWizard SetCoolTabBlockWizard(CoolTabBlockWizard pfn)
{
    CoolTabBlockWizard pfnOld = s_pfnBlockWizard;
    s_pfnBlockWizard = pfn;
    return pfnOld;
}

// The parent window is asked by dynamic_cast, so a parent that is no CoolTabSetOwner gives NULL,
// as does a strip without a window. Callers must test the result.
CoolTabSetOwner* CPimCoolTab::GetTabSetOwner() const
{
    return m_hWnd != NULL ? dynamic_cast<CoolTabSetOwner*>(GetParent()) : NULL;
}

void CPimCoolTab::OnSetupButton()
{
    CoolTabSetOwner* pOwner = GetTabSetOwner();
    if (pOwner == NULL)
        return;
    CRect rc(0, 0, 0, 0);
    CoolTabButton* pButton = GetButton(1208);
    if (pButton != NULL)
        pButton->GetWindowRect(&rc);
    if (pOwner->HasOwnTabSet())
    {
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return;
        menu.AppendMenu(MF_STRING, 1, "设置Tab标签");
        menu.AppendMenu(MF_STRING | (s_pfnBlockWizard != NULL ? 0 : MF_GRAYED), 2, "设置商品分类");
        UINT c = 0;
        TrackThemedPopupMenu(this, &menu, rc.left, rc.top, THEMED_MENU_RETURN_ABOVE, &c);
        // Items 1 and 2 become the commands 27881 and 27882: 27870 + 10 + 1 is kTabSetCommand. A c
        // still at 0 means that nothing was chosen.
        if (c != 0)
            OnTabCommand(kFirstCategory + 10 + c);
        return;
    }
    const UINT nChoice = ShowCategoryMenu(rc.left, rc.top);
    if (nChoice != 0)
        OnTabCommand(nChoice);
}

UINT CPimCoolTab::ShowCategoryMenu(int x, int y)
{
    CoolTabSetOwner* pOwner = GetTabSetOwner();
    if (pOwner == NULL)
        return 0;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TAB_SETUP_MENU))
        return 0;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return 0;
    const CString strUserFile = GetReportTabUsrIniPath();
    CStringArray sections;
    // A user file without sections counts as missing: the copy below overwrites it (FALSE lets
    // CopyFileA replace a file), and the sections are read again.
    if (!ReadIniSectionKeys(NULL, sections, strUserFile) || sections.GetSize() == 0)
    {
        // The user's file starts as a copy of the program's.
        ::CopyFileA(GetReportTabIniPath(), strUserFile, FALSE);
        ReadIniSectionKeys(NULL, sections, strUserFile);
    }
    const CString strCurrent = pOwner->GetTabSetKey();
    UINT nChecked = 0;
    // The id follows the section index, so the skipped style section leaves a gap: at index 2 it
    // leaves 27872 unused. Sections past index 10 get no item, since the next id is the tab set
    // command.
    for (INT_PTR j = 0; j < sections.GetSize() && kFirstCategory + j <= kLastCategory; j++)
    {
        if (sections[j] == REPORT_TAB_STYLE_SECTION)
            continue;
        const UINT nID = kFirstCategory + (UINT)j;
        const CString strName = ReportTabCategoryName(sections[j]);
        pPopup->AppendMenu(MF_STRING, nID, strName);
        // The map follows the menu as it is now: a command names the
        // category it showed, also after the sections changed.
        m_categoryNames[nID] = strName;
        // The owner's key is compared with the section itself, not with the name shown in the
        // menu.
        if (sections[j].CompareNoCase(strCurrent) == 0)
            nChecked = nID;
    }
    if (nChecked != 0)
        pPopup->CheckMenuRadioItem(kFirstCategory, kTabSetCommand, nChecked, MF_BYCOMMAND);
    UINT c = 0;
    TrackThemedPopupMenu(this, pPopup, x, y, THEMED_MENU_RETURN_ABOVE, &c);
    return c;
}

// Empty for an id the map does not hold; OnTabCommand then ignores the command.
CString CPimCoolTab::GetCategoryOfCommand(UINT nID) const
{
    CString strName;
    m_categoryNames.Lookup(nID, strName);
    return strName;
}

void CPimCoolTab::OnTabCommand(UINT nID)
{
    CoolTabSetOwner* pOwner = GetTabSetOwner();
    if (pOwner == NULL)
        return;
    if (nID == kTabSetCommand)
    {
        CQajTabManageSet dlg(this);
        // An owner with its own set lends the dialog its definitions and gets the edited list back
        // through ReloadTabSet. Without a page view the edits are dropped.
        if (pOwner->HasOwnTabSet())
        {
            dlg.m_nMode = TABSET_MODE_LIST;
            pOwner->GetTabDefinitions(dlg.m_definitions);
            if (dlg.DoModal() == IDOK && pOwner->HasTabSetPageView())
                pOwner->ReloadTabSet(2, CString(), &dlg.m_definitions);
            return;
        }
        // In category mode the dialog writes the user's tab file itself, so the owner is told to
        // reload without being given definitions.
        dlg.m_strCategory = ReportTabCategoryName(pOwner->GetTabSetKey());
        if (dlg.DoModal() == IDOK)
            pOwner->ReloadTabSet(1, CString(), NULL);
        return;
    }
    if (nID == kBlockTabCommand)
    {
        // Both conditions are tested again here because the grey menu item guards just the menu,
        // not the command.
        if (!pOwner->HasOwnTabSet() || s_pfnBlockWizard == NULL)
            return;
        CString strBlock;
        if (!s_pfnBlockWizard(this, strBlock) || strBlock.IsEmpty())
            return;
        CStringArray definitions;
        // The definitions are fetched after the wizard has closed, extended by the new block and
        // handed back as a whole list.
        pOwner->GetTabDefinitions(definitions);
        AddBlockTabDefinition(definitions, strBlock);
        if (pOwner->HasTabSetPageView())
            pOwner->ReloadTabSet(2, CString(), &definitions);
        return;
    }
    if (nID >= kFirstCategory && nID <= kLastCategory)
    {
        // The map holds the name shown in the menu; the owner wants the section key, so the name
        // is turned back into one.
        const CString strName = GetCategoryOfCommand(nID);
        if (!strName.IsEmpty())
            pOwner->ReloadTabSet(1, ReportTabCategoryKey(strName), NULL);
    }
}
