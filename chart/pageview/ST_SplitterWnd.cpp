// The splitter of a split page view.
#include "chart/pageview/ST_SplitterWnd.h"

ST_SplitterWnd::ST_SplitterWnd(int nKind, int bColumns)
    : m_fRatio(0.5f), m_nKind(nKind), m_bColumns(bColumns != 0), m_nStyle(0), m_crColour(RGB(128, 128, 128))
{
}

ST_SplitterWnd::~ST_SplitterWnd() {}

void ST_SplitterWnd::SetSplitterStyle(int nStyle, COLORREF crColour)
{
    m_nStyle = nStyle;
    m_crColour = crColour;
}

DWORD ST_SplitterWnd::GetRowEntry(int nRow) const
{
    int nCur = 0, nMin = 0;
    GetRowInfo(nRow, nCur, nMin);
    return PackEntry(nCur, nMin);
}

DWORD ST_SplitterWnd::GetColumnEntry(int nCol) const
{
    int nCur = 0, nMin = 0;
    GetColumnInfo(nCol, nCur, nMin);
    return PackEntry(nCur, nMin);
}

void ST_SplitterWnd::SetRowEntry(int nRow, DWORD dwEntry)
{
    if (nRow >= 0 && nRow < GetRowCount())
        SetRowInfo(nRow, (int)LOWORD(dwEntry), (int)HIWORD(dwEntry));
}

void ST_SplitterWnd::SetColumnEntry(int nCol, DWORD dwEntry)
{
    if (nCol >= 0 && nCol < GetColumnCount())
        SetColumnInfo(nCol, (int)LOWORD(dwEntry), (int)HIWORD(dwEntry));
}

void ST_SplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (pDC == NULL || m_nStyle == 0)
    {
        CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
        return;
    }
    pDC->FillSolidRect(&rect, m_crColour);
}
