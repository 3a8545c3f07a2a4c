/*
 * Shows a list of texts in a grid of cells and lets mouse and keys move a current mark or toggle
 * selected items. SetItems measures the texts, then LayOut derives the cell size and the list's
 * own rectangle from them. Painting and hit testing go from index to cell to text rectangle
 * through the same geometry methods, so a click lands on what was drawn. Changes of the mark or
 * selection put an area into m_rectRepaint and then notify the view, which has to happen in that
 * order. The multiple style keeps a selection apart from the current cell.
 */
#include "chart/objects/DrawList.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "fw/DWordArray.h"
#include "fw/StringArray.h"

IMPLEMENT_SERIAL(CDrawList, CKqDrawObj, 0)

namespace {

// Colour places of the display settings the list draws with.
enum
{
    LIST_COLOR_SECOND = 38,          // "代码文本"
    LIST_COLOR_SELECTED_TEXT = 79,   // "Tab击活文本"
    LIST_COLOR_SELECTED_BACK = 16,   // "移动标记背景"
};

COLORREF* ListColor(int nPlace, COLORREF crFallback)
{
    // The list keeps the returned address, so the fallback needs static storage. A settings item's
    // colour is handed out by address too, and a colour changed there shows at the next drawing.
    static COLORREF s_acrFallback[3];
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    if (pItem != NULL)
        return &pItem->m_crColor;
    COLORREF* pSlot = &s_acrFallback[nPlace == LIST_COLOR_SECOND ? 0 : nPlace == LIST_COLOR_SELECTED_TEXT ? 1 : 2];
    *pSlot = crFallback;
    return pSlot;
}

int Positive(int n)
{
    return n < 1 ? 1 : n;
}

} // namespace

void CDrawList::InitListFields()
{
    m_nColumns = 1;
    m_nRows = 0;
    m_nCellWidth = m_nCellHeight = 0;
    m_nTextWidth = m_nTextHeight = 0;
    // Column -1 makes CellToIndex return -1, so no item counts as current until SetItems, a click
    // or a key sets the cell.
    m_nCurrentColumn = -1;
    m_nCurrentRow = 0;
    m_nTextDy = m_nTextDx = 0;
    m_nIconWidth = ::GetSystemMetrics(SM_CXICON);
    m_hIcon = NULL;
    m_pFont = NULL;
    m_pTextColor = ListColor(LIST_COLOR_SECOND, RGB(255, 255, 0));
    m_pSecondColor = ListColor(LIST_COLOR_SECOND, RGB(255, 255, 0));
    m_pSelectedTextColor = ListColor(LIST_COLOR_SELECTED_TEXT, RGB(255, 60, 60));
    m_pSelectedBackColor = ListColor(LIST_COLOR_SELECTED_BACK, RGB(10, 36, 106));
}

CDrawList::CDrawList()
{
    InitListFields();
}

CDrawList::CDrawList(const RECT* pRect, int nColumns, int nRows, FontStyleItem* pFont, COLORREF* pTextColor,
                     DWORD dwStyle)
    : CKqDrawObj(pRect)
{
    InitListFields();
    m_dwStyle |= dwStyle;
    // One count must be fixed, or both would be derived from the items alone: 5 items would then
    // give a 5 by 5 grid.
    if (nColumns < 1 && nRows < 1)
        nColumns = 1;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_pFont = pFont;
    // The address is kept, so the caller's colour must outlive the list.
    if (pTextColor != NULL)
        m_pTextColor = pTextColor;
    LOGFONTA logFont;
    memset(&logFont, 0, sizeof(logFont));
    HFONT hFont = ListFont();
    if (hFont != NULL)
        ::GetObjectA(hFont, sizeof(logFont), &logFont);
    // lfHeight is negative when it gives the character height; -12 leads to 14. This is an
    // estimate until SetItems measures the font.
    m_nTextHeight = (logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight) + 2;
    m_nCellWidth = nColumns < 1 ? m_rect.Width() : m_rect.Width() / nColumns;
    m_nTextWidth = m_nCellWidth;
    m_nCellHeight = nRows < 1 ? m_nTextHeight : m_rect.Height() / nRows;
    if (m_nCellHeight < m_nTextHeight)
        m_nCellHeight = m_nTextHeight;
    if (m_dwStyle & DRAWLIST_ROOMY_ROWS)
        m_nCellHeight = m_nTextHeight + 4;
    m_nTextDy = (m_dwStyle & DRAWLIST_VCENTRE) ? (m_nCellHeight - m_nTextHeight) / 2 : 0;
    m_nTextDx = 0;
    if (m_dwStyle & DRAWLIST_CURRENT_ICON)
    {
        m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_DRAWLIST_CURRENT));
        m_nTextDx += m_nIconWidth;
    }
}

