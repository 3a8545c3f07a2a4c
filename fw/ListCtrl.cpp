// CListCtrl: creation and the members that fill in LVITEM/LVCOLUMN records.
#include "fw/ListCtrl.h"
#include "fw/OwnerDrawNotify.h"
#include "fw/CommCtrlInit.h"
#include "fw/Edit.h"
#include "fw/HeaderCtrl.h"

#include <vector>

// Implements the CListCtrl members that need more than one plain message. They fill an LVITEM,
// LVCOLUMN or similar record on the stack, send it to m_hWnd and unpack the answer. Setting and
// inserting items share MakeListItem, where the mask tells the control which fields count. Both
// ways of reading text go through ReadItemText, which relies on TerminateText for a well-formed
// end. SendMessage returns after the control has handled the record, so local records and the
// caller's strings need to live no longer than the call.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::~CListCtrl()
{
    // The window goes while this is still a CListCtrl; overrides in a derived class no longer run
    // at this point.
    DestroyWindow();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The list view window class must be registered before a window of it can be created, so a
    // failure here ends the creation.
    if (!AfxInitCommonControls(ICC_LISTVIEW_CLASSES))
        return FALSE;
    return CWnd::Create(WC_LISTVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_LISTVIEW_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_LISTVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, nImageList, 0));
}

// Returns the list that was set before. Without LVS_SHAREIMAGELISTS the control destroys its image
// lists along with itself, so such a list must not be destroyed a second time by its owner.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, LVM_SETIMAGELIST,
        nImageListType, (LPARAM)pImageList->GetSafeHandle()));
}

namespace {
// The LVITEM of SetItem and InsertItem; the fields the mask leaves out are 0.
LVITEM MakeListItem(UINT nMask, int nItem, int nSubItem, LPCTSTR lpszItem, int nImage,
                    UINT nState, UINT nStateMask, LPARAM lParam, int nIndent)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    // Only state bits that are also set in stateMask take effect.
    lvi.state = nState;
    // LVITEM serves reading and writing alike, hence the cast; the set and insert messages only
    // read the text.
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    lvi.iIndent = nIndent;
    return lvi;
}
}  // namespace

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        UINT nState, UINT nStateMask, LPARAM lParam)
{
    // The indent of 0 reaches the item only if nMask contains LVIF_INDENT.
    return SetItem(nItem, nSubItem, nMask, lpszItem, nImage, nState, nStateMask, lParam, 0);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        UINT nState, UINT nStateMask, LPARAM lParam, int nIndent)
{
    LVITEM lvi = MakeListItem(nMask, nItem, nSubItem, lpszItem, nImage, nState, nStateMask, lParam, nIndent);
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, (LPARAM)&lvi);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the record
    // with the rectangle.
    lpRect->left = nCode;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref)
{
    RECT rc;
    // The record carries the request in: top holds the sub-item index and left the area code. On
    // failure ref keeps its old value, since rc would still hold those inputs.
    rc.top = iSubItem;
    rc.left = nArea;
    rc.right = rc.bottom = 0;
    BOOL bRet = (BOOL)::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, iItem, (LPARAM)&rc);
    if (bRet)
        ref = rc;
    return bRet;
}

CEdit* CListCtrl::GetEditControl() const
{
    // LVM_GETEDITCONTROL answers a null handle when no label is being edited.
    return (CEdit*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
}

CEdit* CListCtrl::EditLabel(int nItem)
{
    return (CEdit*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, LVM_EDITLABEL, nItem, 0));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    return (CHeaderCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
}

// Fills piArray with column indices in their display order, from left to right. piArray must have
// room for iCount ints, or for one per column when iCount is -1.
BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount)
{
    if (iCount == -1) {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        if (pHeader == NULL)
            return FALSE;
        // The header control has one item per column, so its item count is the column count. An
        // error answer of -1 is caught by the test below.
        iCount = (int)::SendMessage(pHeader->m_hWnd, HDM_GETITEMCOUNT, 0, 0);
    }
    if (iCount <= 0)
        return FALSE;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMNORDERARRAY, iCount, (LPARAM)piArray);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    // The mask field can stay 0, as LVM_SETITEMSTATE looks only at state and stateMask. With nMask
    // LVIS_SELECTED | LVIS_FOCUSED and nState LVIS_SELECTED, the item becomes selected and loses
    // the focus mark.
    lvi.stateMask = nMask;
    lvi.state = nState;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

