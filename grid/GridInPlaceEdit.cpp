// The in-place cell editor of the grid.
#include "grid/GridInPlaceEdit.h"
#include "grid/KqGridCtrl.h"
#include "fw/ClientDC.h"

BEGIN_MESSAGE_MAP(CGridInPlaceEdit, CPimEdit)
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
END_MESSAGE_MAP()

namespace {

// The item mask of the end-of-edit notice: text and data.
DWORD s_dwNotifyMask = GVIF_TEXT | GVIF_DATA;

const DWORD kEditorStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;   // 0x50800080

// Page Up, Page Down and the four arrows; Home and End are left out and stay with the edit.
bool IsNavigationKey(UINT nKey)
{
    return nKey == VK_PRIOR || nKey == VK_NEXT || (nKey >= VK_LEFT && nKey <= VK_DOWN);
}

} // namespace

CGridInPlaceEdit::CGridInPlaceEdit(CWnd* pParent, const RECT& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                   LPCSTR lpszInitText, UINT nFirstChar)
    : m_nRow(nRow), m_nCol(nCol), m_strInitText(lpszInitText != NULL ? lpszInitText : ""), m_nLastChar(0),
      m_bExitOnArrows(nFirstChar != 1)
{
    if (pParent == NULL || !Create(dwStyle | kEditorStyle, rect, pParent, nID))
        return;
    // The font goes in before the text, and OnChar later asks for it again to measure with.
    SendMessage(WM_SETFONT, pParent->SendMessage(WM_GETFONT), TRUE);
    SetWindowText(m_strInitText);
    SetFocus();
    switch (nFirstChar)
    {
    case 1:
    case VK_RETURN:
        // A selection from the text's length to its end is empty, so this only puts the caret
        // behind the last character.
        SetSel(m_strInitText.GetLength(), -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        break;
    case VK_BACK:
        SetSel(m_strInitText.GetLength(), -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        // Sent as if typed, with the caret at the end, so the edit itself removes the last
        // character and OnChar runs as for any key.
        SendMessage(WM_CHAR, VK_BACK, 0);
        break;
    default:
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        // With the whole text selected, the character sent here replaces it: 'A' (65) lies above
        // VK_DOWN (40) and is sent, while VK_LEFT (37) leaves just the selection.
        if (nFirstChar < VK_SPACE || nFirstChar > VK_DOWN)
            SendMessage(WM_CHAR, nFirstChar, 0);
        break;
    }
}

CGridInPlaceEdit::~CGridInPlaceEdit()
{
}

BOOL CGridInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)
    {
        // Tab, Enter and Esc come here, not to a dialog's keys.
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        // The message was dispatched above; TRUE keeps the message loop from dispatching it a
        // second time.
        return TRUE;
    }
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CPimEdit::PreTranslateMessage(pMsg);
}

void CGridInPlaceEdit::EndEdit(UINT nKey)
{
    // The key must be stored before the focus moves: SetFocus runs OnKillFocus before it returns,
    // and that puts m_nLastChar into the notice.
    m_nLastChar = nKey;
    if (CWnd* pGrid = GetParent())
        pGrid->SetFocus();
}

void CGridInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // After a start with the mouse the arrows move the caret in the text, and end the edit only
    // with Ctrl held.
    if (IsNavigationKey(nChar) && (m_bExitOnArrows || ::GetKeyState(VK_CONTROL) < 0))
    {
        EndEdit(nChar);
        return;
    }
    if (nChar == VK_ESCAPE)
    {
        // The first text goes back before EndEdit, because OnKillFocus reads the window's text for
        // the notice.
        SetWindowText(m_strInitText);
        EndEdit(nChar);
        return;
    }
    CPimEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridInPlaceEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)
    {
        EndEdit(nChar);
        return;
    }
    CPimEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CGridInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The base class enters the character first, so that the text measured below already contains
    // it.
    CPimEdit::OnChar(nChar, nRepCnt, nFlags);
    if (m_hWnd == NULL)
        return;
    // Wide enough for the text, but not past the grid's right edge.
    CString strText;
    GetWindowText(strText);
    SIZE size = {0, 0};
    {
        // A fresh DC holds the system font, so the edit's own font is selected for measuring; the
        // block releases the DC before the window is moved.
        CClientDC dc(this);
        HGDIOBJ hOld = NULL;
        if (HFONT hFont = (HFONT)SendMessage(WM_GETFONT))
            hOld = ::SelectObject(dc.GetSafeHdc(), hFont);
        ::GetTextExtentPoint32A(dc.GetSafeHdc(), strText, strText.GetLength(), &size);
        if (hOld != NULL)
            ::SelectObject(dc.GetSafeHdc(), hOld);
    }
    CWnd* pGrid = GetParent();
    if (pGrid == NULL)
        return;
    RECT rcWindow, rcGrid;
    GetWindowRect(&rcWindow);
    // MoveWindow takes a child's position in its parent's client coordinates.
    pGrid->ScreenToClient(&rcWindow);
    pGrid->GetClientRect(&rcGrid);
    // Five pixels more than the text. For an editor from 100 to 160 and a text 80 wide, 85 are
    // wanted, so the right edge goes to 185, or to 170 if the grid ends there. The editor never
    // shrinks here.
    const int nWanted = size.cx + 5;
    if (rcWindow.right - rcWindow.left >= nWanted)
        return;
    int nRight = rcWindow.left + nWanted;
    if (nRight > rcGrid.right)
        nRight = rcGrid.right;
    if (nRight <= rcWindow.right)
        return;
    MoveWindow(rcWindow.left, rcWindow.top, nRight - rcWindow.left, rcWindow.bottom - rcWindow.top, TRUE);
}

void CGridInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    CPimEdit::OnKillFocus(pNewWnd);
    CString strText;
    GetWindowText(strText);
    GridEditNotify notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    notify.hdr.code = (UINT)GVN_ENDLABELEDIT;
    notify.item.row = m_nRow;
    notify.item.col = m_nCol;
    notify.item.mask = &s_dwNotifyMask;
    notify.item.text = strText;
    // 0 when the focus went without EndEdit, for instance through a mouse click elsewhere.
    notify.item.data = (INT_PTR)m_nLastChar;
    // A child window has no owner, so for this editor the parent, the grid, gets the notice.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner == NULL)
        hOwner = ::GetParent(m_hWnd);
    // Told once: a second loss of the focus while closing reports nothing.
    const HWND hSelf = m_hWnd;
    if (hOwner != NULL && ::IsWindow(hOwner) && !m_bReported)
    {
        // Set before the notice is sent, as the grid's handler may move the focus and bring
        // control back here. After the send only the saved handle is used, and the close is posted
        // so that the window outlives this handler.
        m_bReported = TRUE;
        ::SendMessage(hOwner, WM_NOTIFY, notify.hdr.idFrom, (LPARAM)&notify);
    }
    ::PostMessage(hSelf, WM_CLOSE, 0, 0);
}

void CGridInPlaceEdit::PostNcDestroy()
{
    CPimEdit::PostNcDestroy();
    // The object must come from new, and nothing may touch it after this, the last call for its
    // window.
    delete this;
}
