/*
 * Edits a list of tabs, either those of one report category or the definitions handed in by a
 * page. The user picks blocks and markets from a tree; OnAdd turns the selected item into a value
 * string through ComposeValue and appends it to the list box. The list box is the working copy:
 * its order is the tab order, and each line points to an entry that holds its value. OK writes the
 * lines to the user's tab file in category mode, or back to m_definitions in list mode.
 */
#include "pages/QajTabManageSet.h"
#include "pages/QajTabPropertySet.h"
#include "pages/NewTabDlg.h"
#include "pages/TabDefinitionEntry.h"
#include "pages/TabSetRes.h"
#include "pages/ReportTabFiles.h"
#include "pages/PageBlockMenus.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/StringTokens.h"
#include "controls/ControlsRes.h"
#include <stdlib.h>

namespace
{
// Item data of tree items that stand for a block or a group and have no market type; ComposeValue
// branches on it.
const INT_PTR kBlockItem = -1;
const int kRootImage = 9;
const int kLeafImage = 0;
const char kMarketNameKey[] = "市场名";

// One market root of the tree. Its text is also searched for in category names, and its class, the
// top nibble of a market type, selects the sub markets below the root.
struct MarketRoot
{
    const char* pszText;
    WORD wClass;
};
const MarketRoot kMarketRoots[] = {
    {"股票", 0x1000}, {"港股", 0x2000}, {"期货", 0x4000}, {"外盘", 0x5000}, {"外汇", 0x8000},
};

// The class parts of a composed value: the market type with its ";", the
// market word and the popup menu with its ";".
struct ClassParts
{
    WORD wClass;
    const char* pszType;
    const char* pszWord;
    const char* pszMenu;
};
const ClassParts kClassParts[] = {
    {0x1000, "1101;", "股票", ";1"}, {0x2000, "2300;", "港股", ";2"}, {0x4000, "4100;", "期货", ";4"},
    {0x5000, "5100;", "外盘", ";8"}, {0x8000, "8100;", "外汇", ";10"},
};

// The market names are tried first, in table order; failing that, the category is read as a hex
// number and cut to its top nibble. "2300" gives 0x2000, and text that is neither gives 0.
WORD ClassOfCategory(const CString& strCategory)
{
    for (const MarketRoot& root : kMarketRoots)
        if (strCategory.Find(root.pszText) >= 0)
            return root.wClass;
    return (WORD)(strtoul(strCategory, NULL, 16) & 0xF000);
}

// Keeps the last four hex digits, so 0x12301 becomes "2301". Shorter numbers are not padded: 0x100
// stays "100".
CString HexType(DWORD dwType)
{
    CString str;
    str.Format("%x", (unsigned)dwType);
    return str.GetLength() > 4 ? str.Right(4) : str;
}
} // namespace

BEGIN_MESSAGE_MAP(CQajTabManageSet, CPimBaseDialog)
    ON_BN_CLICKED(IDC_TS_ADD, OnAdd)
    ON_BN_CLICKED(IDC_TS_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_TS_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_TS_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_TS_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_TS_PROPERTY, OnTabProperty)
    ON_BN_CLICKED(IDC_TS_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_TS_NEW, OnNewCategory)
    ON_CBN_SELCHANGE(IDC_TS_CATEGORY, OnCategoryChange)
    ON_LBN_SETFOCUS(IDC_TS_LIST, OnListFocus)
    ON_LBN_DBLCLK(IDC_TS_LIST, OnDelete)
    ON_NOTIFY(NM_SETFOCUS, IDC_TS_TREE, OnTreeFocus)
    ON_NOTIFY(NM_DBLCLK, IDC_TS_TREE, OnTreeDoubleClick)
END_MESSAGE_MAP()

CQajTabManageSet::CQajTabManageSet(CWnd* pParent)
    : CPimBaseDialog(IDD_TAB_MANAGE_SET, pParent), m_nMode(TABSET_MODE_CATEGORY)
{
}

// Frees the entries made during the dialog's life, including those whose lines were deleted or
// reloaded since. This is the one place that frees them, so a line can be removed without touching
// its entry.
CQajTabManageSet::~CQajTabManageSet()
{
    for (INT_PTR i = 0; i < m_entries.GetSize(); i++)
        delete static_cast<TabDefinitionEntry*>(m_entries[i]);
}

void CQajTabManageSet::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TS_LIST, m_tabList);
    DDX_Control(pDX, IDC_TS_CATEGORY, m_categoryBox);
    DDX_Control(pDX, IDC_TS_TREE, m_tree);
}

