// The list control base.
#include "controls/PimListCtrlBase.h"
#include "controls/ControlsRes.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"
#include "fw/View.h"

#include <algorithm>

// Turns input on a list control into messages to the windows holding it, with the kind in
// m_nListType choosing receiver and content. Clicks, double clicks, selection changes and drags go
// through OnLButtonDown, ReportDoubleClick, OnItemChanged and TrackDrag; a check mark exists only
// as image index 0 or 1, and SetItemChecked both sets and reports it. Reports are synchronous and
// a receiver may destroy the list, hence the window tests that follow them. DrawItem and FitText
// paint owner-drawn rows.
IMPLEMENT_DYNCREATE(CPimListCtrlBase, CListCtrl)

BEGIN_MESSAGE_MAP(CPimListCtrlBase, CListCtrl)
    ON_WM_CREATE()
    ON_WM_SYSKEYDOWN()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_WM_MOUSEMOVE()
    ON_WM_CHAR()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// Pixels of this colour in the list bitmaps become transparent.
const COLORREF kImageMask = RGB(0, 128, 128);
const COLORREF kSelectionFrame = RGB(218, 218, 218);
}

CPimListCtrlBase::CPimListCtrlBase()
    : m_nListType(0), m_nReserved1(0), m_bDragEnabled(1), m_nReserved2(0), m_nBitmapID(0)
{
}

CPimListCtrlBase::~CPimListCtrlBase()
{
    FreeItemBlocks();
}

BOOL CPimListCtrlBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void* CPimListCtrlBase::AllocItemBlock(size_t nSize)
{
    // A size of 0 still asks for one byte, so a null result can only mean that memory ran out.
    void* p = calloc(1, nSize != 0 ? nSize : 1);
    if (p == NULL)
        AfxThrowMemoryException();
    m_itemBlocks.Add(p);
    return p;
}

void CPimListCtrlBase::FreeItemBlocks()
{
    for (INT_PTR i = 0; i < m_itemBlocks.GetSize(); i++)
        free(m_itemBlocks[i]);
    // Emptying the array lets both OnDestroy and the destructor call this without freeing a block
    // twice.
    m_itemBlocks.RemoveAll();
}

// ---------------------------------------------------------------------------
// Kind, images, checks

void CPimListCtrlBase::SetListType(BYTE nKind)
{
    // Without a window only the kind is kept, and OnCreate does not attach the kind's images, so
    // the call is needed again once the window exists.
    m_nListType = nKind;
    if (m_hWnd == NULL)
        return;
    // the list lets go of the old images before they are deleted
    SetImageList(NULL, LVSIL_SMALL);
    m_imageList.DeleteImageList();
    switch (nKind)
    {
    case LISTKIND_CHECK:
    case LISTKIND_CHECK_ICON:
        // The check kinds return early and leave the extended style as it was; images 0 and 1 of
        // this bitmap are the clear and checked marks.
        m_imageList.Create(IDB_LIST_CHECKS, 16, 0, RGB(255, 255, 255));
        SetImageList(&m_imageList, LVSIL_SMALL);
        return;
    case LISTKIND_FORWARD:
        m_imageList.Create(IDB_LIST_IMAGES, 16, 0, kImageMask);
        // SetExtendedStyle replaces the whole set, so the header drag and drop turned on in
        // OnCreate ends here.
        SetExtendedStyle(LVS_EX_FULLROWSELECT);
        break;
    case LISTKIND_VIEW:
    case 22:
        // The bitmap number is read only at this point, so SetBitmapID has to come before
        // SetListType.
        m_imageList.Create(m_nBitmapID != 0 ? m_nBitmapID : IDB_LIST_IMAGES, 16, 0, kImageMask);
        SetExtendedStyle(LVS_EX_FULLROWSELECT);
        break;
    default:
        m_imageList.Create(IDB_LIST_IMAGES, 16, 0, kImageMask);
        SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
        break;
    }
    SetImageList(&m_imageList, LVSIL_SMALL);
}

BOOL CPimListCtrlBase::IsItemChecked(int nItem) const
{
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    // A row that does not exist makes GetItem fail and counts as unchecked.
    return GetItem(&item) && item.iImage == 1;
}

void CPimListCtrlBase::SetItemChecked(int nItem, BOOL bChecked)
{
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = bChecked ? 1 : 0;
    SetItem(&item);
    // The report goes out even if the mark did not change, so loops over many items compare first,
    // as OnKeyDown does.
    ReportCheck(nItem);
}