namespace {
// Ends the text within the buffer, dropping a double-byte character cut in
// half; returns its length.
int TerminateText(LPTSTR lpsz, int nLen)
{
    // nLen must be at least 1. With nLen 4 and a buffer of A, B, lead byte, trail byte, the trail
    // byte becomes the end; the walk then finds a lead byte with nothing after it, cuts there and
    // returns 2.
    lpsz[nLen - 1] = 0;
    LPTSTR p = lpsz;
    while (*p != 0) {
        if (::IsDBCSLeadByte((BYTE)*p)) {
            if (p[1] == 0) {
                *p = 0;
                break;
            }
            // Stepping over both bytes keeps a trail byte from being taken for a lead byte or a
            // character of its own.
            p += 2;
        } else {
            p++;
        }
    }
    return (int)(p - lpsz);
}

// The item's text in a buffer of nLen characters and one more that stays
// zero: the control may fill all nLen without an end and then count the
// characters it wrote. Returns the length, ended within the nLen.
int ReadItemText(HWND hWnd, int nItem, int nSubItem, std::vector<TCHAR>& buf, int nLen)
{
    buf.assign((size_t)nLen + 1, 0);
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = buf.data();
    ::SendMessage(hWnd, LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
    return TerminateText(buf.data(), nLen);
}
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grow the buffer until the text is clearly shorter than it.
    std::vector<TCHAR> buf;
    // Doubled before use, so the first read has 256 characters and the last at most 0x100000;
    // longer text is cut there.
    int nLen = 128;
    int nRes;
    // A full buffer gives nLen - 1 characters, or nLen - 2 when half a double-byte character was
    // dropped. With 256, a result of 253 is therefore complete, while 254 might be cut and is read
    // again with 512.
    do {
        nLen *= 2;
        nRes = ReadItemText(m_hWnd, nItem, nSubItem, buf, nLen);
    } while (nRes >= nLen - 2 && nLen < 0x100000);
    return CString(buf.data());
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    if (lpszText == NULL || nLen <= 0)
        return 0;
    std::vector<TCHAR> buf;
    const int nRes = ReadItemText(m_hWnd, nItem, nSubItem, buf, nLen);
    // nRes is at most nLen - 1, so text and terminator fit in the caller's nLen characters.
    memcpy(lpszText, buf.data(), (size_t)(nRes + 1) * sizeof(TCHAR));
    return nRes;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iSubItem = nSubItem;
    lvi.pszText = (LPTSTR)lpszText;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMTEXT, nItem, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // With LVIF_PARAM alone in the mask, the zero text, image and state arguments leave the item
    // as it is.
    return SetItem(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iItem = nItem;
    lvi.mask = LVIF_PARAM;
    // A failed read also gives 0, which looks the same as stored data of 0.
    if (!::SendMessage(m_hWnd, LVM_GETITEM, 0, (LPARAM)&lvi))
        return 0;
    return (DWORD_PTR)lvi.lParam;
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    UINT nState = (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, nItem, LVIS_STATEIMAGEMASK);
    // State image 1 is the empty box, 2 the checked one (-1: no check box).
    return (BOOL)(nState >> 12) - 1;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.stateMask = LVIS_STATEIMAGEMASK;
    lvi.state = INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1);
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    // Both values travel as 16-bit halves, and the answer packs the previous spacing the same way.
    // Passing -1 for both restores the default spacing.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, LVM_SETICONSPACING, 0, MAKELONG(cx, cy));
    return CSize(LOWORD(dw), HIWORD(dw));
}

CSize CListCtrl::ApproximateViewRect(CSize sz, int iCount) const
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, LVM_APPROXIMATEVIEWRECT, iCount,
                                    MAKELPARAM(sz.cx, sz.cy));
    return CSize(LOWORD(dw), HIWORD(dw));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState,
                          UINT nStateMask, int nImage, LPARAM lParam)
{
    // The sub-item is 0 because LVM_INSERTITEM creates whole items; other columns are filled
    // afterwards with SetItemText. The image comes before the states in MakeListItem but after
    // them here. The result is the new index, or -1, and in a sorted list it can differ from
    // nItem.
    LVITEM lvi = MakeListItem(nMask, nItem, 0, lpszItem, nImage, nState, nStateMask, lParam, 0);
    return (int)::SendMessage(m_hWnd, LVM_INSERTITEM, 0, (LPARAM)&lvi);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.pt = pt;
    int nRes = (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags != NULL)
        *pFlags = hti.flags;
    return nRes;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    LVCOLUMN column;
    memset(&column, 0, sizeof(column));
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPTSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // A field counts only when its mask bit is set, so the width and sub-item are filled in
    // together with their bits.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return (int)::SendMessage(m_hWnd, LVM_INSERTCOLUMN, nCol, (LPARAM)&column);
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint)
{
    POINT pt = {0, 0};
    // The message needs an address for the image's upper-left corner, so pt stands in when the
    // caller does not want it.
    HIMAGELIST hImageList = (HIMAGELIST)::SendMessage(m_hWnd, LVM_CREATEDRAGIMAGE, nItem,
        (LPARAM)(lpPoint != NULL ? lpPoint : &pt));
    if (hImageList == NULL)
        return NULL;
    CImageList* pImageList = new CImageList;
    // VERIFY evaluates its argument in release builds too, so the handle is attached there as
    // well.
    VERIFY(pImageList->Attach(hImageList));
    return pImageList;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn list view class overrides this.
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A draw request the helper handles ends here; other notifications take the base class path.
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
