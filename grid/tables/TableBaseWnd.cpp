// The report table window of a page view.
#include "grid/tables/TableBaseWnd.h"
#include "pages/KqDoc.h"

IMPLEMENT_DYNCREATE(CTableBaseWnd, CWnd)
IMPLEMENT_DYNCREATE(CTableBaseWndDetail, CTableBaseWnd)
IMPLEMENT_DYNCREATE(CTableBaseWndReportAnalysis, CTableBaseWnd)

BEGIN_MESSAGE_MAP(CTableBaseWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTableBaseWnd::CTableBaseWnd() : m_pOwnerView(NULL), m_nAnswers(0) {}

CTableBaseWnd::~CTableBaseWnd() {}

// The record is copied before the window is made because the window text is formatted from its
// lValue. The owner view is set only once the window exists. A null pRecord keeps the record
// already held.
BOOL CTableBaseWnd::CreateTable(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParentView, UINT nID)
{
    if (pParentView == NULL || pParentView->m_hWnd == NULL)
        return FALSE;
    if (pRecord != NULL)
        m_record.CopyFrom(pRecord);
    if (!Create(NULL, GetPlaceholderText(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParentView, nID))
        return FALSE;
    m_pOwnerView = pParentView;
    return TRUE;
}

// Works without a window too: the record is then just kept, and the text and repaint are skipped.
// The result is 1 in both cases, and the second parameter is not read.
int CTableBaseWnd::OpenReport(const StockInfoRecord* pRecord, int, int bRedraw)
{
    if (pRecord != NULL)
        m_record.CopyFrom(pRecord);
    if (m_hWnd != NULL)
    {
        SetWindowText(GetPlaceholderText());
        if (bRedraw)
            CWnd::Invalidate(TRUE);
    }
    return 1;
}

// Only counts the call; neither parameter is looked at and the result is the same -2 each time.
int CTableBaseWnd::OnCommData(WPARAM, LPARAM)
{
    m_nAnswers++;
    return -2;
}

CString CTableBaseWnd::GetTitle()
{
    return "报价表";
}

CString CTableBaseWnd::GetPlaceholderText() const
{
    CString str;
    str.Format("报价表 — 尚未实现 (%ld)", (long)m_record.lValue);
    return str;
}

void CTableBaseWnd::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        m_record.Serialize(ar, 1);
    else
        m_record.Serialize(ar, PageFileVersion);
}

BOOL CTableBaseWnd::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows the background is done. OnPaint fills the whole client area itself, so
    // erasing first would only flicker.
    return TRUE;
}

void CTableBaseWnd::OnPaint()
{
    // Has to be constructed even if nothing were drawn: it validates the update region, without
    // which WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(192, 192, 192));
    CString strText = GetPlaceholderText();
    dc.DrawText(strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
