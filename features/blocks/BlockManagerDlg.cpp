/*
 * Runs the block manager dialog as a chain of three lists: the selected category fills the block
 * list, and the selected block fills the stock list, the title line and the field group. Names
 * come from two definition files, one for system categories and one for the user's section, while
 * the blocks' contents go through the shared display settings object. Notices from the lists enter
 * at OnListNotify, which ignores them while m_bFilling is set, so code that refills a list raises
 * that flag first. The mode number passed to the constructor decides by its bits which lists,
 * buttons and styles are active, and UpdateControls applies that after changes.
 */
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlocksRes.h"
#include "features/blocks/DlgNewName.h"
#include "features/blocks/DlgSelectStock.h"
#include "features/blocks/QAJBlockWIZDlg.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "datastore/DataPaths.h"
#include "grid/ColumnSetFile.h"
#include "grid/KqGridCtrl.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageFrames.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CBlockManagerDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockManagerDlg, CPimBaseDialog)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_BM_BLOCKS, OnBeginLabelEditBlocks)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_BM_BLOCKS, OnEndLabelEditBlocks)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_BM_CATEGORIES, OnBeginLabelEditCategories)
    ON_CBN_SELCHANGE(IDC_BM_FIELD_GROUP, OnFieldGroupChanged)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_BM_NEW_BLOCK, OnNewBlock)
    ON_BN_CLICKED(IDC_BM_RENAME, OnRename)
    ON_BN_CLICKED(IDC_BM_CLEAR, OnClearBlock)
    ON_BN_CLICKED(IDC_BM_DELETE, OnDeleteBlock)
    ON_BN_CLICKED(IDC_BM_ADD_STOCKS, OnAddStocks)
    ON_BN_CLICKED(IDC_BM_DELETE_STOCKS, OnDeleteStocks)
    ON_BN_CLICKED(IDC_BM_WIZARD, OnBlockWizard)
    ON_BN_CLICKED(IDC_BM_NEW_CATEGORY, OnNewCategory)
    ON_BN_CLICKED(IDC_BM_DELETE_CATEGORY, OnDeleteCategory)
    ON_BN_CLICKED(IDC_BM_MOVE_TO, OnMoveTo)
    ON_COMMAND_RANGE(100, 200, OnMoveCommand)
    ON_BN_CLICKED(IDC_BM_FIELD_TITLE, OnFieldTitle)
    ON_BN_CLICKED(IDC_BM_SAVE_OLD, OnSaveOldFormat)
END_MESSAGE_MAP()

namespace {

const int BLOCK_IMAGE = 9;
const int NEW_CATEGORY_IMAGE = 31;
const int STOCK_IMAGE = 0;
// The KIND values do double duty: OnInitDialog hands them to the lists with SetListType, and
// OnListNotify compares the low word of wParam with the same values to tell which list is
// speaking. Changing one means checking both places.
const BYTE KIND_CHOOSER_BLOCKS = 1;
const BYTE KIND_STOCKS = 2;
const BYTE KIND_BLOCKS = 8;
const BYTE KIND_CATEGORIES = 16;
// Compared with CString::GetLength, which counts bytes in this ANSI build, so 32 allows 16 Chinese
// characters of two bytes or 32 ASCII letters.
const int MAX_BLOCK_NAME_BYTES = 32;
const int ICON_PROGRAM = 10111;
const char DEFAULT_FIELD_GROUP[] = "缺省";
const char WATCH_PREFIX[] = "自选";
const char COMMON_CATEGORY[] = "常用板块";
// Menu command ids: 100 is the delete item, and target i has id 101 + i. The message map routes
// ids 100 to 200 to OnMoveCommand, which covers targets 0 to 99.
const UINT MOVE_DELETE_COMMAND = 100;
const UINT MOVE_FIRST_TARGET = 101;
// Number of targets in one column of the move menu before the next column starts.
const int MOVE_MENU_COLUMN = 15;

// UpdateControls disables this whole set first and then enables members by mode, category and list
// contents, so a button added here starts out disabled in mode 0.
const UINT s_maintenanceButtons[] = {IDC_BM_NEW_CATEGORY, IDC_BM_DELETE_CATEGORY, IDC_BM_NEW_BLOCK,
                                     IDC_BM_RENAME,       IDC_BM_CLEAR,           IDC_BM_DELETE,
                                     IDC_BM_MOVE_TO,      IDC_BM_ADD_STOCKS,      IDC_BM_DELETE_STOCKS};

// The prefix is measured as 4 bytes, two for each of its characters. The length test comes first,
// so a shorter name is refused without a comparison.
bool HasWatchPrefix(const CString& strName)
{
    return strName.GetLength() >= 4 && strncmp(strName, WATCH_PREFIX, 4) == 0;
}

CString BlockDefPath(LPCSTR lpszFile)
{
    return GetBlockFolder() + lpszFile;
}

// The field group chosen for a block is kept in the application profile, keyed by the block name.
// A block without an entry gives an empty string.
CString ProfileGroupOf(const CString& strBlock)
{
    return GetIniString(BLOCK_GROUP_SECTION, strBlock, "", GetAppProfilePath());
}

void StoreProfileGroup(const CString& strBlock, const CString& strGroup)
{
    WriteIniString(BLOCK_GROUP_SECTION, strBlock, strGroup, GetAppProfilePath());
}

// The selected items of a list, top to bottom.
std::vector<int> SelectedItems(const CListCtrl& list)
{
    std::vector<int> items;
    // The search restarts after the last hit, so the indices come out in ascending order. The
    // callers that delete rows rely on this and walk the result from its end, and OnDeleteStocks
    // takes the last element as the largest index.
    for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED))
        items.push_back(n);
    return items;
}

// Adds selection and focus to one row without clearing the selection of others. In a list with
// LVS_SINGLESEL the control itself drops the previous row; in a multiple selection list the
// earlier rows stay selected.
void SelectItem(CListCtrl& list, int nItem)
{
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Turns a Win32 error code into readable text, falling back to the bare number when the system has
// no message for it, so the caller's message box has a reason to show.
CString SystemErrorText(DWORD dwError)
{
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
    // here, which is why the pointer's own address is passed. IGNORE_INSERTS is needed because no
    // arguments are supplied for placeholders in the message.
    char* pszText = NULL;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     NULL, dwError, 0, (LPSTR)&pszText, 0, NULL);
    // The text is copied into the CString before the system's buffer is released with LocalFree.
    // The pointer is still NULL if the call failed.
    CString strText = pszText != NULL ? pszText : "";
    if (pszText != NULL)
        ::LocalFree(pszText);
    // System messages end in a line break, which would leave a blank line in the message box.
    strText.TrimRight();
    if (strText.IsEmpty())
        strText.Format("错误号 %lu", dwError);
    return strText;
}

} // namespace

