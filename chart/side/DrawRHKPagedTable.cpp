/*
 * Keeps the entry texts of all pages in m_pages and copies one page at a time into the visible
 * cells. A derived class sets m_nEntriesPerPage and m_nRowsPerPage, then calls ClearPages,
 * SetPageCapacity, PutEntry for its texts and at last ShowPage, which makes them visible. HitPaged
 * turns pages through ShowPage, and Draw derives the state of the arrows from the same
 * m_nCurrentPage and m_nPageCount.
 */
#include "chart/side/DrawRHKPagedTable.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"
#include <algorithm>

namespace {
enum
{
    COLOR_TITLE_BACK = 118,     // "港股相关证券标题背景"
    COLOR_TITLE_TEXT = 119,     // "港股相关证券标题前景"
    COLOR_ARROW_ON = 120,       // "可翻页箭头色"
    COLOR_ARROW_OFF = 121,      // "不可翻页箭头色"
};
} // namespace

CDrawRHKPagedTable::CDrawRHKPagedTable()
    : m_pTitleBack(NULL), m_pTitleText(NULL), m_nPageCount(0), m_nCurrentPage(0), m_nEntriesPerPage(0),
      m_nRowsPerPage(1)
{
}

void CDrawRHKPagedTable::SetPageCapacity(int n)
{
    // Until a derived class has set m_nEntriesPerPage it is 0, and the division below would fail.
    if (m_nEntriesPerPage <= 0 || n < 0)
        return;
    // Rounds up, so 13 entries at 12 a page give (13 + 11) / 12 = 2 pages. The result is added to
    // the count, so a fresh list needs ClearPages first or its pages pile up on the old ones.
    m_nPageCount += (n + m_nEntriesPerPage - 1) / m_nEntriesPerPage;
    m_pages.SetSize((INT_PTR)m_nEntriesPerPage * std::max(m_nPageCount, 1));
}

void CDrawRHKPagedTable::ClearPages()
{
    m_pages.RemoveAll();
    m_nPageCount = 0;
    m_nCurrentPage = 0;
}

void CDrawRHKPagedTable::PutEntry(int k, const CString& strText)
{
    if (k >= 0 && k < m_pages.GetSize())
        m_pages[k] = strText;
}

CString CDrawRHKPagedTable::GetEntry(int k) const
{
    return k >= 0 && k < m_pages.GetSize() ? m_pages[k] : CString();
}

void CDrawRHKPagedTable::ShowPage(int nPage)
{
    if (nPage == -1)
    {
        nPage = m_nCurrentPage;
        // The list may have shrunk since this page was shown, so a remembered page past the end
        // falls back to the first.
        if (nPage >= m_nPageCount)
            nPage = 0;
    }
    if (nPage < 0)
        nPage = 0;
    m_nCurrentPage = nPage;
    const int nColumns = GetColumnCount();
    const int nRows = m_nRowsPerPage;
    for (int c = 0; c < nColumns; c++)
        for (int r = 0; r < nRows; r++)
        {
            // Column by column: entry k of the page sits in column k / rows.
            const int k = nPage * m_nEntriesPerPage + c * nRows + r;
            // With 3 rows and 12 entries a page, page 1, column 2, r = 1 reads entry 12 + 6 + 1 =
            // 19 and writes it to table row 2, since row 0 is the title. Entries past the store
            // come back empty and so wipe the old cell text.
            SetCellText(c, r + 1, GetEntry(k));
        }
    m_rectContent = m_rect;
    m_rectRepaint = m_rect;
    Repaint();
}

BOOL CDrawRHKPagedTable::GetTitleRect(RECT* pOut) const
{
    RECT cell;
    if (!GetCellRect(0, 0, &cell) || ::IsRectEmpty(&m_rect))
    {
        ::SetRectEmpty(pOut);
        return FALSE;
    }
    pOut->left = m_rect.left;
    pOut->right = m_rect.right;
    pOut->top = cell.top;
    pOut->bottom = cell.bottom;
    return TRUE;
}

int CDrawRHKPagedTable::HitPaged(POINT point, CString* pstrText)
{
    RECT title;
    if (GetTitleRect(&title) && ::PtInRect(&title, point))
    {
        // A title 200 wide turns back in its left 50 pixels and forward in its right 50; a click
        // between them still returns -2, so it is not taken for a cell.
        const int nQuarter = (title.right - title.left) / 4;
        if (point.x < title.left + nQuarter)
        {
            if (m_nCurrentPage > 0)
                ShowPage(m_nCurrentPage - 1);
        }
        else if (point.x >= title.right - nQuarter)
        {
            if (m_nCurrentPage + 1 < m_nPageCount)
                ShowPage(m_nCurrentPage + 1);
        }
        return -2;
    }
    return HitTestCell(point.x, point.y, m_pView, pstrText);
}

void CDrawRHKPagedTable::Draw(CDC* pDC, int nA, int nB)
{
    // The base paints first; the title band must then cover whatever it drew in row 0.
    CDrawRTable::Draw(pDC, nA, nB);
    RECT title;
    if (pDC == NULL || !IsVisible() || !GetTitleRect(&title))
        return;
    HDC hDC = pDC->m_hDC;
    RECT band = title;
    band.right += 4;
    band.top -= 1;
    HBRUSH hBack = ::CreateSolidBrush(m_pTitleBack != NULL ? *m_pTitleBack : *SideColor(COLOR_TITLE_BACK));
    ::FillRect(hDC, &band, hBack);
    ::DeleteObject(hBack);
    HPEN hPen = ::CreatePen(PS_SOLID, std::max(1, m_nPenX), *SideColor(SIDE_COLOR_HLINE));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, title.left, title.bottom - 1, NULL);
    ::LineTo(hDC, title.right, title.bottom - 1);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    FontStyleItem* pFont = GetDisplaySettings()->FindFontItem(2003);
    HGDIOBJ hOldFont = pFont != NULL && pFont->GetFont() != NULL ? ::SelectObject(hDC, (HFONT)*pFont->GetFont()) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::GetTextColor(hDC);
    const int nQuarter = (title.right - title.left) / 4;
    // The back arrow is drawn even on the first page, in the off colour, while the forward arrow
    // appears only when there is a next page.
    RECT left = {title.left, title.top, title.left + nQuarter, title.bottom};
    ::SetTextColor(hDC, *SideColor(m_nCurrentPage > 0 ? COLOR_ARROW_ON : COLOR_ARROW_OFF));
    ::DrawTextA(hDC, "<<<", -1, &left, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if (m_nCurrentPage + 1 < m_nPageCount)
    {
        RECT right = {title.right - nQuarter, title.top, title.right, title.bottom};
        ::SetTextColor(hDC, *SideColor(COLOR_ARROW_ON));
        ::DrawTextA(hDC, ">>>", -1, &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    RECT text = title;
    text.top += 1;
    ::SetTextColor(hDC, m_pTitleText != NULL ? *m_pTitleText : *SideColor(COLOR_TITLE_TEXT));
    ::DrawTextA(hDC, m_strTitle, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
}
