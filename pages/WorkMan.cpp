/*
 * Edits the page groups of the workspace store through two list views. Selecting a row of the
 * first raises LVN_ITEMCHANGED, whose handler refills the second from the store, so the lists keep
 * no model of their own and the row texts serve as the store's section names and keys. The button
 * handlers work on the selected rows. The two rename buttons only start label editing; the rename
 * itself runs when the edit ends. BuildAddPageMenu stands outside the class and numbers its
 * commands so that a choice leads back to a page name.
 */
#include "pages/WorkMan.h"
#include "pages/WorkManRes.h"
#include "pages/WorkspaceStore.h"
#include "pages/TabManagerWnd.h"
#include "pages/PageConfig.h"
#include "controls/AskUserText.h"
#include "base/SettingSchemes.h"
#include "uilib/theme/ThemedPopupMenu.h"

namespace {

// Shown when IsUsableSchemeName refuses a workspace name, which becomes both a section title and a
// key in the store file.
const char kUnusableName[] = "名称不能含有 [ ] = ; 、换行和路径字符，也不能是设备名。";

} // namespace

BEGIN_MESSAGE_MAP(CWorkMan, CPimBaseDialog)
    ON_BN_CLICKED(IDC_WM_ADD_WORKSPACE, OnAddWorkspace)
    ON_BN_CLICKED(IDC_WM_DELETE_WORKSPACE, OnDeleteWorkspace)
    ON_BN_CLICKED(IDC_WM_RENAME_WORKSPACE, OnRenameWorkspace)
    ON_BN_CLICKED(IDC_WM_ADD_PAGE, OnAddPage)
    ON_BN_CLICKED(IDC_WM_REMOVE_PAGE, OnRemovePage)
    ON_BN_CLICKED(IDC_WM_RENAME_PAGE, OnRenamePage)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_WM_WORKSPACES, OnWorkspaceChanged)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_WM_WORKSPACES, OnBeginLabelEdit)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_WM_PAGES, OnBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_WM_WORKSPACES, OnEndWorkspaceEdit)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_WM_PAGES, OnEndPageEdit)
END_MESSAGE_MAP()

CWorkMan::CWorkMan(CWnd* pParent) : CPimBaseDialog(IDD_WORK_MAN, pParent) {}

void CWorkMan::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WM_WORKSPACES, m_workspaces);
    DDX_Control(pDX, IDC_WM_PAGES, m_pages);
}

BOOL CWorkMan::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // Light grey, RGB(192, 192, 192), is the mask colour, so those pixels of the images are drawn
    // transparent.
    if (m_images.m_hImageList == NULL)
        m_images.Create(IDB_WORKSPACE_IMAGES, 16, 1, RGB(192, 192, 192));
    CListCtrl* lists[] = {&m_workspaces, &m_pages};
    for (CListCtrl* pList : lists)
    {
        pList->SetImageList(&m_images, LVSIL_SMALL);
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        CRect rc;
        pList->GetClientRect(&rc);
        pList->InsertColumn(0, "标题列表", LVCFMT_LEFT, rc.Width());
    }

    CString strName = GetCurrentWorkspace();
    CStringArray arrNames;
    GetWorkspaceNames(arrNames);
    int nCurrent = -1;
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        const int nItem = m_workspaces.InsertItem((int)i, arrNames[i], 0);
        if (nCurrent < 0 && !strName.IsEmpty() && arrNames[i].CompareNoCase(strName) == 0)
            nCurrent = nItem;
    }
    if (nCurrent >= 0)
    {
        // selecting it fills the page list
        m_workspaces.SetItemState(nCurrent, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_workspaces.EnsureVisible(nCurrent, FALSE);
    }
    // Without a current workspace the first one's pages are shown, but its row is not selected, so
    // adding or removing a page does nothing until the user picks a workspace. The fill below
    // repeats the one a selection has already caused and is the only fill when no row was
    // selected.
    if (strName.IsEmpty() && arrNames.GetSize() > 0)
        strName = arrNames[0];
    FillPageList(strName);
    return TRUE;
}

