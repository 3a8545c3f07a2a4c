// The text control of the data tip.
#include "controls/DataTipEdit.h"

BEGIN_MESSAGE_MAP(CDataTipEdit, CEdit)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CDataTipEdit::OnLButtonDown(UINT, CPoint point)
{
    // the tip is dragged by its body; the caret never moves by a click
    HWND hTip = ::GetParent(m_hWnd);
    if (hTip != NULL)
    {
        ClientToScreen(&point);
        ::PostMessage(hTip, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
}

BOOL CDataTipEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

void CDataTipEdit::OnMouseMove(UINT, CPoint)
{
}

void CDataTipEdit::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CDataTipEdit::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CDataTipEdit::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
