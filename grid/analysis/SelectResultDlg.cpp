#include "grid/analysis/SelectResultDlg.h"
#include "grid/analysis/GridSelectStockResult.h"
#include "grid/analysis/SelectResultDlgRes.h"
#include "grid/KqGridTable.h"
#include "pages/AnalysisFrameRoad.h"
#include <stdlib.h>

namespace {

// The grid's own Enter: a double click with these key flags opens the
// stock of the current row (a plain double click at 0, 0 would land on the
// heading row and open nothing).
const WPARAM kGridKeyFlags = 13;

} // namespace

BEGIN_MESSAGE_MAP(CSelectResultDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_SR_ADD_TO_BLOCK, OnAddToBlock)
END_MESSAGE_MAP()

CSelectResultDlg::CSelectResultDlg(CWnd* pParent, CSelectResultDlg** ppOwnerVariable)
    : CPimBaseDialog(IDD_SELECT_RESULT, pParent), m_ppOwnerVariable(ppOwnerVariable), m_pGrid(NULL)
{
    if (m_ppOwnerVariable != NULL)
    {
        // Modeless and self-deleting while the owner holds it.
        *m_ppOwnerVariable = this;
        SetOwnerRef(m_ppOwnerVariable);
    }
    Create(IDD_SELECT_RESULT, pParent);
}

void CSelectResultDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_SR_NOTE, m_note);
}

BOOL CSelectResultDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_pGrid = new CGridSelectStockResult;
    CRect rc;
    GetClientRect(&rc);
    m_pGrid->Create(rc, this, IDC_SR_GRID, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    GridInitInfo info;
    info.dwFlags = 0x10000;
    m_pGrid->InitGrid(&info);
    LayOut();
    return TRUE;
}

void CSelectResultDlg::LayOut()
{
    CWnd* pClose = GetDlgItem(IDCANCEL);
    CWnd* pAdd = GetDlgItem(IDC_SR_ADD_TO_BLOCK);
    if (pClose == NULL || pAdd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int s = rc.bottom - 30;
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
        m_pGrid->MoveWindow(rc.left, rc.top, rc.Width(), s - rc.top);
    pClose->MoveWindow(rc.right - 50, s + 5, 45, 20);
    pAdd->MoveWindow(rc.right - 155, s + 5, 100, 20);
    if (CWnd* pNote = GetDlgItem(IDC_SR_NOTE))
        pNote->MoveWindow(5, s + 5, rc.right - 165, 20);
}

void CSelectResultDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    if (abs(cx) + abs(cy) > 0)
        LayOut();
}

BOOL CSelectResultDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
    {
        if (pMsg->wParam == VK_RETURN)
        {
            m_pGrid->SendMessage(WM_LBUTTONDBLCLK, kGridKeyFlags, 0);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE)
        {
            // The result grid keeps its order; the dialog stays open.
            m_pGrid->ClearSort();
            return TRUE;
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CSelectResultDlg::OnAddToBlock()
{
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL && g_analysisFrameHooks.pfnShowBlockManager != NULL)
        g_analysisFrameHooks.pfnShowBlockManager(m_pGrid);
}

void CSelectResultDlg::OnOK()
{
}

void CSelectResultDlg::OnCancel()
{
    if (m_pGrid != NULL)
    {
        if (m_pGrid->m_hWnd != NULL)
            m_pGrid->DestroyWindow();
        delete m_pGrid;
        m_pGrid = NULL;
    }
    // While the owner holds it the window goes, and with its last message
    // the object, which clears the owner's variable (so the owner never
    // holds a dialog that is closing and the object is not lost).
    if (IsModelessSelfDeleting())
    {
        DestroyWindow();
        return;
    }
    CPimBaseDialog::OnCancel();
}