BOOL CQajTabManageSet::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // List mode has no category, so the controls that choose, create or restore one are hidden.
    if (m_nMode == TABSET_MODE_LIST)
    {
        m_categoryBox.ShowWindow(SW_HIDE);
        GetDlgItem(IDC_TS_RESTORE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_TS_NEW)->ShowWindow(SW_HIDE);
    }
    else
        FillCategoryCombo();
    BuildTree();
    // Must come after FillCategoryCombo, which settles the category text that the list is loaded
    // by.
    LoadTabList();
    // No line has the focus yet; OnListFocus enables the button.
    GetDlgItem(IDC_TS_PROPERTY)->EnableWindow(FALSE);
    // 全部添加 does nothing here: it stays grey.
    GetDlgItem(IDC_TS_ADD_ALL)->EnableWindow(FALSE);
    return TRUE;
}

void CQajTabManageSet::FillCategoryCombo()
{
    m_categoryBox.ResetContent();
    CStringArray sections;
    // The program's file stands in for a user file that cannot be read or has no sections. Unlike
    // the category menu of the tab strip, this copies nothing.
    if (!ReadIniSectionKeys(NULL, sections, GetReportTabUsrIniPath()) || sections.GetSize() == 0)
        ReadIniSectionKeys(NULL, sections, GetReportTabIniPath());
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        if (sections[i] == REPORT_TAB_STYLE_SECTION)
            continue;
        m_categoryBox.SetItemData(m_categoryBox.AddString(ReportTabCategoryName(sections[i])), (DWORD_PTR)i);
    }
    int nSel = -1;
    for (int i = 0; i < m_categoryBox.GetCount() && nSel < 0 && !m_strCategory.IsEmpty(); i++)
    {
        CString str;
        m_categoryBox.GetLBText(i, str);
        // The wanted category matches the first item that begins with it. An empty category skips
        // the search and takes the first item, as does one that is not found.
        if (str.Find(m_strCategory) == 0)
            nSel = i;
    }
    if (nSel < 0 && m_categoryBox.GetCount() > 0)
        nSel = 0;
    // The category text is the combo's text from now on.
    if (nSel >= 0)
        m_categoryBox.GetLBText(nSel, m_strCategory);
    m_categoryBox.SetCurSel(nSel);
}

// The entry belongs to m_entries; the list line just borrows the pointer. The item data must be
// set for each line, since OnOK skips lines without an entry.
void CQajTabManageSet::AddEntry(const CString& strName, int nMarketType, const CString& strValue)
{
    TabDefinitionEntry* pEntry = new TabDefinitionEntry(nMarketType, strValue);
    m_entries.Add(pEntry);
    const int n = m_tabList.AddString(strName);
    m_tabList.SetItemDataPtr(n, pEntry);
}

// Fills the list anew from m_definitions in list mode, otherwise from the category's section. With
// bDefaultsOnly the section comes from the program's file alone; list mode ignores the flag.
void CQajTabManageSet::LoadTabList(BOOL bDefaultsOnly)
{
    m_tabList.ResetContent();
    CStringArray names, values;
    if (m_nMode == TABSET_MODE_LIST)
    {
        for (INT_PTR i = 0; i < m_definitions.GetSize(); i++)
        {
            // The split is at the first equals sign, so the value may contain more of them. A
            // definition without one gets an empty value, which the field count below rejects.
            const int nEqual = m_definitions[i].Find('=');
            names.Add(nEqual >= 0 ? m_definitions[i].Left(nEqual) : m_definitions[i]);
            values.Add(nEqual >= 0 ? m_definitions[i].Mid(nEqual + 1) : CString());
        }
    }
    else
    {
        const CString strSection = ReportTabCategoryKey(m_strCategory);
        if (bDefaultsOnly)
        {
            const CString strFile = GetReportTabIniPath();
            if (ReadIniSectionKeys(strSection, names, strFile))
                for (INT_PTR i = 0; i < names.GetSize(); i++)
                    values.Add(ReadIniValue(strSection, names[i], "", strFile));
        }
        else
            ReadReportTabSection(strSection, names, values);
    }
    for (INT_PTR i = 0; i < names.GetSize() && i < values.GetSize(); i++)
    {
        CStringArray parts;
        if (TokenizeString(values[i], ";", parts) < 3)
            continue;
        const int nFlag = ReportTabNumber(parts[1], 200);
        // A third field with a comma holds several types, so no single type can be given and 0 is
        // used; otherwise the field is read as hex.
        const int nType = parts[2].Find(',') >= 0 ? 0 : (int)strtoul(parts[2], NULL, 16);
        CString strName = names[i];
        // A name holding the market name marker is replaced by the name of the sub market with
        // this type, and stays as it is if there is none.
        if (strName.Find(kMarketNameKey) >= 0)
        {
            const CString strSubMarket = NamedSubMarketOf((WORD)nType);
            if (!strSubMarket.IsEmpty())
                strName = strSubMarket;
        }
        // The flags 200 and 300 are the ones ComposeValue writes for blocks, so such entries get
        // -1, the same mark that block items carry in the tree.
        AddEntry(strName, (nFlag == 200 || nFlag == 300) ? -1 : nType, values[i]);
    }
}

