/*
 * Lets the user pick one block category from a list and leaves the chosen text in m_strCategory.
 * OnInitDialog fills the list with the entry for all blocks, followed by the sections of both
 * block definition files, and OnOK copies the selected row's text before closing. A double-click
 * arrives through OnListNotify and takes the same path as the OK button.
 */
#include "features/blocks/BlockSubTypeSelect.h"
#include "features/blocks/BlocksRes.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"

IMPLEMENT_DYNAMIC(CBlockSubTypeSelect, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockSubTypeSelect, CPimBaseDialog)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
END_MESSAGE_MAP()

namespace {
const int CATEGORY_IMAGE = 31;
const int CATEGORY_LIST_KIND = 16;
} // namespace

CBlockSubTypeSelect::CBlockSubTypeSelect(CWnd* pParent, LPCSTR lpszCaption)
    : CPimBaseDialog(IDD_BLOCK_SUBTYPE, pParent), m_strCaption(lpszCaption != NULL ? lpszCaption : "")
{
}

void CBlockSubTypeSelect::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ST_LIST, m_list);
}

BOOL CBlockSubTypeSelect::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    m_list.SetListType(CATEGORY_LIST_KIND);
    m_list.InsertItem(0, ALL_BLOCK_STOCKS_TEXT, CATEGORY_IMAGE);
    CString strFolder = GetBlockFolder();
    CStringArray arrSections;
    CPublicData::ReadSectionEntries(NULL, arrSections, strFolder + BLOCKDEF_FILE, strFolder + BLOCKDEF_USER_FILE);
    // The fixed entry holds row 0, so two sections become rows 1 and 2.
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        m_list.InsertItem(m_list.GetItemCount(), arrSections[i], CATEGORY_IMAGE);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

void CBlockSubTypeSelect::OnOK()
{
    // With no row selected the dialog stays open and m_strCategory keeps its value.
    int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0)
        return;
    m_strCategory = m_list.GetItemText(nItem, 0);
    CPimBaseDialog::OnOK();
}

LRESULT CBlockSubTypeSelect::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    if (wParam == WM_LBUTTONDBLCLK && lParam != 0)
        OnOK();
    return 0;
}
