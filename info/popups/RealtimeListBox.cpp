// RealtimeListBox.
#include "info/popups/RealtimeListBox.h"
#include "info/popups/KqFloatWnd.h"

namespace {

enum
{
    ROW_FONT_HEIGHT = 12,
    TEXT_INSET = 2,
    MAX_ROW_HEIGHT = 255,   // the list box keeps a row's height in a byte
};

const COLORREF ROW_BACK = RGB(92, 138, 229);

} // namespace

BEGIN_MESSAGE_MAP(RealtimeListBox, CListBox)
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

RealtimeListBox::RealtimeListBox() : m_pOwnerWnd(NULL)
{
}

RealtimeListBox::~RealtimeListBox()
{
}

// The font is made on first use and never freed. MeasureRow and DrawItem share it, so a row is
// measured with the same glyphs it is drawn with.
CFont* RealtimeListBox::GetRowFont()
{
    static CFont* s_pFont = NULL;
    if (s_pFont == NULL)
    {
        s_pFont = new CFont;
        s_pFont->CreateFont(ROW_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    }
    return s_pFont;
}

BOOL RealtimeListBox::CreateList(const RECT& rect, CKqFloatWnd* pParent, UINT nId)
{
    m_pOwnerWnd = pParent;
    // LBS_HASSTRINGS is left out, so each row stores a data pointer instead of text.
    // LBS_DISABLENOSCROLL keeps the scroll bar visible even when it is not needed; the client
    // width therefore stays the same as rows are added, and heights measured earlier still fit.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_DISABLENOSCROLL |
                          LBS_NOINTEGRALHEIGHT;
    if (!CreateEx(WS_EX_TRANSPARENT, "LISTBOX", NULL, dwStyle, rect, pParent, nId))
        return FALSE;
    return TRUE;
}

int RealtimeListBox::MeasureRow(const RealtimeItemData* pData)
{
    if (pData == NULL || m_hWnd == NULL)
        return ROW_FONT_HEIGHT;
    CRect rcClient;
    GetClientRect(&rcClient);
    // DrawItem indents the text by the same 2 pixels, so lines wrap here where they wrap on
    // screen. DT_CALCRECT only computes the height and draws nothing.
    CRect rcText(0, 0, rcClient.Width() - TEXT_INSET, 0);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetRowFont());
    const CString strText = pData->RowText();
    dc.DrawText(strText, &rcText, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    dc.SelectObject(pOld);
    int nHeight = rcText.Height();
    if (nHeight < ROW_FONT_HEIGHT)
        nHeight = ROW_FONT_HEIGHT;
    // The height is held between 12 and 255: a text 300 pixels high gets a row of 255, and one of
    // 10 gets 12.
    return nHeight > MAX_ROW_HEIGHT ? MAX_ROW_HEIGHT : nHeight;
}

// The list owns the data from the moment of the call, even on failure: it is deleted before -1 is
// returned, so the caller must not use or free it afterwards.
int RealtimeListBox::AddRow(RealtimeItemData* pData)
{
    if (pData == NULL || m_hWnd == NULL)
    {
        delete pData;
        return -1;
    }
    // Without LBS_HASSTRINGS the string argument is the row's data.
    const int nRow = AddString((LPCTSTR)pData);
    if (nRow < 0)
    {
        delete pData;
        return -1;
    }
    SetItemHeight(nRow, MeasureRow(pData));
    return nRow;
}

// A row of -1 gives null, so the result of RowAt can be passed in unchecked.
RealtimeItemData* RealtimeListBox::GetRow(int nRow) const
{
    if (m_hWnd == NULL || nRow < 0 || nRow >= GetCount())
        return NULL;
    void* pData = GetItemDataPtr(nRow);
    return pData == (void*)(INT_PTR)LB_ERR ? NULL : (RealtimeItemData*)pData;
}

int RealtimeListBox::RowAt(CPoint point) const
{
    if (m_hWnd == NULL || GetCount() <= 0)
        return -1;
    BOOL bOutside = TRUE;
    // ItemFromPoint names the nearest row even for a point outside the client area, so the flag
    // has to be tested as well as the index.
    const UINT nRow = ItemFromPoint(point, bOutside);
    if (bOutside || (int)nRow >= GetCount())
        return -1;
    return (int)nRow;
}

// The data is freed while the rows still hold the pointers; ResetContent then drops the rows
// without freeing anything, as DeleteItem is not overridden. Without a window the rows cannot be
// reached, so nothing is done.
void RealtimeListBox::ClearRows()
{
    if (m_hWnd == NULL)
        return;
    for (int i = 0; i < GetCount(); i++)
        delete GetRow(i);
    ResetContent();
}

void RealtimeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasure)
{
    lpMeasure->itemHeight = MeasureRow((const RealtimeItemData*)lpMeasure->itemData);
}