// Items are appended in call order, and the same image serves for the selected and the unselected
// state.
HTREEITEM CQajTabManageSet::AddTreeItem(const CString& strText, INT_PTR nData, HTREEITEM hParent, int nImage)
{
    HTREEITEM hItem = m_tree.InsertItem(strText, nImage, nImage, hParent != NULL ? hParent : TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(hItem, (DWORD_PTR)nData);
    return hItem;
}

void CQajTabManageSet::BuildTree()
{
    m_tree.DeleteAllItems();
    // The image list is created once and kept in a member, because the tree control uses it
    // without owning it.
    if (m_treeImages.GetSafeHandle() == NULL && m_treeImages.Create(IDB_LIST_IMAGES, 16, 0, RGB(0, 128, 128)))
        m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    // The four block groups come first, then one root for each market. Market roots carry their
    // class as item data, the others the block mark.
    HTREEITEM hAll = AddTreeItem("全部", kBlockItem, NULL, kRootImage);
    HTREEITEM hBlocks = AddTreeItem("所有板块", kBlockItem, NULL, kRootImage);
    HTREEITEM hSystem = AddTreeItem("系统板块", kBlockItem, NULL, kRootImage);
    HTREEITEM hUser = AddTreeItem(SELF_BLOCK_NAME, kBlockItem, NULL, kRootImage);
    HTREEITEM hMarkets[sizeof(kMarketRoots) / sizeof(kMarketRoots[0])];
    for (size_t r = 0; r < sizeof(kMarketRoots) / sizeof(kMarketRoots[0]); r++)
        hMarkets[r] = AddTreeItem(kMarketRoots[r].pszText, kMarketRoots[r].wClass, NULL, kRootImage);

    // The names are collected once here, because the block files go under two of the roots.
    CStringArray blockFiles, userBlocks, categories, subNames;
    CDWordArray subTypes;
    GetDisplaySettings()->GetBlockList(BLOCKLIST_FILES, &blockFiles, NULL);
    GetDisplaySettings()->GetBlockList(BLOCKLIST_USER, &userBlocks, NULL);
    ReadBlockCategories(BlockDefinitionPath(""), categories);
    ListNamedSubMarkets(0, subNames, subTypes);

    AddTreeItem(SELF_BLOCK_NAME, kBlockItem, hAll, kLeafImage);
    AddTreeItem("系统板块", kBlockItem, hAll, kLeafImage);
    for (INT_PTR i = 0; i < blockFiles.GetSize(); i++)
        AddTreeItem(blockFiles[i], kBlockItem, hAll, kLeafImage);
    for (INT_PTR i = 0; i < subNames.GetSize(); i++)
        AddTreeItem(subNames[i], (INT_PTR)subTypes[i], hAll, kLeafImage);

    AddTreeItem(SELF_BLOCK_NAME, kBlockItem, hBlocks, kLeafImage);
    AddTreeItem("系统板块", kBlockItem, hBlocks, kLeafImage);
    for (INT_PTR i = 0; i < blockFiles.GetSize(); i++)
        AddTreeItem(blockFiles[i], kBlockItem, hBlocks, kLeafImage);

    for (INT_PTR i = 0; i < categories.GetSize(); i++)
        AddTreeItem(categories[i], kBlockItem, hSystem, kLeafImage);
    for (INT_PTR i = 0; i < userBlocks.GetSize(); i++)
        AddTreeItem(userBlocks[i], kBlockItem, hUser, kLeafImage);

    // Below a market root each item carries its full market type, which ComposeValue later writes
    // out in hex.
    for (size_t r = 0; r < sizeof(kMarketRoots) / sizeof(kMarketRoots[0]); r++)
    {
        CStringArray names;
        CDWordArray types;
        ListNamedSubMarkets(kMarketRoots[r].wClass, names, types);
        for (INT_PTR i = 0; i < names.GetSize(); i++)
            AddTreeItem(names[i], (INT_PTR)types[i], hMarkets[r], kLeafImage);
    }
}

// Builds the value stored behind a tab, its fields separated by semicolons. For a category with
// "港股" in its name, "全部" gives "82;8100;2300;港股;2", a block X gives "82;200;2300;X" and the sub
// market 0x2301 gives "82;8100;2301;港股".
CString CQajTabManageSet::ComposeValue(const CString& strCategory, const CString& strItem, INT_PTR nItemData)
{
    const WORD wClass = ClassOfCategory(strCategory);
    // These defaults serve a category whose class is not in the table: the type "1101;" with no
    // word and no menu part.
    CString strType = "1101;", strWord, strMenu;
    for (const ClassParts& parts : kClassParts)
        if (parts.wClass == wClass)
        {
            strType = parts.pszType;
            strWord = parts.pszWord;
            strMenu = parts.pszMenu;
        }
    // The three fixed names are tested before the block mark, because their items carry that mark
    // too and would otherwise come out as ordinary blocks.
    if (strItem == "全部")
        return "82;8100;" + strType + strWord + strMenu;
    if (strItem == SELF_BLOCK_NAME)
        return "82;300;;40";
    if (strItem == "系统板块")
        return "82;200;" + strType + strWord + ";20";
    if (nItemData == kBlockItem)
        return "82;200;" + strType + strItem;
    return "82;8100;" + HexType((DWORD)nItemData) + ";" + strWord;
}

void CQajTabManageSet::OnAdd()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == NULL)
        return;
    const CString strText = m_tree.GetItemText(hItem);
    // A market root is just a heading and is refused. The test needs the missing parent: an item
    // below a root may bear the same text and can be added.
    if (m_tree.GetParentItem(hItem) == NULL)
        for (const MarketRoot& root : kMarketRoots)
            if (strText == root.pszText)
                return;
    if (strText == "所有板块" || strText == "板块分类")
        return;
    if (m_tabList.FindString(-1, strText) != LB_ERR)
        return;
    const INT_PTR nData = (INT_PTR)m_tree.GetItemData(hItem);
    // The value is composed for the category shown at this moment. The tab strip sets no category
    // for list mode, so there the "1101;" defaults apply.
    AddEntry(strText, (int)nData, ComposeValue(m_strCategory, strText, nData));
    m_tabList.SetCurSel(m_tabList.GetCount() - 1);
}