void CPimListCtrlBase::ReportCheck(int nItem)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    LVITEM item = {};
    item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    item.iItem = nItem;
    item.stateMask = (UINT)-1;
    GetItem(&item);
    // The receiver gets a pointer to a local item, valid only during the call and without text,
    // since the mask does not ask for it. Here wParam is the parent itself, while
    // ReportDoubleClick sends the same message with WM_LBUTTONDBLCLK.
    pParent->SendMessage(g_nMsgCompileDragData, (WPARAM)pParent, (LPARAM)&item);
}

int CPimListCtrlBase::GetCheckedItems(CPtrArray& arr)
{
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; i++)
    {
        if (!IsItemChecked(i))
            continue;
        ListCheckedItem* pRecord = new ListCheckedItem;
        memset(pRecord, 0, sizeof(*pRecord));
        // The 255 includes the terminating null, so at most 254 bytes of text are kept.
        GetItemText(i, 0, pRecord->szText, 255);
        pRecord->dwData = GetRowData(i);
        arr.Add(pRecord);
    }
    // Counts what the array held before as well: 2 old entries and 3 checked items give 5.
    return (int)arr.GetSize();
}

// ---------------------------------------------------------------------------
// Messages

int CPimListCtrlBase::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    if (m_imageList.m_hImageList == NULL)
        m_imageList.Create(IDB_LIST_CHECKS, 16, 0, RGB(255, 0, 0));
    SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    return 0;
}

void CPimListCtrlBase::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}

BOOL CPimListCtrlBase::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}

void CPimListCtrlBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_nListType == LISTKIND_FORWARD)
    {
        CWnd* pParent = GetParent();
        CWnd* pTarget = pParent != NULL ? pParent->GetParent() : NULL;
        // Repeat count and flags are packed back into the lParam layout of WM_KEYDOWN. The list
        // itself does not process the key, so arrows do not move its selection.
        if (pTarget != NULL)
            pTarget->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
        return;
    }
    if (IsCheckList())
    {
        if (nChar == VK_SPACE)
        {
            const int nMark = GetSelectionMark();
            if (nMark >= 0)
                SetItemChecked(nMark, !IsItemChecked(nMark));
        }
        else if (nChar == 'A')
        {
            const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
            const BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
            if (bCtrl || bShift)
            {
                // Ctrl+A checks all items and Shift+A clears them; with both keys down Ctrl wins.
                // A plain A only reaches the default handling.
                const BOOL bCheck = bCtrl;
                const int nCount = GetItemCount();
                // Each change is reported to the parent, which may close the list during the loop,
                // so the window is tested on every round.
                for (int i = 0; i < nCount && ::IsWindow(m_hWnd); i++)
                    if (IsItemChecked(i) != bCheck)
                        SetItemChecked(i, bCheck);
            }
        }
    }
    else if (m_nListType == LISTKIND_VIEW && !(nChar >= 0x20 && nChar <= 0x29))
    {
        // Codes 0x20 to 0x29, among them Space, paging and arrow keys, stay with the list; other
        // keys go to the view as well as to the default handling.
        CWnd* pParent = GetParent();
        if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CView)))
            pParent->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    Default();
}

void CPimListCtrlBase::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd* pMain = AfxGetMainWnd();
    if (m_nListType == LISTKIND_FORWARD)
    {
        // Characters go to the main window, unlike keys, which OnKeyDown sends to the parent's
        // parent.
        if (pMain != NULL)
            pMain->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
        return;
    }
    if (m_nListType == LISTKIND_VIEW && pMain != NULL && pMain->IsFrameWnd())
    {
        // The cast relies on the IsFrameWnd test above. In an MDI program the active frame is the
        // active child, otherwise the main frame itself.
        CFrameWnd* pActive = static_cast<CFrameWnd*>(pMain)->GetActiveFrame();
        if (pActive != NULL)
            pActive->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    Default();
}

void CPimListCtrlBase::OnRButtonDown(UINT, CPoint)
{
    if (m_nListType == LISTKIND_FORWARD)
    {
        CWnd* pParent = GetParent();
        CWnd* pTarget = pParent != NULL ? pParent->GetParent() : NULL;
        // The press is passed on as a button-up message with zero flags and position, so the
        // target cannot take the click point from it.
        if (pTarget != NULL)
            pTarget->SendMessage(WM_RBUTTONUP, 0, 0);
        return;
    }
    Default();
}