void RealtimeListBox::DrawItem(LPDRAWITEMSTRUCT lpDraw)
{
    // An empty list can be asked to draw its focus with item -1, which has no data.
    if ((int)lpDraw->itemID < 0 || lpDraw->itemData == 0)
        return;
    const RealtimeItemData* pData = (const RealtimeItemData*)lpDraw->itemData;
    CDC* pDC = CDC::FromHandle(lpDraw->hDC);
    CRect rcRow = lpDraw->rcItem;
    // The last row reaches to the bottom of the list.
    if ((int)lpDraw->itemID == GetCount() - 1)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        if (rcClient.bottom > rcRow.bottom)
            rcRow.bottom = rcClient.bottom;
    }
    // OnEraseBkgnd paints nothing, so the row has to fill its own background. This is also why the
    // last row is stretched: the space below it would otherwise keep old pixels.
    pDC->FillSolidRect(&rcRow, ROW_BACK);
    CFont* pOld = pDC->SelectObject(GetRowFont());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(255, 255, 255));
    CRect rcText = rcRow;
    rcText.left += TEXT_INSET;
    pDC->DrawText(pData->RowText(), &rcText, DT_WORDBREAK | DT_NOPREFIX);
    // The device context belongs to the list box, so its colour, mode and font are put back before
    // returning.
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOld);
}

BOOL RealtimeListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT)
    {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // A point on no row gives -1, then null, and so the arrow.
        const RealtimeItemData* pData = GetRow(RowAt(point));
        ::SetCursor(pData != NULL && pData->nLink != 0 ? CKqFloatWnd::GetHandCursor() : ::LoadCursor(NULL, IDC_ARROW));
        return TRUE;
    }
    // Outside the client area, such as over the scroll bar, the default cursor handling applies.
    return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

// The base handler is not called, which keeps the list box from selecting the row or taking the
// keyboard focus.
void RealtimeListBox::OnLButtonDown(UINT, CPoint point)
{
    // Only a row that opens something answers a click; nothing is selected.
    const int nRow = RowAt(point);
    const RealtimeItemData* pData = GetRow(nRow);
    if (pData != NULL && pData->nLink != 0 && m_pOwnerWnd != NULL)
        m_pOwnerWnd->OpenItem(nRow);
}

// The empty handler stops the message here; default handling would pass it on to the parent
// window.
void RealtimeListBox::OnContextMenu(CWnd*, CPoint)
{
}

void RealtimeListBox::OnRButtonDown(UINT, CPoint)
{
}

void RealtimeListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    // Everything is redrawn after a scroll, since how far the last row is stretched depends on the
    // scroll position.
    Invalidate();
}

BOOL RealtimeListBox::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    const BOOL bResult = CListBox::OnMouseWheel(nFlags, zDelta, pt);
    Invalidate();
    return bResult;
}

BOOL RealtimeListBox::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void RealtimeListBox::OnDestroy()
{
    // The rows must be freed while the window still exists: by the time of the destructor
    // ClearRows would find no window and free nothing.
    ClearRows();
    CListBox::OnDestroy();
}
