// CCheckListBox: check boxes drawn and toggled by the list box itself; the
// check state lives in a record kept as the item's data, and the item data
// messages are answered with the program's own value.
#include "fw/CheckListBox.h"

namespace {
// Adds check boxes to a list box by storing a heap record (check state, enabled flag, program's
// value) behind each item's data pointer. Records are made on first need and freed before items
// are deleted. WindowProc hides them from callers of the item data messages, while internal code
// reaches them through DefWindowProc. Mouse and keyboard handlers toggle the state and notify the
// parent; the reflected draw and measure requests pass through PreDrawItem and PreMeasureItem,
// which swap in the program's value before calling the overridable DrawItem and MeasureItem.
const int kCheckSize = 13;     // the check box square
const int kCheckMargin = 2;    // space around it
}

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCheckListBox::CCheckListBox()
    : m_nStyle(BS_AUTOCHECKBOX), m_cyText(0)
{
}

CCheckListBox::~CCheckListBox()
{
    // Destroying the window now lets WM_DESTROY reach this class's WindowProc, which frees the
    // records; in a base destructor that override would no longer be called.
    DestroyWindow();
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Without owner drawing no draw requests would arrive and no boxes would appear.
    // LBS_HASSTRINGS keeps the text in the list box, where DrawItem fetches it.
    if ((dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0)
        dwStyle |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (!CListBox::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (GetStyle() & LBS_OWNERDRAWFIXED)
        SetItemHeight(0, CalcMinimumItemHeight());
    return TRUE;
}

void CCheckListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    if (m_hWnd != NULL && (GetStyle() & LBS_OWNERDRAWFIXED))
        SetItemHeight(0, CalcMinimumItemHeight());
}

void CCheckListBox::SetCheckStyle(UINT nStyle)
{
    ASSERT(nStyle == BS_CHECKBOX || nStyle == BS_AUTOCHECKBOX ||
           nStyle == BS_3STATE || nStyle == BS_AUTO3STATE);
    // Only the two auto styles toggle on clicks and the space bar; with the others the program
    // changes the state itself through SetCheck.
    m_nStyle = nStyle;
}

CCheckListBox::CheckData* CCheckListBox::GetCheckData(int nIndex, BOOL bCreate)
{
    // DefWindowProc bypasses this class's WindowProc, which would answer with the program's value
    // instead of the record pointer.
    LRESULT lRaw = DefWindowProc(LB_GETITEMDATA, nIndex, 0);
    if (lRaw == LB_ERR)
        return NULL;
    CheckData* pData = (CheckData*)lRaw;
    if (pData == NULL && bCreate) {
        pData = new CheckData;
        // These defaults match what GetCheck and IsEnabled report for an item without a record, so
        // creating one changes nothing visible.
        pData->m_nCheck = 0;
        pData->m_bEnabled = TRUE;
        pData->m_dwUserData = 0;
        if (DefWindowProc(LB_SETITEMDATA, nIndex, (LPARAM)pData) == LB_ERR) {
            // The list box did not take the pointer, so nothing else would ever free the record.
            delete pData;
            return NULL;
        }
    }
    return pData;
}

// Gives the item back its own data before the list box lets it go.
void CCheckListBox::FreeCheckData(int nIndex)
{
    CheckData* pData = GetCheckData(nIndex, FALSE);
    if (pData == NULL)
        return;
    // Restoring the value first means the item never points at a freed record, and the deletion
    // notice carries the program's own data.
    DefWindowProc(LB_SETITEMDATA, nIndex, (LPARAM)pData->m_dwUserData);
    delete pData;
}

void CCheckListBox::FreeAllCheckData()
{
    int nCount = (int)DefWindowProc(LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
        FreeCheckData(i);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    if (nCheck < 0 || nCheck > 2)
        return;
    CheckData* pData = GetCheckData(nIndex, TRUE);
    if (pData == NULL)
        return;
    pData->m_nCheck = nCheck;
    InvalidateItem(nIndex);
}

int CCheckListBox::GetCheck(int nIndex)
{
    // Reading does not create a record; an item never touched counts as unchecked.
    CheckData* pData = GetCheckData(nIndex, FALSE);
    return pData != NULL ? pData->m_nCheck : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    CheckData* pData = GetCheckData(nIndex, TRUE);
    if (pData == NULL)
        return;
    pData->m_bEnabled = bEnabled;
    InvalidateItem(nIndex);
}

BOOL CCheckListBox::IsEnabled(int nIndex)
{
    CheckData* pData = GetCheckData(nIndex, FALSE);
    return pData != NULL ? pData->m_bEnabled : TRUE;
}

void CCheckListBox::InvalidateItem(int nIndex)
{
    RECT rc;
    if (m_hWnd != NULL && GetItemRect(nIndex, &rc) != LB_ERR)
        ::InvalidateRect(m_hWnd, &rc, FALSE);
}

CRect CCheckListBox::OnGetCheckPosition(CRect, CRect rectCheckBox)
{
    // An override may move the box. Painting and hit testing both go through CheckRect, so they
    // follow the change together.
    return rectCheckBox;
}

CRect CCheckListBox::CheckRect(const RECT& rcItem)
{
    // Centres the box vertically. For an item at left 0, top 40 and height 20, the top is 40 + (20
    // - 13) / 2 = 43, giving a box from (2, 43) to (15, 56).
    int cy = rcItem.bottom - rcItem.top;
    int nTop = rcItem.top + (cy - kCheckSize) / 2;
    CRect rectCheck(rcItem.left + kCheckMargin, nTop,
                    rcItem.left + kCheckMargin + kCheckSize, nTop + kCheckSize);
    return OnGetCheckPosition(CRect(rcItem), rectCheck);
}

int CCheckListBox::CalcMinimumItemHeight()
{
    HDC hDC = ::GetDC(m_hWnd);
    // The control's font has to be selected first, or the metrics would describe the DC's default
    // font.
    HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    TEXTMETRIC tm;
    ::GetTextMetrics(hDC, &tm);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    m_cyText = tm.tmHeight;
    // Text 12 high gives 15, the box plus its margin; text 16 high gives 16. DrawItem later uses
    // m_cyText to centre the text.
    return std::max(m_cyText, kCheckSize + kCheckMargin);
}

int CCheckListBox::CheckFromPoint(CPoint point, BOOL& bInCheck)
{
    bInCheck = FALSE;
    BOOL bOutside = TRUE;
    int nIndex = (int)ItemFromPoint(point, bOutside);
    // The list box names the nearest item even for a point outside it, so the outside flag must be
    // checked as well as the index.
    if (bOutside || nIndex < 0 || nIndex >= GetCount())
        return -1;
    RECT rcItem;
    if (GetItemRect(nIndex, &rcItem) == LB_ERR)
        return -1;
    // The whole band left of the text counts as the check box.
    CRect rectCheck = CheckRect(rcItem);
    // With the item at left 0 and the box ending at 15, x from 0 to 16 counts as a hit.
    bInCheck = point.x >= rcItem.left && point.x < rectCheck.right + kCheckMargin;
    return nIndex;
}

void CCheckListBox::NotifyCheckChange()
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != NULL)
        ::SendMessage(hParent, WM_COMMAND,
                      MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::ToggleCheck(int nIndex)
{
    // Three-state boxes go 0, 1, 2, 0; others alternate 0 and 1. In a two-state list a stored 2 is
    // first reduced to 0 and so becomes 1.
    int nModulo = (m_nStyle == BS_AUTO3STATE) ? 3 : 2;
    int nCheck = GetCheck(nIndex) % nModulo;
    int nNewCheck = (nCheck + 1) % nModulo;
    BOOL bMulti = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    if (bMulti && GetSel(nIndex) > 0)
        SetSelectionCheck(nNewCheck);   // a selected item carries the whole selection
    else
        SetCheck(nIndex, nNewCheck);
}

void CCheckListBox::SetSelectionCheck(int nCheck)
{
    int nCount = GetCount();
    for (int i = 0; i < nCount; i++) {
        // Selected items all take the same new state instead of each flipping its own; disabled
        // ones keep theirs.
        if (GetSel(i) > 0 && IsEnabled(i))
            SetCheck(i, nCheck);
    }
}

void CCheckListBox::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    BOOL bInCheck = FALSE;
    int nIndex = CheckFromPoint(point, bInCheck);
    if (nIndex >= 0 && !IsEnabled(nIndex))
        return;   // disabled items take no clicks
    if (nIndex >= 0 && bInCheck && (m_nStyle == BS_AUTOCHECKBOX || m_nStyle == BS_AUTO3STATE)) {
        ToggleCheck(nIndex);
        BOOL bMulti = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        // Default processing of the click would change the selection, so it is skipped when the
        // toggle was applied to a selected item of a multiple-selection list.
        if (!(bMulti && GetSel(nIndex) > 0))
            Default();
        // Sent after the state is stored, so a parent that calls GetCheck in its handler sees the
        // new value.
        NotifyCheckChange();
        return;
    }
    Default();
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    BOOL bInCheck = FALSE;
    int nIndex = CheckFromPoint(point, bInCheck);
    if (nIndex >= 0 && bInCheck) {
        OnLButtonDown(nFlags, point);   // a quick second click toggles again
        return;
    }
    if (nIndex >= 0 && !IsEnabled(nIndex))
        return;
    Default();
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SPACE && (m_nStyle == BS_AUTOCHECKBOX || m_nStyle == BS_AUTO3STATE)) {
        int nIndex = GetCaretIndex();
        if (nIndex >= 0 && nIndex < GetCount() && IsEnabled(nIndex)) {
            if (GetStyle() & LBS_MULTIPLESEL) {
                // The space bar also flips the selection here: keep it as it is.
                ToggleCheck(nIndex);
                NotifyCheckChange();
                return;
            }
            // In other lists the key still goes on to the list box below.
            ToggleCheck(nIndex);
            NotifyCheckChange();
        }
    }
    Default();
}