void CPimListCtrlBase::OnLButtonDown(UINT, CPoint point)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_LIST_NOTIFY, LISTREPORT_LBUTTONDOWN, 0);
    if (IsCheckList() && ::IsWindow(m_hWnd))
    {
        UINT nHitFlags = 0;
        // A click on empty space gives -1 and toggles nothing.
        const int nItem = HitTest(point, &nHitFlags);
        if (nItem >= 0)
        {
            BOOL bToggle = TRUE;
            if (m_nListType == LISTKIND_CHECK_ICON)
            {
                CRect rcIcon;
                // For this kind a click on the label only selects the row.
                bToggle = GetItemRect(nItem, &rcIcon, LVIR_ICON) && rcIcon.PtInRect(point);
            }
            if (bToggle)
                SetItemChecked(nItem, !IsItemChecked(nItem));
        }
    }
    // The parent has had up to two messages by now and may have destroyed the list.
    if (::IsWindow(m_hWnd))
        Default();
}

void CPimListCtrlBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Default();
    // The second press of a double click arrives here and not in OnLButtonDown, so a double click
    // toggles a check mark once. The report comes last because the receiver may destroy the list.
    ReportDoubleClick(nFlags, point);
}

void CPimListCtrlBase::ReportDoubleClick(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    // The row is the selection mark, not the one under the point; with no mark nothing is
    // reported.
    const int nMark = GetSelectionMark();
    if (pParent == NULL || nMark < 0)
        return;
    const DWORD_PTR dwData = GetRowData(nMark);
    switch (m_nListType)
    {
    case 1:
    case 8:
        pParent->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, 10);
        break;
    case 2:
        pParent->SendMessage(WM_LIST_NOTIFY, 2, (LPARAM)dwData);
        break;
    case 4:
    case 16:
    {
        CString strText = GetItemText(nMark, 0);
        // The text is passed as a pointer to a local CString, so a receiver that wants to keep it
        // must copy it.
        pParent->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)&strText);
        break;
    }
    case 17:
        if (CWnd* pTarget = pParent->GetParent())
            pTarget->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)dwData);
        break;
    case LISTKIND_CHECK:
    case LISTKIND_CHECK_ICON:
    {
        LVITEM item = {};
        item.mask = LVIF_IMAGE | LVIF_STATE;
        item.iItem = nMark;
        item.stateMask = (UINT)-1;
        GetItem(&item);
        pParent->SendMessage(g_nMsgCompileDragData, WM_LBUTTONDBLCLK, (LPARAM)&item);
        break;
    }
    case LISTKIND_VIEW:
        pParent->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)dwData);
        // The first report may have closed the parent. The point stays in the list's client
        // coordinates.
        if (::IsWindow(pParent->m_hWnd))
            pParent->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
        break;
    case 22:
        pParent->SendMessage(WM_LIST_NOTIFY, 22, (LPARAM)dwData);
        break;
    case 23:
        pParent->SendMessage(WM_LIST_NOTIFY, 23, 0);
        break;
    default:
        break;
    }
}

void CPimListCtrlBase::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLISTVIEW* pInfo = (const NMLISTVIEW*)pNMHDR;
    // Only a row that ends up both focused and selected (1 + 2 = 3) is reported; losing the
    // selection, or being selected without focus, is not.
    if (!(pInfo->uChanged & LVIF_STATE) || pInfo->uNewState != (LVIS_FOCUSED | LVIS_SELECTED) || pInfo->iItem < 0)
        return;
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    const DWORD_PTR dwData = GetRowData(pInfo->iItem);
    CString strText = GetItemText(pInfo->iItem, 0);
    switch (m_nListType)
    {
    case 17:
        if (CWnd* pTarget = pParent->GetParent())
            pTarget->SendMessage(WM_LIST_NOTIFY, 17, (LPARAM)dwData);
        break;
    case LISTKIND_VIEW:
        pParent->SendMessage(WM_LIST_NOTIFY, LISTKIND_VIEW, (LPARAM)dwData);
        break;
    case 4:
    case 8:
        // The low word holds the kind and the high word the low half of the row data: kind 4 with
        // data 0x12345 gives 0x23450004.
        pParent->SendMessage(WM_LIST_NOTIFY, MAKEWPARAM(m_nListType, LOWORD(dwData)), (LPARAM)&strText);
        break;
    case 2:
    // These kinds report on double click only.
    case 22:
        break;
    default:
        pParent->SendMessage(WM_LIST_NOTIFY, m_nListType, (LPARAM)&strText);
        break;
    }
}