// Lists the entry keys, not their values; a value only shows that the entry holds text and serves
// to find the first known page. For keys A, B and C where only B is in the page store, A is
// skipped, B becomes the selected row and C follows it without a lookup.
void CWorkMan::FillPageList(const CString& strWorkspace)
{
    m_pages.DeleteAllItems();
    if (strWorkspace.IsEmpty())
        return;
    CStringArray arrKeys;
    GetWorkspaceEntries(strWorkspace, arrKeys);
    int nSelect = -1;
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        if (arrKeys[i].IsEmpty())
            continue;
        CString strValue;
        if (!ReadWorkspaceEntry(strWorkspace, arrKeys[i], strValue))
            continue;
        if (nSelect < 0)
        {
            // Pages before the first one the store knows are left out (the
            // workspace's own first entry among them).
            CPageDefine define;
            if (GetPageConfig()->GetPageDefine(strValue, define) == 0)
                continue;
            nSelect = m_pages.InsertItem(m_pages.GetItemCount(), arrKeys[i], 1);
            continue;
        }
        m_pages.InsertItem(m_pages.GetItemCount(), arrKeys[i], 1);
    }
    if (nSelect >= 0)
    {
        m_pages.SetItemState(nSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pages.EnsureVisible(nSelect, FALSE);
    }
}

int CWorkMan::GetSelected(CListCtrl& list) const
{
    return list.GetNextItem(-1, LVNI_SELECTED);
}

CString CWorkMan::GetSelectedWorkspace() const
{
    const int nItem = m_workspaces.GetNextItem(-1, LVNI_SELECTED);
    return nItem >= 0 ? m_workspaces.GetItemText(nItem, 0) : CString();
}

void CWorkMan::AppendAndSelect(CListCtrl& list, const CString& strText, int nImage)
{
    const int nItem = list.InsertItem(list.GetItemCount(), strText, nImage);
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nItem, FALSE);
}

void CWorkMan::OnAddWorkspace()
{
    CStringArray arrNames;
    GetWorkspaceNames(arrNames);
    CString strName;
    // Asks again until the name is usable and free; an empty answer leaves with nothing changed.
    for (;;)
    {
        strName = AskUserText(this, "请输入名称...", "工作区名称：", "", &arrNames);
        if (strName.IsEmpty())
            return;
        // The name becomes a section of the store.
        if (IsUsableSchemeName(strName) && FindWorkspaceName(arrNames, strName) < 0)
            break;
        MessageBox(IsUsableSchemeName(strName) ? "该命名已经存在，请重新输入" : kUnusableName, "提示",
                   MB_OK | MB_ICONINFORMATION);
    }
    // The row comes before the store entry, so the refill that its selection triggers finds no
    // such section yet and leaves the page list empty.
    AppendAndSelect(m_workspaces, strName, 0);
    // A section exists only through its entries, so the workspace starts with one that repeats its
    // own name. FillPageList skips that entry as long as no stored page has the same name.
    WriteWorkspaceEntry(strName, strName, strName);
}

