/*
 * Edits a label's text in place and returns it to the owning CDrawText. Enter and Esc move the
 * focus to the parent, which leads to OnKillFocus and from there to Finish. Finish hides the
 * window, and visibility then tells the other handlers whether an edit is still open.
 */
#include "chart/linestudies/DrawLEdit.h"
#include "chart/linestudies/DrawText.h"

IMPLEMENT_DYNAMIC(CDrawLEdit, CEdit)

BEGIN_MESSAGE_MAP(CDrawLEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CDrawLEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        const WPARAM k = pMsg->wParam;
        const bool bModifier = ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_TAB) < 0;
        // These keys are dispatched to the editor directly, and TRUE stops further translation, so
        // accelerators up the window chain do not take them.
        if (k == VK_RETURN || k == VK_ESCAPE || k == VK_DELETE || bModifier)
        {
            const bool bMultiLine = (GetStyle() & ES_MULTILINE) != 0;
            // Esc is swallowed in a multi-line editor; in a single-line one it goes on and arrives
            // in OnChar.
            if (!(k == VK_ESCAPE && bMultiLine))
            {
                ::TranslateMessage(pMsg);
                ::DispatchMessage(pMsg);
            }
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CDrawLEdit::Finish()
{
    CString strText;
    GetWindowText(strText);
    CDrawText* pOwner = m_pOwner;
    // Without an owner the text is dropped, and the editor is still hidden.
    if (pOwner != NULL)
    {
        pOwner->EndEdit(strText, GetParent());
        pOwner->SaveIfChanged();
    }
    ShowWindow(SW_HIDE);
}

void CDrawLEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN || nChar == VK_ESCAPE)
    {
        // As a loss of the focus: the text goes to the label.
        CWnd* pParent = GetParent();
        // SetFocus triggers OnKillFocus, which calls Finish; calling it here as well would hand
        // the text over twice.
        if (pParent != NULL && ::GetFocus() == m_hWnd)
            pParent->SetFocus();
        else if (IsWindowVisible())
            Finish();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CDrawLEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (IsWindowVisible())
        Finish();
}
