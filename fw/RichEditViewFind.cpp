// CRichEditView: Edit > Find and Find Next through the system's modeless
// find dialog.
#include "fw/RichEditView.h"
#include "fw/FindReplaceDialog.h"
#include "fw/CmdUI.h"

const UINT CRichEditView::s_nFindReplaceMsg = ::RegisterWindowMessageA(FINDMSGSTRINGA);

void CRichEditView::OnEditFind()
{
    if (m_pFindDialog != NULL)
    {
        m_pFindDialog->SetActiveWindow();
        m_pFindDialog->ShowWindow(SW_SHOW);
        return;
    }
    // The selection seeds the search when it is one line of text.
    CString strFind = GetRichEditCtrl().GetSelText();
    if (strFind.IsEmpty() || strFind.FindOneOf("\r\n") >= 0)
        strFind = m_strFind;
    DWORD dwFlags = (m_bNext ? FR_DOWN : 0) | (m_bCase ? FR_MATCHCASE : 0) | (m_bWord ? FR_WHOLEWORD : 0);
    CFindReplaceDialog* pDialog = new CFindReplaceDialog;
    if (!pDialog->Create(TRUE, strFind, NULL, dwFlags, this))
    {
        delete pDialog;
        return;
    }
    m_pFindDialog = pDialog;
    pDialog->SetActiveWindow();
    pDialog->ShowWindow(SW_SHOW);
}

void CRichEditView::OnEditRepeat()
{
    if (!FindText(m_strFind, m_bCase, m_bWord, m_bNext))
        OnTextNotFound(m_strFind);
}

void CRichEditView::OnUpdateNeedText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::GetWindowTextLength(m_hWnd) != 0);
}

void CRichEditView::OnUpdateNeedFind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::GetWindowTextLength(m_hWnd) != 0 && !m_strFind.IsEmpty());
}

LRESULT CRichEditView::OnFindReplaceCmd(WPARAM, LPARAM lParam)
{
    CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
    if (pDialog == NULL || pDialog != m_pFindDialog)
        return 0;
    if (pDialog->IsTerminating())
        m_pFindDialog = NULL;
    else if (pDialog->FindNext())
        OnFindNext(pDialog->GetFindString(), pDialog->SearchDown(), pDialog->MatchCase(),
                   pDialog->MatchWholeWord());
    return 0;
}

void CRichEditView::OnDestroy()
{
    // The dialog outlives no view: it would report to a window that is gone.
    if (m_pFindDialog != NULL && ::IsWindow(m_pFindDialog->m_hWnd))
        m_pFindDialog->DestroyWindow();
    m_pFindDialog = NULL;
    CCtrlView::OnDestroy();
}

void CRichEditView::OnFindNext(LPCTSTR lpszFind, BOOL bNext, BOOL bCase, BOOL bWord)
{
    m_strFind = lpszFind;
    m_bNext = bNext;
    m_bCase = bCase;
    m_bWord = bWord;
    if (!FindText(lpszFind, bCase, bWord, bNext))
        OnTextNotFound(lpszFind);
}

void CRichEditView::OnTextNotFound(LPCTSTR)
{
    ::MessageBeep(MB_ICONHAND);
}

namespace {

// One search of the control in [cpMin, cpMax) (down) or from cpMin back to
// cpMax (up); the found range, or cpMin -1.
CHARRANGE FindIn(HWND hWnd, LPCTSTR lpszFind, DWORD dwFlags, LONG cpMin, LONG cpMax)
{
    FINDTEXTEXA ft;
    ft.chrg.cpMin = cpMin;
    ft.chrg.cpMax = cpMax;
    ft.lpstrText = lpszFind;
    ft.chrgText.cpMin = ft.chrgText.cpMax = -1;
    if (::SendMessageA(hWnd, EM_FINDTEXTEX, dwFlags, (LPARAM)&ft) < 0)
        ft.chrgText.cpMin = ft.chrgText.cpMax = -1;
    return ft.chrgText;
}

} // namespace

BOOL CRichEditView::FindText(LPCTSTR lpszFind, BOOL bCase, BOOL bWord, BOOL bNext)
{
    if (lpszFind == NULL || *lpszFind == '\0' || m_hWnd == NULL)
        return FALSE;
    CRichEditCtrl& ctrl = GetRichEditCtrl();
    const LONG nLength = TextLength();
    CHARRANGE sel;
    ctrl.GetSel(sel);
    const DWORD dwFlags = (bCase ? FR_MATCHCASE : 0) | (bWord ? FR_WHOLEWORD : 0) | (bNext ? FR_DOWN : 0);
    CHARRANGE found;
    if (bNext)
    {
        // After the start of the selection (so a selected hit is passed),
        // then once round from the top.
        const LONG nStart = sel.cpMin != sel.cpMax ? sel.cpMin + 1 : sel.cpMin;
        found = FindIn(m_hWnd, lpszFind, dwFlags, nStart, nLength);
        if (found.cpMin < 0 && nStart > 0)
            found = FindIn(m_hWnd, lpszFind, dwFlags, 0, nLength);
    }
    else
    {
        // Before the selection's start, then once round from the end.
        found = FindIn(m_hWnd, lpszFind, dwFlags, sel.cpMin, 0);
        if (found.cpMin < 0 && sel.cpMin < nLength)
            found = FindIn(m_hWnd, lpszFind, dwFlags, nLength, 0);
    }
    if (found.cpMin < 0)
        return FALSE;
    ctrl.SetSel(found);
    ctrl.SendMessage(EM_SCROLLCARET, 0, 0);
    return TRUE;
}
