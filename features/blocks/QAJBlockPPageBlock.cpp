/*
 * Lets the user settle on one block, either by picking a category and then a block in it or by
 * typing a new name. The selections drive each other through list notices: selecting a category
 * row brings a notice that refills the block list, and the row selected there brings a second
 * notice that sets the name. The category and block name members are therefore both the preset to
 * look for and the result. The block files are read once at start, before the owner calls
 * FillCategoryList, because the category of all blocks is served from that cached array.
 */
#include "features/blocks/QAJBlockPPageBlock.h"
#include "features/blocks/BlocksRes.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"

IMPLEMENT_DYNAMIC(QAJBlockPPageBlock, CPimBaseDialog)

BEGIN_MESSAGE_MAP(QAJBlockPPageBlock, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BW_NEW_BLOCK, OnNewBlock)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
END_MESSAGE_MAP()

namespace {

// The kind a list is given through SetListType is the value by which OnListNotify tells the two
// lists apart.
const BYTE KIND_BLOCKS = 8;
const BYTE KIND_CATEGORIES = 16;
const int BLOCK_IMAGE = 9;
const char NEW_BLOCK_TEXT[] = "新建板块";

// Selects, focuses and scrolls to the row. The selection mark is set separately because
// SetItemState does not move it, and FillBlockList reads the mark when it is called without a
// category.
void SelectListItem(CListCtrl& list, int nItem)
{
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(nItem);
    list.EnsureVisible(nItem, FALSE);
}

} // namespace

QAJBlockPPageBlock::QAJBlockPPageBlock() : CPimBaseDialog(IDD_BLOCK_WIZARD_BLOCK, NULL), m_nNewBlock(0)
{
}

void QAJBlockPPageBlock::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BW_CATEGORIES, m_categoryList);
    DDX_Control(pDX, IDC_BW_BLOCKS, m_blockList);
    DDX_Text(pDX, IDC_BW_NAME, m_strBlockName);
}

BOOL QAJBlockPPageBlock::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_categoryList.SetListType(KIND_CATEGORIES);
    // Set while the list is still empty, since the sort style orders items as they are inserted.
    m_blockList.ModifyStyle(0, LVS_SORTASCENDING | LVS_EDITLABELS);
    m_blockList.SetListType(KIND_BLOCKS);
    ReadBlockFiles();
    return TRUE;
}

// Collects file titles without the extension; the array is emptied first, so a repeated call does
// not double the entries. A folder without matching files leaves it empty.
void QAJBlockPPageBlock::ReadBlockFiles()
{
    m_blockFiles.RemoveAll();
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(GetBlockFolder() + "*.blk", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString strTitle = found.cFileName;
        // Cuts at the last dot, so "a.b.blk" gives "a.b".
        const int nDot = strTitle.ReverseFind('.');
        if (nDot >= 0)
            strTitle = strTitle.Left(nDot);
        if (strTitle.CompareNoCase(SELF_BLOCK_NAME) != 0)
            m_blockFiles.Add(strTitle);
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
}

void QAJBlockPPageBlock::FillCategoryList()
{
    m_categoryList.DeleteAllItems();
    m_categoryList.InsertItem(0, USER_BLOCK_SECTION, BLOCK_IMAGE);
    m_categoryList.InsertItem(1, WIZARD_ALL_BLOCKS_CATEGORY, BLOCK_IMAGE);
    CStringArray sections;
    CPublicData::ReadSectionEntries(NULL, sections, GetBlockFolder() + BLOCKDEF_FILE);
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        // The two fixed rows are already in the list, so sections of the same name are passed
        // over.
        if (sections[i] != USER_BLOCK_SECTION && sections[i] != WIZARD_ALL_BLOCKS_CATEGORY)
            m_categoryList.InsertItem(m_categoryList.GetItemCount(), sections[i]);
    }
    // Row 0 stays the choice when m_strCategory matches no row.
    int nSelect = 0;
    for (int i = 0; i < m_categoryList.GetItemCount(); i++)
    {
        if (m_categoryList.GetItemText(i, 0) == m_strCategory)
            nSelect = i;
    }
    // Reported like a click: the notice fills the block list.
    SelectListItem(m_categoryList, nSelect);
}