// Only stores its arguments; the controls don't exist until the dialog is created. pParent is kept
// a second time as m_pNotifyParent because OnOK sends the chosen block to it. The dialog doesn't
// own that window.
CBlockManagerDlg::CBlockManagerDlg(int nMode, CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_MANAGER, pParent), m_nMode(nMode), m_pNotifyParent(pParent), m_bFilling(false)
{
}

// Compares the complete mode number, not single bits, so a mode with additional bits set gets the
// default caption.
CString CBlockManagerDlg::CaptionOfMode(int nMode)
{
    switch (nMode)
    {
    case BLOCKMGR_MODE_ADD: return "添加到板块...";
    case BLOCKMGR_MODE_VIEW_SYSTEM: return "查看系统板块";
    case BLOCKMGR_MODE_USER: return "自定义板块";
    case BLOCKMGR_MODE_SAVE: return "保存到板块...";
    case BLOCKMGR_MODE_CHOOSE: return "选择板块...";
    case BLOCKMGR_MODE_PICK: return "选股至板块";
    default: return "板块设置";
    }
}

void CBlockManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BM_BLOCKS, m_blockList);
    DDX_Control(pDX, IDC_BM_STOCKS, m_stockList);
    DDX_Control(pDX, IDC_BM_CATEGORIES, m_categoryList);
    DDX_Control(pDX, IDC_BM_FIELD_GROUP, m_fieldGroup);
    DDX_Text(pDX, IDC_BM_TITLE, m_strEdit);
}

// ---------------------------------------------------------------------------
// Opening and the lists

BOOL CBlockManagerDlg::OnInitDialog()
{
    // The base call has to come first: its data exchange attaches the list and combo members to
    // their windows, and the lines below already use them.
    CPimBaseDialog::OnInitDialog();
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(ICON_PROGRAM));
    if (hIcon != NULL)
    {
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    FillFieldGroups();
    m_fieldGroup.SetCurSel(0);
    // The list types are set before the lists are filled, since the type is what OnListNotify uses
    // to tell the lists apart.
    m_stockList.SetListType(KIND_STOCKS);
    m_categoryList.SetListType(KIND_CATEGORIES);
    // Both sort styles are removed before one is put back, so the style in the dialog template has
    // no influence. In sorted modes an inserted row goes to its alphabetical place, whatever index
    // InsertItem is given.
    m_blockList.ModifyStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING,
                            (m_nMode & BLOCKMGR_BIT_SORTED_READONLY) ? LVS_SORTASCENDING : 0);
    m_blockList.ModifyStyle(0, LVS_EDITLABELS);
    m_blockList.SetListType(KIND_BLOCKS);
    m_blockList.EnableDrag(TRUE);
    // Must run before FillCategoryList, which builds its rows from m_systemCategories and doesn't
    // read the definition file itself.
    LoadSystemCategories();
    SetWindowText(CaptionOfMode(m_nMode));
    CWnd* pHint = GetDlgItem(IDC_BM_HINT);
    // The hint stays visible for the modes not listed here, which include BLOCKMGR_MODE_USER.
    bool bKnownMode = m_nMode == BLOCKMGR_MODE_ADD || m_nMode == BLOCKMGR_MODE_VIEW_SYSTEM ||
                      m_nMode == BLOCKMGR_MODE_SAVE || m_nMode == BLOCKMGR_MODE_CHOOSE ||
                      m_nMode == BLOCKMGR_MODE_PICK;
    if (pHint != NULL)
        pHint->ShowWindow(bKnownMode ? SW_HIDE : SW_SHOW);
    // Starts the whole chain: it selects the first category, which fills the block list, which in
    // turn shows the first block's stocks.
    FillCategoryList();
    UpdateControls();
    // The watch list always exists.
    CString strSelf = GetBlockFilePath(SELF_BLOCK_NAME);
    if (::GetFileAttributesA(strSelf) == INVALID_FILE_ATTRIBUTES)
    {
        CBlockFile file(strSelf);
        file.SaveEmpty();
    }
    return TRUE;
}

// Puts the default group in first and the named column sets after it. OnInitDialog and OnNewBlock
// take item 0 as the default, so the order of the two steps matters. The drop-down is then widened
// to fit its longest entry.
void CBlockManagerDlg::FillFieldGroups()
{
    m_fieldGroup.ResetContent();
    m_fieldGroup.AddString(DEFAULT_FIELD_GROUP);
    CStringArray names;
    ReadColumnSetNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        m_fieldGroup.AddString(names[i]);

    CClientDC dc(&m_fieldGroup);
    // A new client DC holds the system font, so the combo's own font is selected for measuring.
    // The old one is put back before the DC is released at the end of the method.
    CFont* pOld = dc.SelectObject(m_fieldGroup.GetFont());
    int nWidest = 0;
    for (int i = 0; i < m_fieldGroup.GetCount(); i++)
    {
        CString strText;
        m_fieldGroup.GetLBText(i, strText);
        nWidest = std::max(nWidest, (int)dc.GetTextExtent(strText).cx);
    }
    dc.SelectObject(pOld);
    // Leaves room for the scroll bar and both borders. With a widest text of 120 pixels, a 17
    // pixel scroll bar and 2 pixel edges the width is 120 + 17 + 4 = 141.
    m_fieldGroup.SetDroppedWidth(nWidest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE));
}

// A NULL section asks for the section names in place of the keys of one section; in the system
// definition file these names are the categories.
void CBlockManagerDlg::LoadSystemCategories()
{
    CPublicData::ReadSectionEntries(NULL, m_systemCategories, BlockDefPath(BLOCKDEF_FILE));
}

