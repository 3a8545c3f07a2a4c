/*
 * Serves two kinds of edit box, told apart by m_nKind, that cooperate with a CExpertOnlineBar
 * parent. A key typed in kind 1 goes to the keyboard wizard before normal dispatch, and the chosen
 * stock returns as a registered message that rewrites the text and moves the focus on. The parent
 * is cast at each use, so under another parent the sending and the focus move are skipped.
 */
#include "features/account/ExpertEdit.h"
#include "features/account/ExpertOnlineBar.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageFrames.h"

BEGIN_MESSAGE_MAP(CExpertEdit, CPimEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

CExpertEdit::CExpertEdit() : m_nHasFocus(0), m_nKind(0)
{
}

void CExpertEdit::OnSetFocus(CWnd* pOldWnd)
{
    m_nHasFocus = 1;
    CPimEdit::OnSetFocus(pOldWnd);
}

void CExpertEdit::OnKillFocus(CWnd* pNewWnd)
{
    m_nHasFocus = 0;
    CPimEdit::OnKillFocus(pNewWnd);
}

UINT CExpertEdit::OnGetDlgCode()
{
    // Without this flag a dialog would take Enter for its default button, and OnChar would never
    // see VK_RETURN.
    return CPimEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CExpertEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN)
    {
        if (m_nKind == 2)
        {
            CExpertOnlineBar* pBar = dynamic_cast<CExpertOnlineBar*>(GetParent());
            if (pBar != NULL)
                pBar->SendQuestion();
            SetFocus();
        }
        // Enter is swallowed for every kind, so the base edit never handles it.
        return;
    }
    CPimEdit::OnChar(nChar, nRepCnt, nFlags);
}

CString CExpertEdit::StockText(const StockEntry* pEntry)
{
    // The length is bounded by the array size, so a code that fills szCode without a terminating
    // zero is still read correctly.
    CString strCode(pEntry->m_key.szCode, (int)strnlen(pEntry->m_key.szCode, sizeof(pEntry->m_key.szCode)));
    strCode.TrimRight();
    const CString strName = pEntry->GetName();
    return strCode.IsEmpty() ? strName : strCode + " " + strName;
}

// Returning TRUE consumes the message, so a key that opened the wizard is not typed into the box
// as well.
BOOL CExpertEdit::PreTranslateMessage(MSG* pMsg)
{
    // a plain printable key typed into the code box asks the wizard; the
    // wizard's own rules leave out Enter, Esc, the navigation keys and keys
    // with Alt, Shift or Ctrl
    if (m_nKind == 1 && m_nHasFocus && pMsg->hwnd == m_hWnd &&
        (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam != VK_SPACE &&
        OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimEdit::PreTranslateMessage(pMsg);
}

LRESULT CExpertEdit::OnCompileDragData(WPARAM, LPARAM lParam)
{
    if (GetActiveChildFrame(NULL) == NULL)
        return 1;
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    StockEntry* pEntry = pChoice != NULL ? FindStockByKey(&pChoice->key, TRUE) : NULL;
    if (pEntry == NULL)
        return 0;
    SetWindowText(StockText(pEntry));
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    CExpertOnlineBar* pBar = dynamic_cast<CExpertOnlineBar*>(GetParent());
    if (pBar != NULL)
    {
        pBar->m_questionBox.SetFocus();
        pBar->m_questionBox.SetSel(0, -1);
    }
    return 0;
}
