// The big-order window.
#include "grid/rightpanel/DlgMassData.h"
#include "grid/rightpanel/GridMassData.h"
#include "grid/rightpanel/MassLevels.h"
#include "grid/StockViewHost.h"
#include "base/RegisteredMessages.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Runs the single modeless big-order window, with its own grid and two edits for the level range.
// ShowMassData creates or reuses the window, and OnInitDialog makes the grid, asks for data and
// shows the levels. OnApply checks the edits before it changes, saves and requests anything.
// PreTranslateMessage steers keys to the grid, which reports Enter back through OnGridKey to show
// the chosen stock on the active page. Closing destroys the window instead of hiding it.
IMPLEMENT_DYNAMIC(CDlgMassData, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgMassData, CPimBaseDialog)
    ON_BN_CLICKED(IDC_MASS_APPLY, OnApply)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_nMsgParentMsg, OnGridKey)
END_MESSAGE_MAP()

namespace {

const DWORD kGridStyle = 0x50810000;   // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP
const int kMargin = 8;
const int kGapAboveEdits = 24;

// Returns a reference to the static pointer itself, so that its address can be handed to the
// window and the pointer cleared through it.
CDlgMassData*& Instance()
{
    static CDlgMassData* s_pInstance = NULL;
    return s_pInstance;
}

} // namespace

CDlgMassData::CDlgMassData(CWnd* pParent) : CPimBaseDialog(IDD_MASS_DATA, pParent), m_pGrid(NULL) {}

CDlgMassData::~CDlgMassData()
{
    // The grid is created with m_bAutoDelete off, so the dialog has to delete it; a null pointer
    // is fine here.
    delete m_pGrid;
}

CDlgMassData* CDlgMassData::GetInstance()
{
    return Instance();
}

CDlgMassData* CDlgMassData::ShowMassData(CWnd* pParent)
{
    CDlgMassData*& pInstance = Instance();
    if (pInstance == NULL)
    {
        pInstance = new CDlgMassData(pParent);
        // This comes before Create, so that a window lost during creation can already reset the
        // pointer; the failure branch tests for null for that reason.
        pInstance->SetOwnerRef(&pInstance);
        if (!pInstance->Create(IDD_MASS_DATA, pParent) || pInstance->m_hWnd == NULL)
        {
            // A window that never came does not delete itself.
            if (pInstance != NULL)
                delete pInstance;
            // A null pointer lets the next call try again from the start.
            pInstance = NULL;
            return NULL;
        }
    }
    pInstance->ShowWindow(SW_SHOW);
    return pInstance;
}

CRect CDlgMassData::GridRect()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rect(rcClient.left + kMargin, rcClient.top + kMargin, rcClient.right - kMargin,
               rcClient.bottom - kMargin);
    if (CWnd* pBegin = GetDlgItem(IDC_MASS_BEGIN))
    {
        CRect rcEdit;
        pBegin->GetWindowRect(&rcEdit);
        ScreenToClient(&rcEdit);
        // The grid's bottom follows the begin edit, whose rectangle is converted from screen to
        // client coordinates first.
        rect.bottom = rcEdit.top - kGapAboveEdits;
    }
    // In a very low window the edit can lie above the grid's top; the height then becomes 0
    // instead of negative.
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    return rect;
}

BOOL CDlgMassData::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_pGrid = new CGridMassData;
    m_pGrid->m_bAutoDelete = 0;
    if (m_pGrid->Create(GridRect(), this, IDC_MASS_GRID, kGridStyle) == 0)
    {
        delete m_pGrid;
        m_pGrid = NULL;
        return TRUE;
    }
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    info.nRows = 1;
    info.nColumns = 1;
    info.nFixedRows = 1;
    info.nUnused1 = 1;
    info.nUnused2 = 0;
    m_pGrid->InitGrid(&info);
    m_pGrid->RequestData(0, 0, 2, 0);
    ShowLevels();
    m_pGrid->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it from the
    // grid to the first control.
    return FALSE;
}

void CDlgMassData::ShowLevels()
{
    if (m_pGrid == NULL)
        return;
    SetDlgItemInt(IDC_MASS_BEGIN, (UINT)m_pGrid->GetLevels().nBegin, FALSE);
    SetDlgItemInt(IDC_MASS_END, (UINT)m_pGrid->GetLevels().nEnd, FALSE);
}