// Rebuilds the category rows from m_systemCategories, with the user's section on top. Modes
// without a category bit get an empty list, and SelectCategoryItem(0) then takes its out-of-range
// path.
void CBlockManagerDlg::FillCategoryList()
{
    m_bFilling = true;
    m_categoryList.DeleteAllItems();
    if (m_nMode & BLOCKMGR_BITS_CATEGORIES)
    {
        m_categoryList.InsertItem(0, USER_BLOCK_SECTION, BLOCK_IMAGE);
        for (INT_PTR i = 0; i < m_systemCategories.GetSize(); i++)
        {
            const CString& strName = m_systemCategories[i];
            if (!strName.IsEmpty() && strName != USER_BLOCK_SECTION)
                m_categoryList.InsertItem(m_categoryList.GetItemCount(), strName, BLOCK_IMAGE);
        }
    }
    // m_bFilling is a plain flag, not a counter. It is lowered before SelectCategoryItem because
    // that method raises and lowers it itself.
    m_bFilling = false;
    SelectCategoryItem(0);
}

// Selects a category from code. The notice of the list is suppressed, so this method does the same
// work OnListNotify does for a click: store m_strCategory, fill the blocks, update the controls.
// An index outside the list leaves m_strCategory unchanged.
void CBlockManagerDlg::SelectCategoryItem(int nItem)
{
    if (nItem < 0 || nItem >= m_categoryList.GetItemCount())
    {
        FillBlockList(CString());
        return;
    }
    m_bFilling = true;
    SelectItem(m_categoryList, nItem);
    m_bFilling = false;
    m_strCategory = m_categoryList.GetItemText(nItem, 0);
    FillBlockList(m_strCategory);
    UpdateControls();
}

// An empty argument means the category now selected in the list. The parameter is taken by value
// because it is replaced in that case. With no category at all the block list ends up empty.
void CBlockManagerDlg::FillBlockList(CString strCategory)
{
    if (strCategory.IsEmpty())
    {
        int nItem = m_categoryList.GetNextItem(-1, LVNI_SELECTED);
        if (nItem >= 0)
            strCategory = m_categoryList.GetItemText(nItem, 0);
    }
    m_bFilling = true;
    m_blockList.DeleteAllItems();
    if (!strCategory.IsEmpty())
    {
        CStringArray keys;
        if (strCategory.CompareNoCase(USER_BLOCK_SECTION) == 0)
        {
            // The watch list is placed by mode rather than by the file: its key in the user's
            // section is skipped below, so it can't appear twice, and modes without this bit don't
            // show it.
            if (m_nMode & BLOCKMGR_BITS_SELF_FIRST)
                m_blockList.InsertItem(m_blockList.GetItemCount(), SELF_BLOCK_NAME, BLOCK_IMAGE);
            CPublicData::ReadSectionEntries(USER_BLOCK_SECTION, keys, BlockDefPath(BLOCKDEF_USER_FILE));
            for (INT_PTR i = 0; i < keys.GetSize(); i++)
            {
                if (!keys[i].IsEmpty() && keys[i].CompareNoCase(SELF_BLOCK_NAME) != 0)
                    m_blockList.InsertItem(m_blockList.GetItemCount(), keys[i], BLOCK_IMAGE);
            }
        }
        else
        {
            CPublicData::ReadSectionEntries(strCategory, keys, BlockDefPath(BLOCKDEF_FILE));
            for (INT_PTR i = 0; i < keys.GetSize(); i++)
            {
                if (!keys[i].IsEmpty())
                    m_blockList.InsertItem(m_blockList.GetItemCount(), keys[i], BLOCK_IMAGE);
            }
        }
    }
    // The first row is selected while m_bFilling is still set, so the stocks are loaded once, by
    // the explicit ShowBlockStocks call, and not a second time through a notice.
    if (m_blockList.GetItemCount() > 0)
        SelectItem(m_blockList, 0);
    m_bFilling = false;
    ShowBlockStocks(CString());
}

// An empty argument means the selected block. Reloads the stock list, then writes the title and
// picks the block's field group; with no block at all, the list and title are cleared and the
// field group is left as it was.
void CBlockManagerDlg::ShowBlockStocks(CString strBlock)
{
    if (strBlock.IsEmpty())
        strBlock = GetSelectedBlock();
    m_bFilling = true;
    m_stockList.DeleteAllItems();
    // One layout and one paint for the whole block, not one per security.
    m_stockList.SetRedraw(FALSE);
    if (!strBlock.IsEmpty())
        GetDisplaySettings()->ReadBlockFile(NULL, strBlock, false, NULL, &m_stockList, NULL);
    m_stockList.SetRedraw(TRUE);
    // Done before m_bFilling is lowered. Otherwise a selection notice of the stock list could
    // reach OnListNotify, which would send that security to the frame merely because a block was
    // opened.
    if (m_stockList.GetItemCount() > 0)
        SelectItem(m_stockList, 0);
    m_stockList.Invalidate();
    m_bFilling = false;
    if (strBlock.IsEmpty())
        SetEditLine(CString());
    else if (m_nMode & BLOCKMGR_BIT_CHOOSER)
    {
        CString strLine;
        strLine.Format("%s 股票名称:%4d", (LPCSTR)strBlock, m_stockList.GetItemCount());
        SetEditLine(strLine);
    }
    else
        SetStockCountLine(strBlock, m_stockList.GetItemCount());
    if (!strBlock.IsEmpty())
    {
        // The search begins after item 0 and wraps round, so the default entry is tested last.
        // When nothing matches, the combo keeps its previous choice.
        int nFound = m_fieldGroup.FindString(0, ProfileGroupOf(strBlock));
        if (nFound != CB_ERR)
            m_fieldGroup.SetCurSel(nFound);
    }
}

// Keeps m_strEdit and the control in step. The member is bound by DDX_Text, so setting the control
// alone would let a later UpdateData(FALSE) bring the old text back.
void CBlockManagerDlg::SetEditLine(const CString& strText)
{
    m_strEdit = strText;
    SetDlgItemText(IDC_BM_TITLE, m_strEdit);
}

// The count is padded to four places: 25 securities give two spaces and then 25.
void CBlockManagerDlg::SetStockCountLine(const CString& strBlock, int nCount)
{
    CString strLine;
    strLine.Format("%s 股票数:%4d只", (LPCSTR)strBlock, nCount);
    SetEditLine(strLine);
}

// With several rows selected this is the topmost one; an empty string means that nothing is
// selected, and the callers test for it.
CString CBlockManagerDlg::GetSelectedBlock() const
{
    int nItem = m_blockList.GetNextItem(-1, LVNI_SELECTED);
    return nItem >= 0 ? m_blockList.GetItemText(nItem, 0) : CString();
}