void QAJBlockPPageBlock::FillBlockList(CString strCategory)
{
    if (strCategory.IsEmpty())
    {
        // The mark is -1 when no row was ever selected; the category then stays empty and the
        // block list ends up empty.
        const int nMark = m_categoryList.GetSelectionMark();
        if (nMark >= 0)
            strCategory = m_categoryList.GetItemText(nMark, 0);
    }
    m_blockList.DeleteAllItems();
    CStringArray keys;
    if (strCategory == USER_BLOCK_SECTION)
    {
        m_blockList.InsertItem(m_blockList.GetItemCount(), SELF_BLOCK_NAME, BLOCK_IMAGE);
        CPublicData::ReadSectionEntries(USER_BLOCK_SECTION, keys, GetBlockFolder() + BLOCKDEF_USER_FILE);
        for (INT_PTR i = 0; i < keys.GetSize(); i++)
        {
            // The watch list was inserted above whether or not the file names it, so its key is
            // skipped here.
            if (!keys[i].IsEmpty() && keys[i] != SELF_BLOCK_NAME)
                m_blockList.InsertItem(m_blockList.GetItemCount(), keys[i], BLOCK_IMAGE);
        }
    }
    else if (strCategory == WIZARD_ALL_BLOCKS_CATEGORY)
    {
        for (INT_PTR i = 0; i < m_blockFiles.GetSize(); i++)
            m_blockList.InsertItem(m_blockList.GetItemCount(), m_blockFiles[i], BLOCK_IMAGE);
    }
    else if (!strCategory.IsEmpty())
    {
        CPublicData::ReadSectionEntries(strCategory, keys, GetBlockFolder() + BLOCKDEF_FILE);
        for (INT_PTR i = 0; i < keys.GetSize(); i++)
        {
            if (!keys[i].IsEmpty())
                m_blockList.InsertItem(m_blockList.GetItemCount(), keys[i], BLOCK_IMAGE);
        }
    }
    // Without a row there is no selection to make, and this method leaves m_strBlockName as it
    // was.
    if (m_blockList.GetItemCount() == 0)
        return;
    // Looked up by text because the sorted list may have placed a row elsewhere than at the index
    // given to InsertItem.
    int nSelect = 0;
    for (int i = 0; i < m_blockList.GetItemCount(); i++)
    {
        if (m_blockList.GetItemText(i, 0) == m_strBlockName)
            nSelect = i;
    }
    SelectListItem(m_blockList, nSelect);
}

LRESULT QAJBlockPPageBlock::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    if (wParam == KIND_CATEGORIES)
    {
        const CString strText = *(const CString*)lParam;
        if (strText.IsEmpty())
            return 0;
        // Picking an existing entry ends the typing of a new name.
        GetDlgItem(IDC_BW_NAME)->EnableWindow(FALSE);
        m_strCategory = strText;
        FillBlockList(m_strCategory);
    }
    else if (LOWORD(wParam) == KIND_BLOCKS)
    {
        const CString strText = *(const CString*)lParam;
        if (strText.IsEmpty())
            return 0;
        GetDlgItem(IDC_BW_NAME)->EnableWindow(FALSE);
        m_strBlockName = strText;
        m_nNewBlock = 0;
        SetDlgItemText(IDC_BW_NAME, m_strBlockName);
    }
    return 0;
}

// Starts a new name: the member is emptied while the edit shows the placeholder, and the typed
// text reaches m_strBlockName when the wizard calls UpdateData(TRUE).
void QAJBlockPPageBlock::OnNewBlock()
{
    CWnd* pEdit = GetDlgItem(IDC_BW_NAME);
    pEdit->EnableWindow(TRUE);
    pEdit->SetWindowText(NEW_BLOCK_TEXT);
    m_strBlockName.Empty();
    m_nNewBlock = 1;
    // The whole placeholder is selected, so the first key typed replaces it.
    pEdit->SetFocus();
    ((CEdit*)pEdit)->SetSel(0, -1);
}