void CQajTabManageSet::OnTreeDoubleClick(NMHDR*, LRESULT* pResult)
{
    OnAdd();
    *pResult = 0;
}

// Also runs on a double click in the list. The selection moves to the line that takes the deleted
// one's place, or to the new last line, so repeated deletes work without a new click.
void CQajTabManageSet::OnDelete()
{
    const int nSel = m_tabList.GetCurSel();
    if (nSel < 0)
        return;
    m_tabList.DeleteString(nSel);
    const int nCount = m_tabList.GetCount();
    if (nCount > 0)
        m_tabList.SetCurSel(nSel < nCount ? nSel : nCount - 1);
}

void CQajTabManageSet::OnDeleteAll()
{
    m_tabList.ResetContent();
}

// Swaps the selected line with the neighbour nStep away; nStep is -1 or 1. At either end of the
// list, or without a selection, nothing happens.
void CQajTabManageSet::MoveEntry(int nStep)
{
    const int nSel = m_tabList.GetCurSel();
    const int nOther = nSel + nStep;
    if (nSel < 0 || nOther < 0 || nOther >= m_tabList.GetCount())
        return;
    CString strSel, strOther;
    m_tabList.GetText(nSel, strSel);
    m_tabList.GetText(nOther, strOther);
    // Text and entry pointer are read before any line is deleted, since deleting a line loses its
    // item data.
    void* pSel = m_tabList.GetItemDataPtr(nSel);
    void* pOther = m_tabList.GetItemDataPtr(nOther);
    // One line at a time is deleted and put back with the other's content, so the count is right
    // again after each pair. Moving C up in A B C gives A B B, then A C B. InsertString is used
    // because it places a line by index and does not sort.
    m_tabList.DeleteString(nSel);
    m_tabList.InsertString(nSel, strOther);
    m_tabList.SetItemDataPtr(nSel, pOther);
    m_tabList.DeleteString(nOther);
    m_tabList.InsertString(nOther, strSel);
    m_tabList.SetItemDataPtr(nOther, pSel);
    m_tabList.SetCurSel(nOther);
}

void CQajTabManageSet::OnMoveUp()
{
    MoveEntry(-1);
}

