/*
 * Runs the two-page block wizard: choose or name a block, then edit its securities, then save. The
 * pages are child dialogs that exist for the whole run and are shown or hidden by index, with
 * m_pages and m_captions kept in step. Next carries the cleaned block name from the first page to
 * the second and loads its securities there; OK gathers both pages' results and passes them to
 * ModifyBlock. Nothing is saved before OK.
 */
#include "features/blocks/QAJBlockWIZDlg.h"
#include "features/blocks/BlocksRes.h"
#include "features/blocks/DlgNewName.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"

IMPLEMENT_DYNAMIC(QAJBlockWIZDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(QAJBlockWIZDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BW_BACK, OnBack)
    ON_BN_CLICKED(IDC_BW_NEXT, OnNext)
END_MESSAGE_MAP()

namespace {

const int PAGE_MARGIN = 10;
const char STOCKS_PAGE_SUFFIX[] = "维护";

} // namespace

// Null names count as empty. The caller's string is written on IDOK alone, so a cancelled run
// leaves it untouched.
INT_PTR RunBlockWizard(CWnd* pParent, LPCSTR lpszCategory, LPCSTR lpszBlock, CString* pstrBlock)
{
    QAJBlockWIZDlg dialog(pParent);
    dialog.m_strCategory = lpszCategory != NULL ? lpszCategory : "";
    dialog.m_strBlockName = lpszBlock != NULL ? lpszBlock : "";
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK && pstrBlock != NULL)
        *pstrBlock = dialog.m_strBlockName;
    return nResult;
}

QAJBlockWIZDlg::QAJBlockWIZDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_WIZARD, pParent), m_nMargin(PAGE_MARGIN), m_nPage(0), m_nLastPage(0),
      m_bChosenFilled(false)
{
}

BOOL QAJBlockWIZDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_pageBlock.Create(IDD_BLOCK_WIZARD_BLOCK, this);
    // The presets go in after Create and before FillCategoryList, which searches for them and,
    // through its selection notices, overwrites them with what was selected.
    m_pageBlock.m_strBlockName = m_strBlockName;
    m_pageBlock.m_strCategory = m_strCategory;
    m_pageBlock.FillCategoryList();
    AddPage(&m_pageBlock, "选择板块");
    m_pageStocks.Create(IDD_BLOCK_WIZARD_STOCKS, this);
    AddPage(&m_pageStocks, "选择股票");
    // Must be set before ShowPage, whose button update compares against it.
    m_nLastPage = (int)m_pages.GetSize() - 1;
    ShowPage(0);
    return TRUE;
}

// Places the page one margin from the top and sides and leaves four margins below it for the
// buttons: a 400 by 300 client area gives a page of 380 by 250 at (10, 10), with 40 left
// underneath.
void QAJBlockWIZDlg::AddPage(CWnd* pPage, LPCSTR lpszCaption)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Under the buttons in the Z order, should a small font make them meet.
    pPage->SetWindowPos(&CWnd::wndBottom, m_nMargin, m_nMargin, rcClient.Width() - 2 * m_nMargin,
                        rcClient.Height() - 5 * m_nMargin, SWP_NOACTIVATE);
    pPage->ShowWindow(m_pages.GetSize() == 0 ? SW_SHOW : SW_HIDE);
    m_pages.Add(pPage);
    m_captions.Add(lpszCaption);
}

// An index outside the pages is ignored, so OnBack on page 0 asks for -1 and nothing changes.
void QAJBlockWIZDlg::ShowPage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return;
    for (INT_PTR i = 0; i < m_pages.GetSize(); i++)
        ((CWnd*)m_pages[i])->ShowWindow(i == nPage ? SW_SHOW : SW_HIDE);
    m_nPage = nPage;
    UpdateButtons();
}

void QAJBlockWIZDlg::UpdateButtons()
{
    GetDlgItem(IDC_BW_BACK)->EnableWindow(m_nPage != 0);
    GetDlgItem(IDC_BW_NEXT)->EnableWindow(m_nPage != m_nLastPage);
    GetDlgItem(IDOK)->EnableWindow(m_nPage == m_nLastPage);
    SetWindowText(m_captions[m_nPage]);
}

void QAJBlockWIZDlg::OnBack()
{
    ShowPage(m_nPage - 1);
}

void QAJBlockWIZDlg::OnNext()
{
    if (m_nPage != 0)
        return;
    // Fetches a name typed after "新建板块", which is not yet in the member.
    m_pageBlock.UpdateData(TRUE);
    if (m_pageBlock.m_strBlockName.IsEmpty())
    {
        MessageBox("请输入或选择维护的板块", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The name becomes Block\<name>.blk: a name that can name no file there
    // is refused.
    const CString strClean = CleanBlockName(m_pageBlock.m_strBlockName);
    if (strClean.IsEmpty())
    {
        MessageBox(BLOCK_NAME_REFUSED_TEXT, "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    m_pageBlock.m_strBlockName = strClean;
    // The chosen list is reloaded for a different name, so going back and forward with the same
    // block keeps the edits. The flag covers the first pass, when the name may already equal the
    // caller's preset though nothing was loaded.
    if (!m_bChosenFilled || strClean != m_strBlockName)
    {
        m_pageStocks.FillChosenFromBlock(strClean);
        m_bChosenFilled = true;
    }
    m_strBlockName = strClean;
    // Set before ShowPage, which puts it in the title bar.
    m_captions[1] = m_strBlockName + STOCKS_PAGE_SUFFIX;
    ShowPage(1);
}

void QAJBlockWIZDlg::OnOK()
{
    // An OK that arrives on an earlier page is ignored and the dialog stays open.
    if (m_nPage != m_nLastPage)
        return;
    m_pageBlock.UpdateData(TRUE);
    // The edit still holds the text as typed, so it is cleaned again here; if nothing remains, the
    // name accepted by OnNext is kept.
    const CString strClean = CleanBlockName(m_pageBlock.m_strBlockName);
    if (!strClean.IsEmpty())
        m_strBlockName = strClean;
    m_strCategory = m_pageBlock.m_strCategory;
    CPtrArray stocks;
    m_pageStocks.GetChosenStocks(stocks);
    // Blocks are modified when there is both a name and at least one security; the dialog closes
    // with IDOK either way.
    if (stocks.GetSize() > 0 && !m_strBlockName.IsEmpty())
    {
        // User blocks and the category of all blocks share one setting; a block from any other
        // category passes true as the last argument.
        const bool bUserFile = m_strCategory == USER_BLOCK_SECTION || m_strCategory == WIZARD_ALL_BLOCKS_CATEGORY;
        CPublicData* pData = GetDisplaySettings();
        if (m_pageBlock.m_nNewBlock)
        {
            // "全部板块" is no section of a definition file: a block made
            // there is entered among the user's own.
            const CString strSection =
                m_strCategory == WIZARD_ALL_BLOCKS_CATEGORY ? CString(USER_BLOCK_SECTION) : m_strCategory;
            pData->ModifyBlock(m_strBlockName, BLOCK_ADD_TO_CATEGORY, NULL, strSection, !bUserFile);
        }
        // Made for new and existing blocks alike, and ahead of the call that adds the securities
        // in list order.
        pData->ModifyBlock(m_strBlockName, BLOCK_CREATE, NULL, CString(), !bUserFile);
        pData->ModifyBlock(m_strBlockName, BLOCK_ADD_STOCKS, &stocks, CString(), !bUserFile);
    }
    CPimBaseDialog::OnOK();
}