void CCheckListBox::PreDrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Works on a copy, so the narrowed rectangle and the substituted item data reach DrawItem
    // without altering the caller's structure.
    DRAWITEMSTRUCT dis = *lpDIS;
    int nIndex = (int)dis.itemID;
    // The system fills in the stored item data directly, so this is the record pointer, not the
    // program's value.
    CheckData* pData = nIndex >= 0 ? (CheckData*)dis.itemData : NULL;
    BOOL bEnabled = pData != NULL ? pData->m_bEnabled : TRUE;
    if (nIndex >= 0 && (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        CRect rectCheck = CheckRect(dis.rcItem);
        RECT rcBand = dis.rcItem;
        rcBand.right = rectCheck.right + kCheckMargin;
        ::FillRect(dis.hDC, &rcBand, ::GetSysColorBrush(COLOR_WINDOW));
        UINT nState = DFCS_BUTTONCHECK | DFCS_FLAT;
        int nCheck = pData != NULL ? pData->m_nCheck : 0;
        // State 2 replaces the flags instead of adding to them, because the three-state button is
        // a different control type to DrawFrameControl.
        if (nCheck == 1)
            nState |= DFCS_CHECKED;
        else if (nCheck == 2)
            nState = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
        if (!bEnabled)
            nState |= DFCS_INACTIVE;
        RECT rc = rectCheck;
        ::DrawFrameControl(dis.hDC, &rc, DFC_BUTTON, nState);
    }
    // Computed outside the block above because a focus-only request also needs the text area. The
    // clamp that follows keeps a very narrow item from getting an inverted rectangle.
    dis.rcItem.left = CheckRect(lpDIS->rcItem).right + kCheckMargin;
    if (dis.rcItem.left > dis.rcItem.right)
        dis.rcItem.left = dis.rcItem.right;
    if (pData != NULL)
        dis.itemData = pData->m_dwUserData;
    if (!bEnabled)
        dis.itemState |= ODS_DISABLED;
    DrawItem(&dis);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    HDC hDC = lpDIS->hDC;
    RECT rc = lpDIS->rcItem;
    int nIndex = (int)lpDIS->itemID;
    if (nIndex >= 0 && (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
        BOOL bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0 || !::IsWindowEnabled(m_hWnd);
        COLORREF crBk = ::GetSysColor(bSelected && !bDisabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        COLORREF crText = ::GetSysColor(bDisabled ? COLOR_GRAYTEXT
                                        : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        COLORREF crOldBk = ::SetBkColor(hDC, crBk);
        COLORREF crOldText = ::SetTextColor(hDC, crText);
        CString strText;
        if (GetStyle() & LBS_HASSTRINGS)
            GetText(nIndex, strText);
        int cyItem = rc.bottom - rc.top;
        // With an item height of 20 and text height of 16 the text starts 2 below the top; while
        // the text height is still unknown it starts at the top.
        int y = rc.top + (cyItem - (m_cyText > 0 ? m_cyText : cyItem)) / 2;
        ::ExtTextOut(hDC, rc.left + kCheckMargin, y, ETO_OPAQUE | ETO_CLIPPED, &rc,
                     (LPCTSTR)strText, strText.GetLength(), NULL);
        ::SetBkColor(hDC, crOldBk);
        ::SetTextColor(hDC, crOldText);
    }
    if ((lpDIS->itemAction & ODA_FOCUS) || (lpDIS->itemState & ODS_FOCUS)) {
        // DrawFocusRect uses XOR, so a focus change draws or erases the frame with the same call.
        if ((lpDIS->itemAction & ODA_FOCUS) || (lpDIS->itemAction & ODA_DRAWENTIRE))
            ::DrawFocusRect(hDC, &rc);
    }
}

void CCheckListBox::PreMeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    MEASUREITEMSTRUCT mis = *lpMIS;
    int nMin = CalcMinimumItemHeight();
    CheckData* pData = (int)mis.itemID >= 0 ? (CheckData*)mis.itemData : NULL;
    if (pData != NULL)
        mis.itemData = pData->m_dwUserData;
    // Set before MeasureItem so that an override starts from the minimum. The maximum taken
    // afterwards lets it make the item taller but not shorter than the text or box.
    mis.itemHeight = nMin;
    MeasureItem(&mis);
    lpMIS->itemHeight = std::max((int)mis.itemHeight, nMin);
    if (lpMIS->itemWidth < mis.itemWidth)
        lpMIS->itemWidth = mis.itemWidth;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    // The minimum height (text or check box) is already filled in.
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM:
        PreDrawItem((LPDRAWITEMSTRUCT)lParam);
        break;
    case WM_MEASUREITEM:
        PreMeasureItem((LPMEASUREITEMSTRUCT)lParam);
        break;
    default:
        // Deleted items already carry the program's own data (see WindowProc).
        return CListBox::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != NULL)
        *pResult = TRUE;
    return TRUE;
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_GETITEMDATA: {
        LRESULT lRaw = DefWindowProc(LB_GETITEMDATA, wParam, 0);
        // An item without a record has no program value yet, so 0 is returned as a plain list box
        // would.
        if (lRaw == LB_ERR || lRaw == 0)
            return lRaw;
        return (LRESULT)((CheckData*)lRaw)->m_dwUserData;
    }
    case LB_SETITEMDATA: {
        // Creates the record if needed, since the value must live in it and not in the item's data
        // slot.
        CheckData* pData = GetCheckData((int)wParam, TRUE);
        if (pData == NULL)
            return LB_ERR;
        pData->m_dwUserData = (DWORD_PTR)lParam;
        return 0;
    }
    case LB_DELETESTRING:
        FreeCheckData((int)wParam);
        break;
    case LB_RESETCONTENT:
    case WM_DESTROY:
        // This must precede the base handling, while the items and their pointers can still be
        // read.
        FreeAllCheckData();
        break;
    case WM_SETFONT: {
        // The base call comes first so that WM_GETFONT, used in the height calculation, already
        // returns the new font.
        LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
        if (GetStyle() & LBS_OWNERDRAWFIXED)
            SetItemHeight(0, CalcMinimumItemHeight());
        return lResult;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
