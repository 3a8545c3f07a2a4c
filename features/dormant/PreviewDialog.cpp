/*
 * Fills the dialog's client area with a preview table window, created once the dialog's own window
 * exists.
 */
#include "features/dormant/PreviewDialog.h"
#include "grid/tablewnd/PreviewTableWnd.h"

IMPLEMENT_DYNAMIC(CPreviewDialog, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CPreviewDialog, CPimBaseDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewDialog::CPreviewDialog(CWnd* pParent) : CPimBaseDialog(IDD_SETTINGS_PREVIEW, pParent), m_pTable(NULL)
{
}

CPreviewDialog::~CPreviewDialog()
{
    // The table window may already have gone with its parent, so only a living one is destroyed;
    // the object is deleted in either case.
    if (m_pTable != NULL && ::IsWindow(m_pTable->GetSafeHwnd()))
        m_pTable->DestroyWindow();
    delete m_pTable;
}

BOOL CPreviewDialog::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    RECT rect;
    GetClientRect(&rect);
    m_pTable = new CPreviewTableWnd;
    m_pTable->Create(rect, this, PREVIEW_TABLE_ID, PREVIEW_TABLE_STYLE);
    return TRUE;
}

void CPreviewDialog::OnPaint()
{
    CPaintDC dc(this);
}