BOOL CBlockManagerDlg::IsSystemCategory(const CString& strName) const
{
    for (INT_PTR i = 0; i < m_systemCategories.GetSize(); i++)
    {
        if (m_systemCategories[i].CompareNoCase(strName) == 0)
            return TRUE;
    }
    return FALSE;
}

// Blanks around the displayed text and differences in case are ignored. The name passed in is not
// trimmed, so it must come without surrounding blanks.
int CBlockManagerDlg::FindCategoryItem(LPCSTR lpszName) const
{
    for (int i = 0; i < m_categoryList.GetItemCount(); i++)
    {
        CString strText = m_categoryList.GetItemText(i, 0);
        strText.TrimLeft();
        strText.TrimRight();
        if (strText.CompareNoCase(lpszName) == 0)
            return i;
    }
    return -1;
}

// Looks for an exactly equal name, case included. nExcept leaves out the row being renamed so that
// it doesn't collide with itself; -1 leaves out no row.
int CBlockManagerDlg::FindBlockItem(const CString& strName, int nExcept) const
{
    for (int i = 0; i < m_blockList.GetItemCount(); i++)
    {
        if (i != nExcept && m_blockList.GetItemText(i, 0) == strName)
            return i;
    }
    return -1;
}

// May change the caller's string: in mode 241 a name without the watch prefix gets it before the
// lookup. The caller must go on with the changed name, since that is the one that was tested.
BOOL CBlockManagerDlg::BlockNameExists(CString& strName)
{
    if (LOWORD(m_nMode) == 241 && !HasWatchPrefix(strName))
        strName = WATCH_PREFIX + strName;
    return GetDisplaySettings()->GetBlockList(BLOCKLIST_FILES, NULL, NULL, strName) != 0;
}

// Recomputes buttons, styles and layout from the mode, m_strCategory and the row counts. Call it
// after the lists and m_strCategory have been updated, because it reads their present state.
void CBlockManagerDlg::UpdateControls()
{
    for (UINT nId : s_maintenanceButtons)
    {
        if (CWnd* pButton = GetDlgItem(nId))
            pButton->EnableWindow(FALSE);
    }
    GetDlgItem(IDC_BM_NEW_CATEGORY)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_BM_DELETE_CATEGORY)->ShowWindow(SW_HIDE);
    if (m_nMode != 0)
    {
        m_blockList.ModifyStyle(0, LVS_SINGLESEL);
        GetDlgItem(IDC_BM_NEW_CATEGORY)->EnableWindow(TRUE);
        GetDlgItem(IDC_BM_DELETE_CATEGORY)->EnableWindow(TRUE);
        const bool bUser = m_strCategory.CompareNoCase(USER_BLOCK_SECTION) == 0;
        if (bUser)
        {
            // The whole set is enabled for the user's section first, and the lines below then
            // narrow single buttons by content. In a system category IDC_BM_NEW_BLOCK,
            // IDC_BM_DELETE and IDC_BM_MOVE_TO stay disabled from the first loop.
            for (UINT nId : s_maintenanceButtons)
                GetDlgItem(nId)->EnableWindow(TRUE);
        }
        const bool bBlocks = m_blockList.GetItemCount() > 0;
        const bool bStocks = m_stockList.GetItemCount() > 0;
        // Clearing needs at least one listed stock. In the user's section with one block and no
        // stocks the button is off; after a stock is added it comes on.
        GetDlgItem(IDC_BM_CLEAR)->EnableWindow(bStocks && (!bUser || bBlocks));
        GetDlgItem(IDC_BM_RENAME)->EnableWindow(bBlocks);
        GetDlgItem(IDC_BM_ADD_STOCKS)->EnableWindow(bBlocks);
        GetDlgItem(IDC_BM_DELETE_STOCKS)->EnableWindow(bBlocks);
        GetDlgItem(IDOK)->EnableWindow(TRUE);
        GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    }

    CRect rcBlocks, rcStocks;
    m_blockList.GetWindowRect(&rcBlocks);
    m_stockList.GetWindowRect(&rcStocks);
    ScreenToClient(&rcBlocks);
    ScreenToClient(&rcStocks);
    const bool bChooser = (m_nMode & BLOCKMGR_BIT_CHOOSER) != 0;
    // A chooser hides the stock list and gives its space to the blocks. With a stock list from 300
    // to 450 the block list ends at 450 in a chooser and at 294 otherwise. The stock list itself
    // isn't moved, so repeated calls give the same result.
    rcBlocks.bottom = bChooser ? rcStocks.bottom : rcStocks.top - 6;
    m_blockList.MoveWindow(&rcBlocks);
    const int nShow = bChooser ? SW_HIDE : SW_SHOW;
    m_stockList.ShowWindow(nShow);
    GetDlgItem(IDC_BM_ADD_STOCKS)->ShowWindow(nShow);
    GetDlgItem(IDC_BM_DELETE_STOCKS)->ShowWindow(nShow);
    // The type is changed only when it differs, because this method runs after nearly every
    // action. From then on the block list reports with KIND_CHOOSER_BLOCKS, which OnListNotify
    // accepts in chooser modes.
    if (bChooser && m_blockList.GetListType() != KIND_CHOOSER_BLOCKS)
        m_blockList.SetListType(KIND_CHOOSER_BLOCKS);

    CPimListCtrlBase* apLists[] = {&m_categoryList, &m_blockList, &m_stockList};
    for (CPimListCtrlBase* pList : apLists)
    {
        if (m_nMode & BLOCKMGR_BIT_SORTED_READONLY)
            pList->ModifyStyle(LVS_EDITLABELS, 0);
        else
            pList->ModifyStyle(0, LVS_EDITLABELS);
    }
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

// ---------------------------------------------------------------------------
// Notices of the lists

LRESULT CBlockManagerDlg::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    // The type of lParam depends on the code: a CString for categories and blocks, a StockEntry
    // for stocks, and the plain number 10 for a double click. It must not be dereferenced before
    // the code has been checked.
    if (lParam == 0 || m_bFilling)
        return 0;
    UpdateControls();
    const WORD wCode = LOWORD(wParam);
    if (wCode == KIND_CATEGORIES)
    {
        // The name is stored before the refill, since UpdateControls decides between user and
        // system category by m_strCategory. The second update is needed because the row counts
        // have changed since the first.
        m_strCategory = *(const CString*)lParam;
        FillBlockList(m_strCategory);
        UpdateControls();
    }
    else if (wCode == KIND_BLOCKS || (wCode == KIND_CHOOSER_BLOCKS && (m_nMode & BLOCKMGR_BIT_CHOOSER)))
    {
        ShowBlockStocks(*(const CString*)lParam);
        UpdateControls();
    }
    else if (wCode == KIND_STOCKS)
    {
        const StockEntry* pEntry = (const StockEntry*)lParam;
        SendStockChoiceToFrame(pEntry->m_key);
    }
    else if (wParam == WM_LBUTTONDBLCLK && lParam == 10)
    {
        // A double click acts as OK only in modes with the matching bit. Mode -1 has every bit
        // set, so it has to be excluded by name.
        if ((m_nMode & BLOCKMGR_BIT_DOUBLE_CLICK_OK) && LOWORD(m_nMode) != 241 && LOWORD(m_nMode) != 242 &&
            m_nMode != -1)
            OnOK();
    }
    return 0;
}