CDrawList::~CDrawList()
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
    m_hIcon = NULL;
}

void CDrawList::Serialize(CArchive& ar)
{
    // None of the list's own fields are archived here; a loaded list starts with the values of
    // InitListFields.
    CKqDrawObj::Serialize(ar);
}

HFONT CDrawList::ListFont() const
{
    // NULL leaves whatever font the DC holds selected, which is why callers test the handle before
    // selecting and restoring.
    CFont* pFont = m_pFont != NULL ? m_pFont->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

// --- geometry ---------------------------------------------------------------------

int CDrawList::ColumnsInUse() const
{
    if (m_nColumns >= 1)
        return m_nColumns;
    // Rounds up: 7 items in 3 rows give 6 / 3 + 1 = 3 columns. An empty list with one row gives 0,
    // so callers that divide wrap the result in Positive.
    return (GetCount() - 1) / Positive(m_nRows) + 1;
}

int CDrawList::RowsInUse() const
{
    if (m_nRows >= 1)
        return m_nRows;
    return (GetCount() - 1) / Positive(m_nColumns) + 1;
}

POINT CDrawList::IndexToCell(int nIndex) const
{
    POINT cell = { -1, -1 };
    // An index equal to the count is let through: OnKey uses it to find the first cell after the
    // last item.
    if (nIndex < 0 || nIndex > GetCount())
        return cell;
    if (m_dwStyle & DRAWLIST_COLUMN_MAJOR)
    {
        // With 3 rows index 7 is column 2, row 1; filled by rows with 3 columns it is column 1,
        // row 2. CellToIndex reverses this.
        const int nRows = Positive(RowsInUse());
        cell.x = nIndex / nRows;
        cell.y = nIndex % nRows;
    }
    else
    {
        const int nColumns = Positive(ColumnsInUse());
        cell.x = nIndex % nColumns;
        cell.y = nIndex / nColumns;
    }
    return cell;
}

int CDrawList::CellToIndex(int nColumn, int nRow) const
{
    if (nColumn < 0 || nRow < 0)
        return -1;
    if (m_dwStyle & DRAWLIST_COLUMN_MAJOR)
        return nRow + nColumn * RowsInUse();
    return nColumn + nRow * ColumnsInUse();
}

BOOL CDrawList::CellRect(int nColumn, int nRow, RECT* pOut) const
{
    if (nColumn < 0 || nRow < 0 || pOut == NULL)
        return FALSE;
    pOut->left = m_rect.left + nColumn * m_nCellWidth;
    pOut->right = pOut->left + m_nCellWidth;
    pOut->top = m_rect.top + nRow * m_nCellHeight + 10;
    pOut->bottom = pOut->top + m_nCellHeight;
    // The icon stands left of the text. If the text offset leaves too little room, the cell is
    // widened to the left: with left 100, offset 0 and icon width 32 it starts at 68, so a repaint
    // takes in the icon.
    if ((m_dwStyle & DRAWLIST_CURRENT_ICON) && m_nTextDx < m_nIconWidth)
        pOut->left += m_nTextDx - m_nIconWidth;
    return TRUE;
}

BOOL CDrawList::TextRect(int nIndex, RECT* pOut) const
{
    if (nIndex < 0 || nIndex >= GetCount() || pOut == NULL)
        return FALSE;
    const POINT cell = IndexToCell(nIndex);
    RECT rcCell;
    if (!CellRect(cell.x, cell.y, &rcCell))
        return FALSE;
    SIZE extent = { 0, 0 };
    HDC hDC = ::CreateCompatibleDC(NULL);
    HFONT hFont = ListFont();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    const CString& strText = m_items[nIndex];
    ::GetTextExtentPoint32A(hDC, strText, strText.GetLength(), &extent);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    // Undoes the widening of CellRect: 68 + 32 puts the text back at 100. With an offset of 40 the
    // cell stays at 100 and the text starts at 140.
    const int nDx = ((m_dwStyle & DRAWLIST_CURRENT_ICON) && m_nTextDx < m_nIconWidth) ? m_nIconWidth : m_nTextDx;
    pOut->left = rcCell.left + nDx;
    pOut->top = rcCell.top + m_nTextDy;
    // The rectangle is as wide as the text, not the cell, so clicks beside a short text miss it.
    pOut->right = pOut->left + extent.cx;
    pOut->bottom = pOut->top + extent.cy;
    return TRUE;
}

void CDrawList::LayOut(int nWidth, int nHeight)
{
    const int nColumns = Positive(ColumnsInUse());
    const int nRows = Positive(RowsInUse());
    // Text height is the lower limit: 200 units over 20 rows give 10 each, and a text height of 14
    // raises that to a list 280 high.
    m_nCellHeight = nHeight / nRows;
    if (m_nCellHeight < m_nTextHeight)
        m_nCellHeight = m_nTextHeight;
    if (m_dwStyle & DRAWLIST_ROOMY_ROWS)
        m_nCellHeight = m_nTextHeight + 4;
    m_nCellWidth = nWidth / nColumns;
    if (m_nCellWidth < m_nTextWidth || (m_dwStyle & DRAWLIST_FIXED_WIDTH))
        m_nCellWidth = m_nTextWidth;
    m_rect.right = m_rect.left + nColumns * m_nCellWidth;
    m_rect.bottom = m_rect.top + nRows * m_nCellHeight;
    m_nTextDy = (m_dwStyle & DRAWLIST_VCENTRE) ? (m_nCellHeight - m_nTextHeight) / 2 : 0;
    // Uses the widest text, so all items of a column shift alike and stay aligned at the left.
    m_nTextDx = (m_dwStyle & DRAWLIST_CENTRE) ? (m_nCellWidth - m_nTextWidth) / 2 : 0;
    m_rectRepaint = m_rect;
}

// --- items --------------------------------------------------------------------------

int CDrawList::SetItems(const CStringArray& texts, CKqView* pView)
{
    // Texts are appended to those already there, and the count returned at the end includes the
    // earlier ones.
    for (INT_PTR i = 0; i < texts.GetSize(); i++)
        m_items.Add(texts[i]);
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    HWND hWnd = pWnd != NULL ? pWnd->m_hWnd : NULL;
    HDC hDC = ::GetDC(hWnd);
    if (hDC != NULL)
    {
        HFONT hFont = ListFont();
        HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
        TEXTMETRICA metric;
        memset(&metric, 0, sizeof(metric));
        ::GetTextMetricsA(hDC, &metric);
        m_nTextHeight = (int)(metric.tmHeight + metric.tmExternalLeading);
        m_nTextWidth = 0;
        for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        {
            SIZE extent = { 0, 0 };
            ::GetTextExtentPoint32A(hDC, m_items[i], m_items[i].GetLength(), &extent);
            if (extent.cx > m_nTextWidth)
                m_nTextWidth = extent.cx;
        }
        if (hOld != NULL)
            ::SelectObject(hDC, hOld);
        ::ReleaseDC(hWnd, hDC);
    }
    LayOut(m_rect.Width(), m_rect.Height());
    m_nCurrentColumn = 0;
    m_nCurrentRow = 0;
    // A list larger than what the view shows is fitted to the view less
    // the scroll bar the overflow brings.
    if (hWnd != NULL)
    {
        CRect rcClient;
        ::GetClientRect(hWnd, &rcClient);
        pView->DeviceToLogicalRect(&rcClient);
        CSize visible(rcClient.Width(), rcClient.Height());
        BOOL bFit = FALSE;
        if (m_rect.Width() > visible.cx)
        {
            // The bar for one direction takes room from the other, so the width is tested first: a
            // list 290 high fits in 300 but not in the 283 left by a bar of 17.
            visible.cy -= ::GetSystemMetrics(SM_CYHSCROLL);
            bFit = TRUE;
        }
        if (m_rect.Height() > visible.cy)
        {
            visible.cx -= ::GetSystemMetrics(SM_CXVSCROLL);
            bFit = TRUE;
        }
        if (bFit)
            ResizeTo(visible, pView);
    }
    return GetCount();
}

int CDrawList::ResizeTo(SIZE size, CKqView* pView)
{
    LayOut(size.cx, size.cy);
    if (pView != NULL)
    {
        pView->SetScrollSize(m_rect.Width(), m_rect.Height(), 2);
        pView->OnObjectChanged(this);
    }
    return 1;
}

int CDrawList::MoveBy(POINT offset, CKqView* pNotifyTarget)
{
    // The offset is taken as the new width and height; the list's top left corner stays where it
    // is.
    return ResizeTo(CSize(offset.x, offset.y), pNotifyTarget);
}

// --- selection ----------------------------------------------------------------------

void CDrawList::RepaintCell(int nColumn, int nRow, CKqView* pView)
{
    RECT rcCell;
    if (!CellRect(nColumn, nRow, &rcCell))
        return;
    // m_rectRepaint holds one rectangle, so the cell left and the cell entered are announced one
    // after the other.
    m_rectRepaint = rcCell;
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawList::SetCurrentCell(int nColumn, int nRow, CKqView* pView)
{
    // Announces the new cell alone; callers first call RepaintCell for the old one, while its
    // column and row are still known.
    m_nCurrentColumn = nColumn;
    m_nCurrentRow = nRow;
    RepaintCell(nColumn, nRow, pView);
}

int CDrawList::Select(int nIndex, CKqView* pView)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return -1;
    if (m_dwStyle & DRAWLIST_MULTIPLE)
    {
        // Selecting a selected item removes it. Without the multiple style nothing is stored: the
        // current cell is the selection.
        const int nPlace = IsSelected(nIndex);
        if (nPlace >= 0)
            m_selection.RemoveAt(nPlace);
        else
            m_selection.Add((DWORD)nIndex);
    }
    RepaintCell(m_nCurrentColumn, m_nCurrentRow, pView);
    if (pView != NULL)
        pView->OnObjectChanged(this);
    const POINT cell = IndexToCell(nIndex);
    SetCurrentCell(cell.x, cell.y, pView);
    return nIndex;
}

int CDrawList::GetCurrentIndex() const
{
    // With many selected items there is no single index; Draw and ClickAt need the current cell
    // and call CellToIndex themselves.
    if (m_dwStyle & DRAWLIST_MULTIPLE)
        return -1;
    return CellToIndex(m_nCurrentColumn, m_nCurrentRow);
}

int CDrawList::IsSelected(int nIndex) const
{
    if (m_dwStyle & DRAWLIST_MULTIPLE)
    {
        // Here the result is the place in m_selection, which Select passes to RemoveAt; without
        // the multiple style it is the item's index. Test for 0 or more, since the first place is
        // 0.
        for (INT_PTR i = 0; i < m_selection.GetSize(); i++)
            if (m_selection[i] == (DWORD)nIndex)
                return (int)i;
        return -1;
    }
    return nIndex >= 0 && nIndex == GetCurrentIndex() ? nIndex : -1;
}

void CDrawList::ClearSelection(CKqView* pView)
{
    m_selection.RemoveAll();
    if (pView == NULL)
        return;
    // Selected items can lie anywhere, so the whole chart area is repainted, turned into the
    // logical units m_rectRepaint uses.
    RECT rcChart = { 0, 0, 0, 0 };
    pView->GetChartRect(&rcChart);
    pView->DeviceToLogicalRect(&rcChart);
    m_rectRepaint = rcChart;
    pView->OnObjectChanged(this);
}

int CDrawList::ClickAt(int x, int y, CKqView* pView, int bSelect)
{
    const POINT pt = { x, y };
    for (int i = 0; i < GetCount(); i++)
    {
        RECT rcText;
        if (!TextRect(i, &rcText) || !::PtInRect(&rcText, pt))
            continue;
        if (bSelect)
            Select(i, pView);
        else if (i != CellToIndex(m_nCurrentColumn, m_nCurrentRow))
        {
            RepaintCell(m_nCurrentColumn, m_nCurrentRow, pView);
            const POINT cell = IndexToCell(i);
            SetCurrentCell(cell.x, cell.y, pView);
        }
        // One more than the index, because 0 means no item was hit; HitTestHandle passes this
        // number on as the handle.
        return i + 1;
    }
    return 0;
}

int CDrawList::HitTestHandle(int x, int y, CKqView* pView, int nClick, int)
{
    return ClickAt(x, y, pView, nClick);
}

HCURSOR CDrawList::GetHandleCursor(int)
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_DRAWLIST_HAND));
}