void CQajTabManageSet::OnMoveDown()
{
    MoveEntry(1);
}

// The property button follows the focus: the list enables it, the tree disables it. Clicking the
// button itself sends neither notification, so it stays enabled.
void CQajTabManageSet::OnListFocus()
{
    GetDlgItem(IDC_TS_PROPERTY)->EnableWindow(TRUE);
}

void CQajTabManageSet::OnTreeFocus(NMHDR*, LRESULT* pResult)
{
    GetDlgItem(IDC_TS_PROPERTY)->EnableWindow(FALSE);
    *pResult = 0;
}

void CQajTabManageSet::OnTabProperty()
{
    const int nSel = m_tabList.GetCurSel();
    if (nSel < 0)
    {
        MessageBox("请选择要设置的Tab", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    QajTabPropertySet property(this);
    m_tabList.GetText(nSel, property.m_strName);
    if (property.DoModal() != IDOK)
        return;
    TabDefinitionEntry* pEntry = static_cast<TabDefinitionEntry*>(m_tabList.GetItemDataPtr(nSel));
    // A list box answers a failed query with -1, so that value is tested beside NULL. The entry is
    // changed in place, and the new value is what OnOK writes out.
    if (pEntry != NULL && pEntry != (void*)-1)
        pEntry->strValue = property.m_strValue;
}

// Puts the program's defaults into the list only; the user's file keeps its section until OK.
void CQajTabManageSet::OnRestore()
{
    LoadTabList(TRUE);
}

void CQajTabManageSet::OnNewCategory()
{
    CNewTabDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    CString strName = dlg.m_strName;
    // Trimmed before the tests, so a name of blanks counts as empty and changes nothing.
    strName.Trim();
    if (strName.IsEmpty())
        return;
    // The name becomes a section of the tab file.
    if (!IsUsableSchemeName(strName))
    {
        MessageBox("名称不能含有 [ ] = ; 、换行和路径字符，也不能是设备名。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    int nIndex = m_categoryBox.FindString(-1, strName);
    if (nIndex == CB_ERR)
        nIndex = m_categoryBox.AddString(strName);
    m_categoryBox.SetCurSel(nIndex);
    // The text is read back from the combo, so m_strCategory equals the item that was selected. A
    // new category exists just in the combo until OnOK writes its section.
    m_categoryBox.GetLBText(nIndex, m_strCategory);
    LoadTabList();
}

void CQajTabManageSet::OnCategoryChange()
{
    const int nSel = m_categoryBox.GetCurSel();
    if (nSel < 0)
        return;
    m_categoryBox.GetLBText(nSel, m_strCategory);
    // The list is rebuilt for the new category, and changes to the former one that were not
    // confirmed with OK are gone.
    LoadTabList();
}

void CQajTabManageSet::OnOK()
{
    if (m_nMode == TABSET_MODE_LIST)
    {
        m_definitions.RemoveAll();
        for (int i = 0; i < m_tabList.GetCount(); i++)
        {
            const TabDefinitionEntry* pEntry = static_cast<const TabDefinitionEntry*>(m_tabList.GetItemDataPtr(i));
            if (pEntry == NULL || pEntry == (void*)-1)
                continue;
            CString strText, strLine;
            m_tabList.GetText(i, strText);
            // This is the form that LoadTabList splits again at the first equals sign.
            strLine.Format("%s=%s", (LPCSTR)strText, (LPCSTR)pEntry->strValue);
            m_definitions.Add(strLine);
        }
        EndDialog(IDOK);
        return;
    }
    // Just the category now selected is written, and to the user's file; the program's file keeps
    // the defaults that OnRestore reads.
    const CString strSection = ReportTabCategoryKey(m_strCategory);
    const CString strFile = GetReportTabUsrIniPath();
    // The section is emptied, then written anew in list order.
    WriteIniSection(strSection, "\0", strFile);
    for (int i = 0; i < m_tabList.GetCount(); i++)
    {
        const TabDefinitionEntry* pEntry = static_cast<const TabDefinitionEntry*>(m_tabList.GetItemDataPtr(i));
        // Unlike list mode, which passes them on, this skips entries with an empty value, so no
        // key without a value gets into the file.
        if (pEntry == NULL || pEntry == (void*)-1 || pEntry->strValue.IsEmpty())
            continue;
        CString strText;
        m_tabList.GetText(i, strText);
        // The line's text becomes the key. Since the section was emptied first, the keys end up in
        // list order, which is the order of the tabs.
        WriteIniString(strSection, strText, pEntry->strValue, strFile);
    }
    EndDialog(IDOK);
}
