// CDragListBox: the drag tracked with the mouse captured, the insertion
// mark drawn as an inverted line.
#include "fw/DragListBox.h"
#include "fw/String.h"

// Turns mouse messages into a drag that moves one list item. A button press on an item calls
// BeginDrag and captures the mouse, moves go to Dragging, and the release goes to Dropped, or
// Escape to CancelDrag. m_nDragSrc tells whether a drag is on, and while it is -1 the messages get
// their default handling. m_nLast remembers where the insertion mark stands, so that DrawInsert
// can erase it before drawing the next.
IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

BEGIN_MESSAGE_MAP(CDragListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CDragListBox::CDragListBox()
    : m_nLast(-1), m_nDragSrc(-1)
{
}

CDragListBox::~CDragListBox()
{
    DestroyWindow();
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const
{
    POINT ptScreen = { pt.x, pt.y };
    return ::LBItemFromPt(m_hWnd, ptScreen, bAutoScroll);
}

BOOL CDragListBox::BeginDrag(CPoint pt)
{
    // No mark is on the screen yet; an old index here would make DrawInsert draw a line while
    // meaning to erase one.
    m_nLast = -1;
    DrawInsert(ItemFromPt(pt));
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint)
{
    DrawInsert(-1);
}

UINT CDragListBox::Dragging(CPoint pt)
{
    int nIndex = ItemFromPt(pt, FALSE);
    DrawInsert(nIndex);
    return nIndex != -1 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::Dropped(int nSrcIndex, CPoint pt)
{
    // Erased first, while the items still have the positions the mark was drawn at.
    DrawInsert(-1);
    int nDestIndex = ItemFromPt(pt, FALSE);
    if (nSrcIndex < 0 || nDestIndex < 0)
        return;
    // Before itself or before its next neighbour is the same place, so the list is left alone.
    if (nDestIndex == nSrcIndex || nDestIndex == nSrcIndex + 1)
        return;   // already there
    CString str;
    GetText(nSrcIndex, str);
    DWORD_PTR dwData = GetItemData(nSrcIndex);
    DeleteString(nSrcIndex);
    // Deleting the source shifts later items up by one. In A B C D, dropping A (0) on C (2)
    // deletes A, lowers the target to 1 and gives B A C D; dropping D (3) on B (1) needs no shift
    // and gives A D B C.
    if (nSrcIndex < nDestIndex)
        nDestIndex--;
    nDestIndex = InsertString(nDestIndex, str);
    if (nDestIndex >= 0) {
        SetItemData(nDestIndex, dwData);
        SetCurSel(nDestIndex);
    }
}

void CDragListBox::DrawInsert(int nItem)
{
    // Redrawing at the same index would invert the line twice and make it vanish.
    if (m_nLast == nItem)
        return;
    DrawSingle(m_nLast);
    DrawSingle(nItem);
    m_nLast = nItem;
}

void CDragListBox::DrawSingle(int nIndex)
{
    if (nIndex < 0 || m_hWnd == NULL)
        return;
    RECT rc;
    if (GetItemRect(nIndex, &rc) == LB_ERR)
        return;
    // Drawn twice the line disappears again.
    HDC hDC = ::GetDC(m_hWnd);
    ::PatBlt(hDC, rc.left, rc.top > 0 ? rc.top - 1 : 0, rc.right - rc.left, 2, DSTINVERT);
    ::ReleaseDC(m_hWnd, hDC);
}

void CDragListBox::EndDragging()
{
    m_nDragSrc = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CDragListBox::OnLButtonDown(UINT, CPoint point)
{
    Default();   // the usual selection
    POINT pt = { point.x, point.y };
    ::ClientToScreen(m_hWnd, &pt);
    int nItem = ItemFromPt(CPoint(pt.x, pt.y), FALSE);
    if (nItem < 0)
        return;
    if (BeginDrag(CPoint(pt.x, pt.y))) {
        m_nDragSrc = nItem;
        ::SetCapture(m_hWnd);
    }
}

void CDragListBox::OnMouseMove(UINT, CPoint point)
{
    if (m_nDragSrc < 0) {
        Default();
        return;
    }
    POINT pt = { point.x, point.y };
    ::ClientToScreen(m_hWnd, &pt);
    UINT nCursor = Dragging(CPoint(pt.x, pt.y));
    LPCTSTR idc = nCursor == DL_STOPCURSOR ? IDC_NO : IDC_ARROW;
    ::SetCursor(::LoadCursor(NULL, idc));
}

void CDragListBox::OnLButtonUp(UINT, CPoint point)
{
    if (m_nDragSrc < 0) {
        Default();
        return;
    }
    // Copied because EndDragging resets m_nDragSrc.
    int nSrc = m_nDragSrc;
    EndDragging();
    POINT pt = { point.x, point.y };
    ::ClientToScreen(m_hWnd, &pt);
    Dropped(nSrc, CPoint(pt.x, pt.y));
    // The list's own button-up handling did not run: its notice of the
    // click's selection goes to the parent here, as the list sends it.
    HWND hParent = ::GetParent(m_hWnd);
    if ((GetStyle() & LBS_NOTIFY) && hParent != NULL && GetCount() > 0)
        ::SendMessage(hParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), LBN_SELCHANGE), (LPARAM)m_hWnd);
}

void CDragListBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_ESCAPE && m_nDragSrc >= 0) {
        EndDragging();
        POINT pt;
        ::GetCursorPos(&pt);
        CancelDrag(CPoint(pt.x, pt.y));
        return;
    }
    Default();
}