void CDrawList::OnHandleDoubleClick(int nHandle, CKqView* pViewHost)
{
    if (nHandle == 0 || pViewHost == NULL)
        return;
    HWND hWnd = pViewHost->GetHwnd();
    if (hWnd != NULL)
        ::SendMessageA(hWnd, WM_KEYDOWN, VK_RETURN, 0);
}

// --- keys ---------------------------------------------------------------------------

int CDrawList::OnKey(UINT nKey, UINT, UINT nFlags, CKqView* pView)
{
    RepaintCell(m_nCurrentColumn, m_nCurrentRow, pView);
    if (GetCount() == 0)
        return 0;
    // The first free cell after the last item: 8 items in 3 columns give column 2, row 2.
    const POINT last = IndexToCell(GetCount());
    const int nColumns = Positive(ColumnsInUse());
    const int nRows = Positive(RowsInUse());
    int nColumn = m_nCurrentColumn;
    int nRow = m_nCurrentRow;
    switch (nKey)
    {
    case VK_RETURN:
        if (!(m_dwStyle & DRAWLIST_MULTIPLE))
            return 0;
        Select(CellToIndex(m_nCurrentColumn, m_nCurrentRow), pView);
        return 1;
    case VK_LEFT:
        // Wraps to the end of the row: from column 0 of row 2 to column 2, which is free with 8
        // items in 3 columns, so the step ends on column 1.
        if (--nColumn < 0)
            nColumn = nColumns - 1;
        if (nRow >= last.y && nColumn >= last.x)
            nColumn = last.x - 1 < 0 ? 0 : last.x - 1;
        break;
    case VK_UP:
        if (--nRow < 0)
            nRow = nRows - 1;
        if (nColumn >= last.x && nRow >= last.y)
            nRow = last.y - 1 < 0 ? 0 : last.y - 1;
        break;
    case VK_RIGHT:
        nColumn++;
        // Running into a free cell or past the edge goes back to the start of the same row, not to
        // the next one.
        if ((nRow >= last.y && nColumn >= last.x) || nColumn >= nColumns)
            nColumn = 0;
        break;
    case VK_DOWN:
        nRow++;
        if ((nColumn >= last.x && nRow >= last.y) || nRow >= nRows)
            nRow = 0;
        break;
    case 'C':
    case 'c':
    {
        // Alt is read from the message flags or from the key state, and C alone is not handled.
        const BOOL bAlt = (nFlags & KF_ALTDOWN) != 0 || ::GetKeyState(VK_MENU) < 0;
        if (!bAlt || !(m_dwStyle & DRAWLIST_MULTIPLE))
            return 0;
        ClearSelection(pView);
        return 1;
    }
    default:
        return 0;
    }
    SetCurrentCell(nColumn, nRow, pView);
    return 1;
}