// Block drags from the block list (code 0 moving, 1 released, lParam the
// screen point) and the keyboard wizard's choice (a DragDataParam).
LRESULT CBlockManagerDlg::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    // wParam must be examined first, because it tells whether lParam points to a screen point or
    // to a DragDataParam.
    if (wParam == 0 || wParam == 1)
    {
        // Works on a copy, since ScreenToClient overwrites the point and the original belongs to
        // the sender.
        CPoint pt = *(const POINT*)lParam;
        m_categoryList.ScreenToClient(&pt);
        int nTarget = m_categoryList.HitTest(pt);
        if (wParam == 0)
        {
            m_categoryList.SetFocus();
            if (nTarget >= 0)
                m_categoryList.SetItemState(nTarget, LVIS_FOCUSED, LVIS_FOCUSED);
            return 0;
        }
        if (nTarget < 0)
            return 0;
        CString strTarget = m_categoryList.GetItemText(nTarget, 0);
        // Blocks can't be dropped on a system category; the drop ends here before any membership
        // is changed.
        if (IsSystemCategory(strTarget))
            return 0;
        std::vector<int> items = SelectedItems(m_blockList);
        for (INT_PTR i = 0; i < (INT_PTR)items.size(); i++)
        {
            CString strBlock = m_blockList.GetItemText(items[i], 0);
            // A move is two edits: the block leaves the current category and then joins the
            // target. m_strCategory must still name the source here, so the target row is selected
            // only after the loop.
            GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_REMOVE_FROM_CATEGORY, NULL, m_strCategory, false);
            GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_TO_CATEGORY, NULL, strTarget, false);
        }
        SelectItem(m_categoryList, nTarget);
        return 0;
    }

    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    if (GetActiveChildFrame() == NULL)
        return 0;
    StockEntry* pEntry = FindStockByKeyOrCurrent(&pChoice->key, TRUE);
    if (pEntry != NULL && !GetSelectedBlock().IsEmpty())
    {
        // The single security is wrapped in an array so that the wizard's choice takes the same
        // path as the button that adds stocks.
        CPtrArray stocks;
        stocks.Add(pEntry);
        AddStocksToBlock(stocks);
    }
    UpdateControls();
    return 0;
}

// ---------------------------------------------------------------------------
// Label editing

void CBlockManagerDlg::OnBeginLabelEditBlocks(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The old name is remembered here because OnEndLabelEditBlocks needs it to find the block's
    // file. A result of TRUE cancels the editing, which protects the watch list from being
    // renamed.
    const NMLVDISPINFO* pInfo = (const NMLVDISPINFO*)pNMHDR;
    m_strOldName = m_blockList.GetItemText(pInfo->item.iItem, 0);
    *pResult = m_strOldName == SELF_BLOCK_NAME ? TRUE : FALSE;
}

