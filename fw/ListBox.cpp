// CListBox: creation, text access and the owner-draw hooks.
#include "fw/ListBox.h"
#include "fw/ListItemText.h"
#include "fw/OwnerDrawNotify.h"

#include <utility>

// Wraps the system list box control: calls become LB_ messages to its window, and notifications
// sent to the parent come back through OnChildNotify to virtual hooks. The hooks here are neutral
// defaults that a derived class overrides.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::~CListBox()
{
    // Done while the object is still a CListBox; overrides in derived classes no longer run at
    // this point.
    DestroyWindow();
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("LISTBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = (BOOL)HIWORD(dw);
    return LOWORD(dw);
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    // Ordered first because the message reads the order as select or deselect: SelItemRange(FALSE,
    // 5, 2) becomes 2 and 5, then is sent as 5, 2.
    if (nFirstItem > nLastItem)
        std::swap(nFirstItem, nLastItem);
    // Equal indexes have no order to carry that choice, so a single item goes through SetSel.
    if (nFirstItem == nLastItem)
        return SetSel(nFirstItem, bSelect);
    // LB_SELITEMRANGEEX selects when the first index is the lower one.
    if (bSelect)
        return (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nFirstItem, nLastItem);
    return (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nLastItem, nFirstItem);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    fwdetail::GetListItemText(m_hWnd, LB_GETTEXT, nIndex, GetTextLen(nIndex), rString);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn list box class overrides this.
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    // Fixed-height owner-drawn list boxes keep the height they were given.
}

int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // 0 means the two items rank as equal.
    return 0;
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}

int CListBox::VKeyToItem(UINT, UINT)
{
    // -1 asks the list box to carry out its default action for the key.
    return -1;
}

int CListBox::CharToItem(UINT, UINT)
{
    return -1;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectOwnerDrawItem(this, message, lParam, pResult))
        return TRUE;
    switch (message) {
    case WM_VKEYTOITEM:
        return fwdetail::ChildNotifyDone(VKeyToItem(LOWORD(wParam), HIWORD(wParam)), pResult);
    case WM_CHARTOITEM:
        return fwdetail::ChildNotifyDone(CharToItem(LOWORD(wParam), HIWORD(wParam)), pResult);
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}