int CDrawList::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    return OnKey(nKey, nRepeat, nFlags, pViewHost);
}

// --- drawing ------------------------------------------------------------------------

void CDrawList::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible())
        return;
    HDC hDC = pDC->m_hDC;
    RECT rcClip;
    if (::GetClipBox(hDC, &rcClip) == NULLREGION)
        return;
    HFONT hFont = ListFont();
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hDC, *m_pTextColor);
    HBRUSH hBrush = ::CreateSolidBrush(*m_pSelectedBackColor);
    const int nCurrent = CellToIndex(m_nCurrentColumn, m_nCurrentRow);
    for (int i = 0; i < GetCount(); i++)
    {
        RECT rcText, rcMeet;
        if (!TextRect(i, &rcText))
            continue;
        // With the thin frame around it.
        RECT rcTest = rcText;
        ::InflateRect(&rcTest, 1, 1);
        if (!::IntersectRect(&rcMeet, &rcTest, &rcClip))
            continue;
        const POINT cell = IndexToCell(i);
        // Cells whose column and row are both even or both odd take the second colour: (0,0) and
        // (1,1), but not (1,0).
        if (m_dwStyle & DRAWLIST_CHECKERBOARD)
            ::SetTextColor(hDC, (cell.x % 2) == (cell.y % 2) ? *m_pSecondColor : *m_pTextColor);
        const CString& strText = m_items[i];
        if ((m_dwStyle & DRAWLIST_MULTIPLE) && IsSelected(i) >= 0)
        {
            const COLORREF crBefore = ::SetTextColor(hDC, *m_pSelectedTextColor);
            ::FillRect(hDC, &rcText, hBrush);
            ::DrawTextA(hDC, strText, strText.GetLength(), &rcText, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
            ::SetTextColor(hDC, crBefore);
        }
        else
            ::DrawTextA(hDC, strText, strText.GetLength(), &rcText, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        if (i != nCurrent)
            continue;
        if (m_hIcon != NULL)
            ::DrawIcon(hDC, rcText.left - m_nIconWidth, rcText.top, m_hIcon);
        else
        {
            HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
            // The frame comes after the text, and the hollow brush keeps it from filling over it.
            HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
            ::Rectangle(hDC, rcText.left - 1, rcText.top - 1, rcText.right + 1, rcText.bottom + 1);
            ::SelectObject(hDC, hOldBrush);
            ::SelectObject(hDC, hOldPen);
            ::DeleteObject(hPen);
        }
    }
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
    ::SetBkMode(hDC, nOldMode);
    ::SetTextColor(hDC, crOld);
    ::DeleteObject(hBrush);
}
