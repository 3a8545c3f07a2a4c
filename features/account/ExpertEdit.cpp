#include "features/account/ExpertEdit.h"
#include "features/account/ExpertOnlineBar.h"

BEGIN_MESSAGE_MAP(CExpertEdit, CPimEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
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
        return;
    }
    CPimEdit::OnChar(nChar, nRepCnt, nFlags);
}