void CWorkMan::OnDeleteWorkspace()
{
    const int nItem = GetSelected(m_workspaces);
    if (nItem < 0)
        return;
    const CString strName = m_workspaces.GetItemText(nItem, 0);
    CString strAsk;
    strAsk.Format("确定删除工作区 [%s] 吗？", (LPCSTR)strName);
    if (MessageBox(strAsk, "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // A null key deletes the whole section, so the page entries go with the workspace; the page
    // definitions in the page store are not touched.
    WriteWorkspaceEntry(strName, NULL, NULL);
    m_workspaces.DeleteItem(nItem);
}

void CWorkMan::OnRenameWorkspace()
{
    const int nItem = GetSelected(m_workspaces);
    if (nItem < 0)
        return;
    m_workspaces.SetFocus();
    m_workspaces.EditLabel(nItem);
}

void CWorkMan::RenameWorkspace(int nItem, const CString& strNew)
{
    const CString strOld = m_workspaces.GetItemText(nItem, 0);
    if (strNew.IsEmpty() || strNew.CompareNoCase(strOld) == 0)
        return;
    if (!IsUsableSchemeName(strNew))
    {
        MessageBox(kUnusableName, "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Another workspace of that name would take these pages into its own.
    CStringArray arrNames;
    GetWorkspaceNames(arrNames);
    if (FindWorkspaceName(arrNames, strNew) >= 0)
    {
        CString strText;
        strText.Format("工作区 [%s] 已经存在，请换一个名称。", (LPCSTR)strNew);
        MessageBox(strText, "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_workspaces.SetItemText(nItem, 0, strNew);
    CStringArray arrKeys;
    // The keys must be read before the next line deletes the section. They are then written under
    // the new name in the order read, each key as its own value.
    GetWorkspaceEntries(strOld, arrKeys);
    WriteWorkspaceEntry(strOld, NULL, NULL);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        if (!arrKeys[i].IsEmpty())
            WriteWorkspaceEntry(strNew, arrKeys[i], arrKeys[i]);
    }
}

void CWorkMan::OnAddPage()
{
    const CString strWorkspace = GetSelectedWorkspace();
    if (strWorkspace.IsEmpty())
        return;
    CStringArray arrPages;
    HMENU hMenu = BuildAddPageMenu(arrPages);
    if (hMenu == NULL)
        return;
    CMenu menu;
    menu.Attach(hMenu);
    CPoint pt;
    ::GetCursorPos(&pt);
    CWnd* pOwner = AfxGetMainWnd() != NULL ? AfxGetMainWnd() : this;
    UINT nChoice = 0;
    TrackThemedPopupMenu(pOwner, &menu, pt.x, pt.y, THEMED_MENU_RETURN, &nChoice);
    menu.DestroyMenu();
    // Menu numbers start at 1, so 0 can stand for a menu closed without a choice; number 3 is
    // arrPages[2].
    if (nChoice == 0 || nChoice > (UINT)arrPages.GetSize())
        return;
    const CString strPage = arrPages[nChoice - 1];
    WriteWorkspaceEntry(strWorkspace, strPage, strPage);
    AppendAndSelect(m_pages, strPage, 1);
}

HMENU BuildAddPageMenu(CStringArray& arrPages)
{
    arrPages.RemoveAll();
    CStringArray arrNames;
    GetPageConfig()->GetPageNames(arrNames);
    if (arrNames.GetSize() == 0)
        return NULL;
    HMENU hMenu = ::CreatePopupMenu();
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        CPageDefine define;
        // A page without a definition or not meant for the main menu gets no number, so the
        // numbers stay consecutive: if the second of three stored pages is hidden, the first and
        // third become 1 and 2.
        if (GetPageConfig()->GetPageDefine(arrNames[i], define) == 0 || !define.showInMainMenu)
            continue;
        arrPages.Add(arrNames[i]);
        CString strText;
        strText.Format("%i、%s\t%s", (int)arrPages.GetSize(), (LPCSTR)arrNames[i], (LPCSTR)define.hotKey);
        UINT nFlags = MF_STRING;
        // Column breaks go by the store index, which counts hidden pages as well: with 5 of the
        // first 20 pages hidden, the page at index 20 opens the new column as number 16.
        if (i > 0 && i % 20 == 0)
            nFlags |= MF_MENUBARBREAK;
        ::AppendMenuA(hMenu, nFlags, (UINT_PTR)arrPages.GetSize(), strText);
    }
    return hMenu;
}

void CWorkMan::OnRemovePage()
{
    const CString strWorkspace = GetSelectedWorkspace();
    const int nItem = GetSelected(m_pages);
    if (strWorkspace.IsEmpty() || nItem < 0)
        return;
    const CString strPage = m_pages.GetItemText(nItem, 0);
    CString strAsk;
    strAsk.Format("确定从工作区里删除页面 [%s] 吗？", (LPCSTR)strPage);
    if (MessageBox(strAsk, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_pages.DeleteItem(nItem);
    WriteWorkspaceEntry(strWorkspace, strPage, NULL);
}

void CWorkMan::OnRenamePage()
{
    const int nItem = GetSelected(m_pages);
    if (nItem < 0)
        return;
    m_pages.SetFocus();
    m_pages.EditLabel(nItem);
}

void CWorkMan::RenamePage(int nItem, const CString& strNew)
{
    const CString strOld = m_pages.GetItemText(nItem, 0);
    const CString strWorkspace = GetSelectedWorkspace();
    if (strNew.IsEmpty() || strNew.CompareNoCase(strOld) == 0 || strWorkspace.IsEmpty())
        return;
    // The page store refuses unusable and taken names with its own messages.
    if (!GetPageConfig()->RenamePage(strOld, strNew))
        return;
    // Reached only after the page store took the name, so the row and the workspace entry cannot
    // run ahead of it.
    m_pages.SetItemText(nItem, 0, strNew);
    // The key is the page name, so a rename has to delete the old entry and write a new one.
    WriteWorkspaceEntry(strWorkspace, strOld, NULL);
    WriteWorkspaceEntry(strWorkspace, strNew, strNew);
}

void CWorkMan::OnWorkspaceChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pInfo = (const NMLISTVIEW*)pNMHDR;
    *pResult = 0;
    // The old state must be empty and the new one both selected and focused, so one choice causes
    // one refill. A change from 0 to 3 fills the pages; a row that loses its selection (3 to 0) or
    // gains only the focus (0 to 1) does not.
    const UINT nBoth = LVIS_SELECTED | LVIS_FOCUSED;
    if ((pInfo->uChanged & LVIF_STATE) && pInfo->uOldState == 0 && (pInfo->uNewState & nBoth) == nBoth &&
        pInfo->iItem >= 0)
        FillPageList(m_workspaces.GetItemText(pInfo->iItem, 0));
}

// A zero result lets the label edit begin; both lists use this handler.
void CWorkMan::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

namespace {

// The text of the list's label editor at the end of editing; empty when the
// edit was cancelled.
CString EditedLabel(CListCtrl& list, const NMLVDISPINFO* pInfo)
{
    if (pInfo->item.pszText == NULL)
        return CString();
    CString strText;
    if (CEdit* pEdit = list.GetEditControl())
        pEdit->GetWindowText(strText);
    else
        strText = pInfo->item.pszText;
    // A label of blanks alone becomes empty here, which the rename methods treat as no change.
    strText.Trim();
    return strText;
}

} // namespace

// The zero result refuses the list's own change of the label, so RenameWorkspace can still read
// the old name from the row. It sets the new text itself once the name is accepted, and a refused
// name leaves the old label in place.
void CWorkMan::OnEndWorkspaceEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVDISPINFO* pInfo = (const NMLVDISPINFO*)pNMHDR;
    *pResult = 0;
    if (pInfo->item.iItem >= 0)
        RenameWorkspace(pInfo->item.iItem, EditedLabel(m_workspaces, pInfo));
}

void CWorkMan::OnEndPageEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVDISPINFO* pInfo = (const NMLVDISPINFO*)pNMHDR;
    *pResult = 0;
    if (pInfo->item.iItem >= 0)
        RenamePage(pInfo->item.iItem, EditedLabel(m_pages, pInfo));
}

// Without a selected workspace or a tab bar the dialog just closes.
void CWorkMan::OnOK()
{
    const CString strWorkspace = GetSelectedWorkspace();
    CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar();
    if (pBar != NULL && !strWorkspace.IsEmpty())
        pBar->OpenWorkspace(strWorkspace, TRUE);
    CPimBaseDialog::OnOK();
}