void CBlockManagerDlg::OnEndLabelEditBlocks(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The dialog sets the item's text itself.
    *pResult = FALSE;
    // A NULL text means that the user cancelled the edit. The checks that follow return before
    // anything is changed, so a refused name leaves label, file and definitions as they were.
    const NMLVDISPINFO* pInfo = (const NMLVDISPINFO*)pNMHDR;
    if (pInfo->item.pszText == NULL)
        return;
    CString strNew = pInfo->item.pszText;
    if (CEdit* pEdit = m_blockList.GetEditControl())
        pEdit->GetWindowText(strNew);
    strNew.TrimLeft();
    strNew.TrimRight();
    const CString strOld = m_strOldName;
    if (strNew == strOld || strNew.IsEmpty())
        return;
    if (strNew.GetLength() > MAX_BLOCK_NAME_BYTES)
    {
        CString strMessage;
        strMessage.Format(" 板块名称长度超过最大数: %i 个字符,输入将被自动取消! ", MAX_BLOCK_NAME_BYTES);
        MessageBox(strMessage, "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    if (CleanBlockName(strNew).IsEmpty())
    {
        MessageBox(BLOCK_NAME_REFUSED_TEXT, "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    const int nItem = pInfo->item.iItem;
    // The edited row is excluded from the search.
    if (FindBlockItem(strNew, nItem) >= 0)
    {
        MessageBox("板块名重复，改名不起效，输入将被自动取消!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // From here on the order matters: label, block file, definition entry. The file is moved
    // before the definition is edited because the move is the step that can be refused, for
    // instance when the target file exists, and then only the label has to be put back.
    m_blockList.SetItemText(nItem, 0, strNew);
    if (!::MoveFileA(GetBlockFilePath(strOld), GetBlockFilePath(strNew)))
    {
        // Neither definition file changes and the old label comes back.
        DWORD dwError = ::GetLastError();
        CString strMessage;
        strMessage.Format("板块\"%s\"不能改名为\"%s\":\n%s", (LPCSTR)strOld, (LPCSTR)strNew,
                          (LPCSTR)SystemErrorText(dwError));
        MessageBox(strMessage, "提示", MB_OK | MB_ICONWARNING);
        m_blockList.SetItemText(nItem, 0, strOld);
        return;
    }
    // The entry is renamed in the file the category came from: the system file for a system
    // category, the user file in all other cases.
    CString strDefFile = BLOCKDEF_USER_FILE;
    if (m_strCategory.CompareNoCase(USER_BLOCK_SECTION) != 0 && IsSystemCategory(m_strCategory))
        strDefFile = BLOCKDEF_FILE;
    CPublicData::EditProfileEntry(strOld, NULL, BlockDefPath(strDefFile), PROFILE_EDIT_RENAME, strNew);
    NotifyFrameBlocksChanged();
}

void CBlockManagerDlg::OnBeginLabelEditCategories(NMHDR*, LRESULT* pResult)
{
    *pResult = TRUE;
}

// ---------------------------------------------------------------------------
// Buttons

void CBlockManagerDlg::OnNewBlock()
{
    CDlgNewName dialog(this);
    // This method trims the name and tests it for empty and duplicate itself after the dialog
    // closes.
    dialog.m_nSkipChecks = 1;
    if (dialog.DoModal() != IDOK)
        return;
    CString strName = dialog.m_strName;
    strName.TrimLeft();
    strName.TrimRight();
    if (strName.IsEmpty())
        return;
    if (FindBlockItem(strName, -1) >= 0)
    {
        MessageBox("板块名重复，加入不起效，输入将被自动取消!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    if (dialog.m_nType == NEWNAME_TYPE_WATCH && !HasWatchPrefix(strName))
        strName = WATCH_PREFIX + strName;

    // A name with the watch prefix belongs in the all-user category and one without it in the
    // all-system category. If the other one is showing, the dialog switches over; if that category
    // has no row, the block is still created but not listed.
    bool bInsert = true;
    if (HasWatchPrefix(strName) && m_strCategory == ALL_SYSTEM_CATEGORY)
    {
        int nItem = FindCategoryItem(ALL_USER_CATEGORY);
        bInsert = nItem >= 0;
        if (bInsert)
            SelectCategoryItem(nItem);
    }
    else if (!HasWatchPrefix(strName) && m_strCategory == ALL_USER_CATEGORY)
    {
        int nItem = FindCategoryItem(ALL_SYSTEM_CATEGORY);
        bInsert = nItem >= 0;
        if (bInsert)
            SelectCategoryItem(nItem);
    }
    // Read after the possible switch above, because SelectCategoryItem changes m_strCategory. The
    // two collective categories are passed on as an empty category.
    CString strCategory = m_strCategory;
    if (strCategory == ALL_USER_CATEGORY || strCategory == ALL_SYSTEM_CATEGORY)
        strCategory.Empty();
    GetDisplaySettings()->ModifyBlock(strName, BLOCK_CREATE, NULL, strCategory, false);
    if (bInsert)
    {
        // The row is added by hand because a category switch refilled the list before the block
        // was created.
        int nItem = m_blockList.InsertItem(m_blockList.GetItemCount(), strName, BLOCK_IMAGE);
        m_blockList.SetSelectionMark(nItem);
        m_blockList.EnsureVisible(nItem, FALSE);
        SelectItem(m_blockList, nItem);
    }
    NotifyFrameBlocksChanged();
    GetDlgItem(IDC_BM_CLEAR)->EnableWindow(TRUE);
    GetDlgItem(IDC_BM_DELETE)->EnableWindow(TRUE);
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    // A new block starts with the default field group, and that choice is stored at once so that
    // ShowBlockStocks finds it later.
    m_fieldGroup.SetCurSel(0);
    CString strGroup;
    m_fieldGroup.GetLBText(0, strGroup);
    StoreProfileGroup(strName, strGroup);
}

// Only opens the label editor; the renaming itself happens in OnEndLabelEditBlocks. The list needs
// the focus before EditLabel can work. The row is taken from the selection mark, which is -1 when
// no row was marked.
void CBlockManagerDlg::OnRename()
{
    m_blockList.SetFocus();
    int nMark = m_blockList.GetSelectionMark();
    if (nMark < 0)
        return;
    if (m_blockList.GetItemText(nMark, 0).CompareNoCase(SELF_BLOCK_NAME) == 0)
    {
        MessageBox("对不起,自选板块不能进行改名!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    m_blockList.EditLabel(nMark);
}

void CBlockManagerDlg::OnClearBlock()
{
    std::vector<int> items = SelectedItems(m_blockList);
    if ((INT_PTR)items.size() == 0)
        return;
    if (MessageBox("请确认是否清空 ？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Emptying a block uses the same BLOCK_CREATE command as making one, with no category given.
    // The rows of the block list stay, only the stock list is cleared.
    for (INT_PTR i = 0; i < (INT_PTR)items.size(); i++)
        GetDisplaySettings()->ModifyBlock(m_blockList.GetItemText(items[i], 0), BLOCK_CREATE, NULL, CString(), false);
    SetStockCountLine(GetSelectedBlock(), 0);
    m_stockList.DeleteAllItems();
}

void CBlockManagerDlg::OnDeleteBlock()
{
    std::vector<int> items = SelectedItems(m_blockList);
    if ((INT_PTR)items.size() == 0)
        return;
    if (MessageBox("请确认是否删除？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The watch list in the selection stops the command before any block
    // of it is deleted.
    for (INT_PTR i = 0; i < (INT_PTR)items.size(); i++)
    {
        if (m_blockList.GetItemText(items[i], 0).CompareNoCase(SELF_BLOCK_NAME) == 0)
        {
            MessageBox("对不起,自选板块不能删除!", "警告：", MB_OKCANCEL | MB_ICONWARNING);
            return;
        }
    }
    for (INT_PTR i = 0; i < (INT_PTR)items.size(); i++)
        GetDisplaySettings()->ModifyBlock(m_blockList.GetItemText(items[i], 0), BLOCK_DELETE, NULL, CString(), false);
    m_bFilling = true;
    // Rows are deleted from the bottom up, since each deletion shifts the rows below it. With rows
    // 1 and 3 selected, deleting 1 first would move the other to index 2. The names were already
    // read in the loop above, while the indices still held.
    for (INT_PTR i = (INT_PTR)items.size() - 1; i >= 0; i--)
        m_blockList.DeleteItem(items[i]);
    m_bFilling = false;
    SetEditLine(CString());
    m_stockList.DeleteAllItems();
    if (m_blockList.GetItemCount() > 0)
    {
        m_bFilling = true;
        SelectItem(m_blockList, 0);
        m_bFilling = false;
        ShowBlockStocks(CString());
    }
    UpdateControls();
    NotifyFrameBlocksChanged();
}

// Shared by the stock dialog and the keyboard wizard. Updates the block first and then the visible
// list, where a security already shown under the same name is selected and not added again. NULL
// elements are skipped in the list.
void CBlockManagerDlg::AddStocksToBlock(const CPtrArray& stocks)
{
    CString strBlock = GetSelectedBlock();
    if (strBlock.IsEmpty() || stocks.GetSize() == 0)
        return;
    GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_STOCKS, (void*)&stocks, CString(), false);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        StockEntry* pEntry = (StockEntry*)stocks[i];
        if (pEntry == NULL)
            continue;
        CString strName = pEntry->GetName();
        int nItem = -1;
        for (int n = 0; n < m_stockList.GetItemCount() && nItem < 0; n++)
        {
            if (m_stockList.GetItemText(n, 0) == strName)
                nItem = n;
        }
        if (nItem < 0)
        {
            nItem = m_stockList.InsertItem(m_stockList.GetItemCount(), strName, STOCK_IMAGE);
            // The row carries the StockEntry pointer because OnDeleteStocks reads it back to tell
            // which securities to remove.
            m_stockList.SetItemData(nItem, (DWORD_PTR)pEntry);
        }
        m_stockList.SetSelectionMark(nItem);
        m_stockList.SetHotItem(nItem);
        m_stockList.EnsureVisible(nItem, FALSE);
        SelectItem(m_stockList, nItem);
    }
    UpdateControls();
    SetStockCountLine(strBlock, m_stockList.GetItemCount());
}

void CBlockManagerDlg::OnAddStocks()
{
    CPtrArray chosen;
    CDlgSelectStock dialog(this);
    dialog.m_wMode = SELECTSTOCK_MODE_SEVERAL;
    dialog.m_pResultArray = &chosen;
    if (dialog.DoModal() != IDOK || chosen.GetSize() == 0)
        return;
    AddStocksToBlock(chosen);
}

void CBlockManagerDlg::OnDeleteStocks()
{
    std::vector<int> items = SelectedItems(m_stockList);
    if ((INT_PTR)items.size() == 0)
        return;
    CPtrArray removed;
    for (INT_PTR i = (INT_PTR)items.size() - 1; i >= 0; i--)
    {
        // The pointer must be fetched before its row is deleted. Going from the bottom up keeps
        // the remaining indices valid.
        removed.Add((void*)m_stockList.GetItemData(items[i]));
        m_stockList.DeleteItem(items[i]);
    }
    // Chooses the row to select next. With five rows and row 1 deleted, index 1 now holds the
    // former row 2; with row 4 deleted, index 4 is past the end and becomes 3. An emptied list
    // gives -1 and no selection.
    int nNext = items[(INT_PTR)items.size() - 1];
    if (nNext >= m_stockList.GetItemCount())
        nNext = m_stockList.GetItemCount() - 1;
    if (nNext >= 0)
        SelectItem(m_stockList, nNext);
    // Only the removed securities leave the file: keys that the stock
    // tables do not know (and the list does not show) stay.
    CString strBlock = GetSelectedBlock();
    if (!strBlock.IsEmpty())
        GetDisplaySettings()->UpdateBlockStocks(strBlock, &removed, false);
    UpdateControls();
    if (!strBlock.IsEmpty())
        SetStockCountLine(strBlock, m_stockList.GetItemCount());
}

// Stores the user's choice for the selected block. SetCurSel doesn't send this notice, so opening
// a block in ShowBlockStocks doesn't write its group back.
void CBlockManagerDlg::OnFieldGroupChanged()
{
    int nSel = m_fieldGroup.GetCurSel();
    CString strBlock = GetSelectedBlock();
    if (nSel < 0 || strBlock.IsEmpty())
        return;
    CString strGroup;
    m_fieldGroup.GetLBText(nSel, strGroup);
    if (!strGroup.IsEmpty())
        StoreProfileGroup(strBlock, strGroup);
}

void CBlockManagerDlg::OnBlockWizard()
{
    const int nCategory = m_categoryList.GetNextItem(-1, LVNI_SELECTED);
    const CString strCategory = nCategory >= 0 ? m_categoryList.GetItemText(nCategory, 0) : CString();
    // After OK everything is reloaded from the category list down, which also puts the selection
    // back on the first category.
    if (RunBlockWizard(this, strCategory, GetSelectedBlock()) == IDOK)
        FillCategoryList();
}

// ---------------------------------------------------------------------------
// Hidden commands

void CBlockManagerDlg::OnNewCategory()
{
    CDlgNewName dialog(this);
    dialog.m_nSkipChecks = 1;
    if (dialog.DoModal() != IDOK)
        return;
    CStringArray sections;
    // Section names of both definition files are checked, so a new category can't share its name
    // with a user or system one. The comparison ignores case.
    CPublicData::ReadSectionEntries(NULL, sections, BlockDefPath(BLOCKDEF_USER_FILE), BlockDefPath(BLOCKDEF_FILE));
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        if (sections[i].CompareNoCase(dialog.m_strName) == 0)
        {
            CString strMessage;
            strMessage.Format("新建分类\"%s\"已经存在。", (LPCSTR)dialog.m_strName);
            MessageBox(strMessage, "提示", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    // Only a row is added here and nothing is written to a file; FillCategoryList rebuilds the
    // list from m_systemCategories.
    m_categoryList.InsertItem(m_categoryList.GetItemCount(), dialog.m_strName, NEW_CATEGORY_IMAGE);
}

void CBlockManagerDlg::OnDeleteCategory()
{
    int nItem = m_categoryList.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0)
    {
        UpdateControls();
        return;
    }
    CString strName = m_categoryList.GetItemText(nItem, 0);
    // Fixed and system categories are refused, which leaves the user's section and rows added by
    // OnNewCategory. Only the former has a section in the user file to remove, as the test below
    // shows.
    if (strName.CompareNoCase(ALL_USER_CATEGORY) == 0 || strName.CompareNoCase(ALL_SYSTEM_CATEGORY) == 0 ||
        strName.CompareNoCase(COMMON_CATEGORY) == 0 || IsSystemCategory(strName))
    {
        CString strMessage;
        strMessage.Format("对不起，\"%s\"分类不能删除！", (LPCSTR)strName);
        MessageBox(strMessage, "提示：", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString strQuestion;
    strQuestion.Format("请确认是否删除 \"%s\" 分类？", (LPCSTR)strName);
    if (MessageBox(strQuestion, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_bFilling = true;
    m_categoryList.DeleteItem(nItem);
    m_blockList.DeleteAllItems();
    m_stockList.DeleteAllItems();
    m_bFilling = false;
    if (strName.CompareNoCase(USER_BLOCK_SECTION) == 0)
        CPublicData::WriteProfileString(USER_BLOCK_SECTION, NULL, NULL, BlockDefPath(BLOCKDEF_USER_FILE));
    // The names are read again and the lists rebuilt, so the selection moves to the first
    // category.
    m_systemCategories.RemoveAll();
    LoadSystemCategories();
    FillCategoryList();
    UpdateControls();
}

void CBlockManagerDlg::OnMoveTo()
{
    // The targets are kept in a member because the menu returns its choice as a command message,
    // handled in OnMoveCommand, where the id is turned back into an index of this array. The order
    // must not change in between.
    m_moveTargets.RemoveAll();
    CPublicData::ReadSectionEntries(NULL, m_moveTargets, BlockDefPath(BLOCKDEF_FILE), BlockDefPath(BLOCKDEF_USER_FILE));
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    int nCurrent = m_categoryList.GetNextItem(-1, LVNI_SELECTED);
    CString strCurrent = nCurrent >= 0 ? m_categoryList.GetItemText(nCurrent, 0) : CString();
    bool bAllCategory = strCurrent == ALL_USER_CATEGORY || strCurrent == ALL_SYSTEM_CATEGORY;
    menu.AppendMenu(MF_STRING | (bAllCategory ? MF_GRAYED : 0), MOVE_DELETE_COMMAND, "删除");
    menu.AppendMenu(MF_SEPARATOR);
    for (INT_PTR i = 0; i < m_moveTargets.GetSize(); i++)
    {
        UINT nFlags = MF_STRING;
        // Items 15, 30 and so on open a new column; item 0 is left out because the first column
        // needs no break.
        if (i > 0 && i % MOVE_MENU_COLUMN == 0)
            nFlags |= MF_MENUBARBREAK;
        // The category the blocks are already in is shown but can't be chosen.
        if (m_moveTargets[i].CompareNoCase(m_strCategory) == 0)
            nFlags |= MF_GRAYED;
        menu.AppendMenu(nFlags, MOVE_FIRST_TARGET + (UINT)i, m_moveTargets[i]);
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CBlockManagerDlg::OnMoveCommand(UINT nID)
{
    // The delete command takes the blocks out of the current category without joining another; it
    // doesn't use BLOCK_DELETE as OnDeleteBlock does. A target command does both steps.
    std::vector<int> items = SelectedItems(m_blockList);
    if (nID == MOVE_DELETE_COMMAND)
    {
        if (MessageBox("请确认是否移动到删除？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    else if (nID - MOVE_FIRST_TARGET >= (UINT)m_moveTargets.GetSize())
        return;
    for (INT_PTR i = 0; i < (INT_PTR)items.size(); i++)
    {
        CString strBlock = m_blockList.GetItemText(items[i], 0);
        GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_REMOVE_FROM_CATEGORY, NULL, m_strCategory, false);
        if (nID != MOVE_DELETE_COMMAND)
            GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_TO_CATEGORY, NULL,
                                              m_moveTargets[nID - MOVE_FIRST_TARGET], false);
    }
    m_bFilling = true;
    // The block names were read above while the indices were valid; the rows now go from the
    // bottom up, with notices suppressed.
    for (INT_PTR i = (INT_PTR)items.size() - 1; i >= 0; i--)
        m_blockList.DeleteItem(items[i]);
    m_bFilling = false;
    if (nID != MOVE_DELETE_COMMAND)
    {
        SetEditLine(CString());
        m_stockList.DeleteAllItems();
    }
    if (m_blockList.GetItemCount() > 0)
        SelectItem(m_blockList, 0);
}

void CBlockManagerDlg::OnFieldTitle()
{
    // The display-field chooser is not part of this program yet.
}

void CBlockManagerDlg::OnSaveOldFormat()
{
}

// ---------------------------------------------------------------------------
// Keys, OK and closing

BOOL CBlockManagerDlg::PreTranslateMessage(MSG* pMsg)
{
    // The focus is compared with the list windows themselves. While a label is edited the focus is
    // in the editor, a child of the list, so Delete removes a character there and not a block.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE)
    {
        HWND hFocus = ::GetFocus();
        if (hFocus == m_blockList.m_hWnd && m_blockList.GetNextItem(-1, LVNI_SELECTED) >= 0)
        {
            OnDeleteBlock();
            return TRUE;
        }
        if (hFocus == m_categoryList.m_hWnd && m_categoryList.GetNextItem(-1, LVNI_SELECTED) >= 0)
        {
            OnDeleteCategory();
            return TRUE;
        }
        if (hFocus == m_stockList.m_hWnd && m_stockList.GetNextItem(-1, LVNI_SELECTED) >= 0)
        {
            OnDeleteStocks();
            return TRUE;
        }
    }
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)
    {
        // The label editors of the block and category lists keep their keys.
        HWND hFocus = ::GetFocus();
        // A label editor is recognised by its parent window. Without this test, typing a new name
        // would open the keyboard wizard at the first key.
        HWND hOwner = hFocus != NULL ? ::GetParent(hFocus) : NULL;
        bool bLabelEditor = hOwner != NULL && (hOwner == m_blockList.m_hWnd || hOwner == m_categoryList.m_hWnd);
        if (!bLabelEditor && OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CBlockManagerDlg::OnOK()
{
    CString strBlock = GetSelectedBlock();
    if (!strBlock.IsEmpty())
    {
        LRESULT lAnswer = 0;
        // SendMessage returns after the parent has handled the choice, so the address of the local
        // string is valid during the call but not afterwards. A parent that wants to keep the name
        // must copy it.
        if (m_pNotifyParent != NULL && ::IsWindow(m_pNotifyParent->GetSafeHwnd()))
            lAnswer = m_pNotifyParent->SendMessage(g_nMsgCompileData, COMPILE_DATA_BLOCK_CHOICE, (LPARAM)&strBlock);
        // An answer of 1 means the parent has dealt with the choice itself. Any other answer, or
        // no parent window, leaves the adding to this dialog, and only in the add mode.
        if (!(m_nMode & BLOCKMGR_BIT_CHOOSER) && m_nMode == BLOCKMGR_MODE_ADD && lAnswer != 1)
            GetDisplaySettings()->ModifyBlock(strBlock, BLOCK_ADD_STOCK, NULL, CString(), false);
    }
    // Runs even when no block is selected, since the watch list may have been edited while the
    // dialog was open.
    CKqGridCtrl::RefreshSelfBlockSet();
    CPimBaseDialog::OnOK();
}

void CBlockManagerDlg::OnDestroy()
{
    m_systemCategories.RemoveAll();
    CPimBaseDialog::OnDestroy();
}