void CPimListCtrlBase::OnMouseMove(UINT nFlags, CPoint point)
{
    const BYTE k = m_nListType;
    if (m_bDragEnabled && (nFlags & MK_LBUTTON) && k != 4 && k != 16 && k != 17 && k != LISTKIND_VIEW)
    {
        const int nMark = GetSelectionMark();
        if (nMark >= 0 && (GetItemState(nMark, LVIS_SELECTED) & LVIS_SELECTED))
        {
            // TRUE comes only from an override; the TrackDrag of this class returns FALSE, and the
            // move goes on to the default handling.
            if (TrackDrag(nFlags, point))
            {
                ReportDoubleClick(nFlags, point);
                return;
            }
        }
    }
    if (::IsWindow(m_hWnd))
        Default();
}

// Runs its own message loop until the button is released or the drag is cancelled. Positions are
// screen coordinates, matching the window rectangle taken at the start.
BOOL CPimListCtrlBase::TrackDrag(UINT, CPoint)
{
    CRect rcList;
    GetWindowRect(&rcList);
    SetCapture();
    HINSTANCE hRes = AfxGetResourceHandle();
    HCURSOR hInside = ::LoadCursor(hRes, MAKEINTRESOURCE(IDC_LIST_DRAG_IN));
    HCURSOR hOutside = ::LoadCursor(hRes, MAKEINTRESOURCE(IDC_LIST_DRAG_OUT));
    POINT ptStart;
    ::GetCursorPos(&ptStart);
    POINT pt = ptStart;
    BOOL bCancelled = FALSE;

    for (;;)
    {
        MSG msg;
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            // WM_QUIT is posted again above so that the outer message loop ends too.
            bCancelled = TRUE;
            break;
        }
        // Another window or a dispatched handler may take the capture; without it the button
        // release might never arrive here.
        if (::GetCapture() != m_hWnd)
        {
            bCancelled = TRUE;
            break;
        }
        if (msg.message == WM_MOUSEMOVE)
        {
            ::GetCursorPos(&pt);
            ::SetCursor(rcList.PtInRect(pt) ? hInside : hOutside);
            if (m_nListType == 8)
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(g_nMsgCompileDragData, 0, (LPARAM)&pt);
            // Moves are not dispatched, so OnMouseMove cannot start a second drag inside this one.
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
            break;
        // the right button and Esc cancel the drag
        if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
        {
            bCancelled = TRUE;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();

    ::GetCursorPos(&pt);
    // A drop must differ from the start on both axes: from (100,100) to (400,100) is none, to
    // (400,101) is one if outside the list.
    const BOOL bMovedBoth = pt.x != ptStart.x && pt.y != ptStart.y;
    if (!bCancelled && !rcList.PtInRect(pt) && bMovedBoth)
    {
        if (m_nListType == 8)
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(g_nMsgCompileDragData, 1, (LPARAM)&pt);
    }
    else
    {
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    }
    return FALSE;
}

void CPimListCtrlBase::OnDestroy()
{
    FreeItemBlocks();
    // A list view without the shared-images style destroys its attached image lists; detaching
    // first leaves the handle to m_imageList, which owns it.
    SetImageList(NULL, LVSIL_SMALL);
    Default();
}

// ---------------------------------------------------------------------------
// Owner-drawn rows

CString CPimListCtrlBase::FitText(CDC* pDC, const CString& strText, int nWidth)
{
    const int nLength = strText.GetLength();
    if (pDC->GetTextExtent(strText, nLength).cx <= nWidth)
        return strText;
    // n: the longest prefix (whole characters) that fits
    LPCSTR psz = strText;
    int n = 0;
    for (int i = 0; i < nLength;)
    {
        // A lead byte and its successor count as one character, so a prefix never ends inside a
        // pair.
        const int nStep = (::IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength) ? 2 : 1;
        if (pDC->GetTextExtent(psz, i + nStep).cx > nWidth)
            break;
        i += nStep;
        n = i;
    }
    if (n == 0)
        return strText;   // not even one character fits
    // Four bytes make room for the dots: if 7 bytes of "abcdefghij" fit, the limit is 3 and the
    // result is "abc...".
    const int nLimit = n >= 4 ? n - 4 : (n == 3 ? 0 : 1);
    int nCut = 0;
    for (int i = 0; i < nLimit;)
    {
        const int nStep = (::IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength) ? 2 : 1;
        // The limit may fall inside a pair: two double-byte characters and a letter give n 5 and
        // limit 1, and only "..." is left.
        if (i + nStep > nLimit)
            break;
        i += nStep;
        nCut = i;
    }
    return strText.Left(nCut) + "...";
}

void CPimListCtrlBase::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const int nItem = (int)lpDIS->itemID;
    CRect rcRow(lpDIS->rcItem);
    if (lpDIS->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rcRow);
    // Undoes the text colour, background mode and background colour set below, since the DC
    // belongs to the caller.
    const int nSaved = pDC->SaveDC();

    CRect rcIcon;
    GetItemRect(nItem, &rcIcon, LVIR_ICON);
    const int nLabelOffset = rcIcon.right;
    pDC->FillSolidRect(&rcRow, GetBkColor());

    LVITEM item = {};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = nItem;
    item.stateMask = (UINT)-1;
    GetItem(&item);
    CImageList* pImages = GetImageList(LVSIL_SMALL);
    const BOOL bImage = pImages != NULL && pImages->m_hImageList != NULL && item.iImage >= 0;
    if (bImage)
        pImages->Draw(pDC, item.iImage, rcRow.TopLeft(), ILD_TRANSPARENT);

    const CString strFirst = GetItemText(nItem, 0);
    if ((item.state & LVIS_SELECTED) || (lpDIS->itemState & ODS_SELECTED))
    {
        const int nTextWidth = pDC->GetTextExtent(strFirst, strFirst.GetLength()).cx;
        const int nLeft = rcRow.left + (bImage ? 16 : 0);
        // The frame ends after the label or at the column edge, whichever is nearer: icon edge 18,
        // text 60 and column 200 give 18 + 60 + 9 = 87.
        const int nRight = rcRow.left + std::min(GetColumnWidth(0), nLabelOffset + nTextWidth + nLabelOffset / 2);
        CRect rcFrame(nLeft, rcRow.top, nRight, rcRow.bottom);
        CBrush brFrame;
        brFrame.CreateSolidBrush(kSelectionFrame);
        pDC->FrameRect(&rcFrame, &brFrame);
    }

    const COLORREF crPrevious = pDC->SetTextColor(GetTextColor());
    pDC->SetBkMode(TRANSPARENT);
    const int nHot = GetHotItem();
    int nColumnLeft = rcRow.left;
    for (int nCol = 0;; nCol++)
    {
        LVCOLUMN col = {};
        col.mask = LVCF_WIDTH;
        if (!GetColumn(nCol, &col))
            break;
        const CString strText = nCol == 0 ? strFirst : GetItemText(nItem, nCol);
        // The first empty cell ends the row, so cells to its right are not drawn.
        if (strText.IsEmpty())
            break;
        const int nMargin = nCol == 0 ? 4 : 6;
        int nAvailable = col.cx - nMargin;
        int nStart = nColumnLeft + nMargin;
        if (nCol == 0)
        {
            // With width 100, icon edge 18 and margin 4, the text starts at 22 and has 78 pixels,
            // ending at the column edge.
            nStart = nLabelOffset + nMargin;
            if (rcRow.left == 0)
                nAvailable -= nLabelOffset;
        }
        const CString strShown = FitText(pDC, strText, std::max(nAvailable, 0));
        CRect rcText(nStart, rcRow.top + 2, nStart + std::max(nAvailable, 0), rcRow.bottom);
        pDC->DrawText(strShown, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        // Under the hot item only the first column has the list's text colour; the rest take the
        // DC's earlier one.
        if (nCol == 0 && nItem == nHot)
            pDC->SetTextColor(crPrevious);
        nColumnLeft += col.cx;
    }
    pDC->RestoreDC(nSaved);
}

DWORD_PTR CPimListCtrlBase::GetRowData(int nRow)
{
    if (m_hWnd == NULL || nRow < 0)
        return 0;
    if (!(GetStyle() & LVS_OWNERDATA))
        return GetItemData(nRow);
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return 0;
    // Starts zeroed, so a parent that does not fill in lParam yields 0.
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_PARAM;
    info.item.iItem = nRow;
    pParent->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
    return (DWORD_PTR)info.item.lParam;
}
