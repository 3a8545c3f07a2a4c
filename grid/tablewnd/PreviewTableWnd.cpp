/*
 * Hosts one report table in a child window of its own class. The constructor registers the class,
 * and Create then makes the window, sizes the table to its client area and opens a fixed report in
 * it. The table object belongs to this window and is deleted when the window goes.
 */
#include "grid/tablewnd/PreviewTableWnd.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "base/StockInfoRecord.h"

namespace {

const long kPreviewReportKind = 130;
const DWORD kPreviewReportFlags = 0x8100;
const UINT kTableId = 101;

} // namespace

BEGIN_MESSAGE_MAP(CPreviewTableWnd, CWnd)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CPreviewTableWnd::CPreviewTableWnd() : m_pTable(NULL)
{
    HINSTANCE hInstance = AfxGetInstanceHandle();
    WNDCLASSA wc;
    if (::GetClassInfoA(hInstance, ClassName(), &wc))
        return;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = ClassName();
    if (!AfxRegisterClass(&wc))
        AfxThrowResourceException();
}

CPreviewTableWnd::~CPreviewTableWnd()
{
    // Destroying the window runs OnNcDestroy, which deletes the table and clears the pointer, so
    // the delete below then gets null.
    if (m_hWnd != NULL)
        DestroyWindow();
    delete m_pTable;
}

BOOL CPreviewTableWnd::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle)
{
    if (!CWnd::Create(ClassName(), "", dwStyle, rect, pParent, nID))
        return FALSE;
    m_pTable = new CTableBaseWnd;
    CRect rc;
    GetClientRect(&rc);
    StockInfoRecord param;
    param.lValue = kPreviewReportKind;
    param.lKindWord = (long)kPreviewReportFlags;
    m_pTable->Create(&param, rc, this, kTableId);
    m_pTable->SetOwnerView(this);
    // The table opens its report; the preview shows whatever it gives.
    m_pTable->OpenReport(&param, 0, 1);
    return TRUE;
}

void CPreviewTableWnd::OnNcDestroy()
{
    // The table's window went with this one; its object goes now.
    delete m_pTable;
    // Cleared because the destructor deletes the same pointer again.
    m_pTable = NULL;
    CWnd::OnNcDestroy();
}
