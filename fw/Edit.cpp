// CEdit: creation and the members that need more than one message.
#include "fw/Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::~CEdit()
{
    DestroyWindow();
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("EDIT"), NULL, dwStyle, rect, pParentWnd, nID);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (lpszBuffer == NULL || nMaxLength <= 0)
        return 0;
    if (nMaxLength * sizeof(TCHAR) < sizeof(WORD)) {
        // Too small to carry the size word: read through a buffer of our own.
        TCHAR sz[2];
        *(LPWORD)sz = (WORD)nMaxLength;
        int n = (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)sz);
        if (n > 0)
            lpszBuffer[0] = sz[0];
        return n > nMaxLength ? nMaxLength : n;
    }
    *(LPWORD)lpszBuffer = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

CPoint CEdit::PosFromChar(UINT nChar) const
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, EM_POSFROMCHAR, nChar, 0);
    return CPoint((short)LOWORD(dw), (short)HIWORD(dw));
}

int CEdit::CharFromPos(CPoint pt) const
{
    return (int)::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y));
}