void CDlgMassData::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // Size messages can arrive before OnInitDialog has made the grid.
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
    {
        const CRect rect = GridRect();
        m_pGrid->MoveWindow(&rect, TRUE);
    }
}

void CDlgMassData::OnApply()
{
    if (m_pGrid == NULL)
        return;
    BOOL bBegin = FALSE, bEnd = FALSE;
    // The signed read lets a negative number through to CheckMassLevels. The flag turns FALSE for
    // empty text or text that is not a number.
    const long lBegin = (long)(int)GetDlgItemInt(IDC_MASS_BEGIN, &bBegin, TRUE);
    const long lEnd = (long)(int)GetDlgItemInt(IDC_MASS_END, &bEnd, TRUE);
    const MassLevels& current = m_pGrid->GetLevels();
    // Unchanged levels end here, with no profile write and no new request.
    if (bBegin && bEnd && lBegin == current.nBegin && lEnd == current.nEnd)
        return;
    // Text that can't be read as numbers gets the range error without a check of the values.
    LPCSTR lpszError = bBegin && bEnd ? CheckMassLevels(lBegin, lEnd) : g_szMassRangeError;
    if (lpszError != NULL)
    {
        MessageBox(lpszError, "错误", MB_OK | MB_ICONERROR);
        // The refused input is replaced by the levels the grid still uses.
        ShowLevels();
        return;
    }
    MassLevels levels;
    // The cast to short relies on the check above having refused values that do not fit.
    levels.nBegin = (short)lBegin;
    levels.nEnd = (short)lEnd;
    m_pGrid->SetLevels(levels);
    WriteMassLevels(levels);
    m_pGrid->RequestData(0, 0, 2, 0);
    m_pGrid->Invalidate(FALSE);
}

BOOL CDlgMassData::PreTranslateMessage(MSG* pMsg)
{
    // Keys for anything but the level edits go to the table, which takes
    // the focus (Enter there is the table's, not the dialog's default).
    if (pMsg->message == WM_KEYDOWN && m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
    {
        CWnd* pBegin = GetDlgItem(IDC_MASS_BEGIN);
        CWnd* pEnd = GetDlgItem(IDC_MASS_END);
        const bool bEdit = (pBegin != NULL && pMsg->hwnd == pBegin->m_hWnd) || (pEnd != NULL && pMsg->hwnd == pEnd->m_hWnd);
        // Escape and Tab keep their dialog meaning wherever the focus is, and the edits keep all
        // their keys.
        if (!bEdit && pMsg->wParam != VK_ESCAPE && pMsg->wParam != VK_TAB)
        {
            if (pMsg->hwnd != m_pGrid->m_hWnd)
                m_pGrid->SetFocus();
            m_pGrid->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            // TRUE marks the key as handled, so it is not dispatched a second time.
            return TRUE;
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgMassData::OnGridKey(WPARAM wParam, LPARAM lParam)
{
    const MSG* pRecord = (const MSG*)lParam;
    // Only Enter from this dialog's own grid is taken; anything else gets 0.
    if (m_pGrid == NULL || wParam != (WPARAM)m_pGrid || pRecord == NULL || pRecord->wParam != VK_RETURN)
        return 0;
    // The row's security on the active page view.
    StockEntry* pStock = m_pGrid->CKqGridTable::GetCurStock();
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CView* pView = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActiveCutPage() : NULL;
    // A missing frame or page, or a view of another kind, ends as a null host. Nothing is shown
    // then, but Enter still counts as handled.
    StockViewHost* pHost = dynamic_cast<StockViewHost*>(pView);
    if (pStock != NULL && pHost != NULL)
        pHost->ShowStock(pStock);
    return 1;
}

void CDlgMassData::OnOK()
{
    // The base version would call EndDialog, which only hides a modeless dialog; DestroyWindow
    // really ends it.
    DestroyWindow();
}

void CDlgMassData::OnCancel()
{
    // Escape arrives here too and ends the window the same way.
    DestroyWindow();
}
