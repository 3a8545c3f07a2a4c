/*
 * Sends the parent window messages about clicks and paints the rows of an owner-drawn list. The
 * mode, 1 until SetMode changes it, decides which mouse handler calls NotifyOwner and where
 * DrawItem starts the text. Messages are sent, not posted, so the parent has finished with one
 * before the handler goes on.
 */
#include "controls/KqDragListBox.h"
#include "fw/afxgdi.h"

IMPLEMENT_DYNAMIC(CKqDragListBox, CDragListBox)

BEGIN_MESSAGE_MAP(CKqDragListBox, CDragListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CKqDragListBox::CKqDragListBox() : m_nMode(1)
{
}

CKqDragListBox::~CKqDragListBox()
{
}

LRESULT CKqDragListBox::NotifyOwner(int nCode, LPARAM lParam)
{
    HWND hOwner = ::GetParent(m_hWnd);
    if (hOwner == NULL)
        return 0;
    return ::SendMessage(hOwner, WM_KQDRAGLIST, MAKEWPARAM(nCode, ::GetDlgCtrlID(m_hWnd)), lParam);
}

void CKqDragListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nMode == 2)
    {
        // Compared before the base class moves the selection: with row 2 selected, a click on row
        // 5 reports 2, while a click on row 2 or outside the rows reports nothing.
        BOOL bOutside = TRUE;
        const int nHit = (int)ItemFromPoint(point, bOutside);
        const int nSelected = GetCurSel();
        if (!bOutside && nSelected >= 0 && nHit != nSelected)
            NotifyOwner(KQDRAGLIST_SELCHANGING, nSelected);
    }
    CDragListBox::OnLButtonDown(nFlags, point);
}

void CKqDragListBox::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    if (m_nMode == 1 || m_nMode == 3)
        NotifyOwner(KQDRAGLIST_DBLCLK, GetCurSel());
}

void CKqDragListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasure)
{
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    TEXTMETRIC tm;
    ::GetTextMetrics(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    lpMeasure->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading);
}

void CKqDragListBox::DrawItem(LPDRAWITEMSTRUCT lpDraw)
{
    // An empty list asks for item -1. Rows whose item data is 0 or -1 stay blank, so a row needs
    // other data to be drawn.
    if ((int)lpDraw->itemID < 0 || lpDraw->itemData == 0 || lpDraw->itemData == (ULONG_PTR)-1)
        return;
    HDC hDC = lpDraw->hDC;
    RECT rc = lpDraw->rcItem;
    ::SetBkMode(hDC, TRANSPARENT);
    CString strText;
    GetText((int)lpDraw->itemID, strText);
    RECT rcText = rc;
    if (m_nMode == 3)
        rcText.left += 18;
    rcText.left += 2;
    if (!strText.IsEmpty())
    {
        HGDIOBJ hOld = ::SelectObject(hDC, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
        ::DrawTextA(hDC, strText, strText.GetLength(), &rcText, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(hDC, hOld);
    }
    if (lpDraw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        // The white frame paints over the blue one when a row loses the selection.
        const COLORREF crFrame = (lpDraw->itemState & ODS_SELECTED) ? RGB(0, 125, 250) : RGB(255, 255, 255);
        HBRUSH hBrush = ::CreateSolidBrush(crFrame);
        ::FrameRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
}
