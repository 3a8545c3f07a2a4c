// The cursor-data box.
#include "chart/pageview/CutPageBox.h"

BEGIN_MESSAGE_MAP(CCutPageBox, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
const int BOX_LINE_HEIGHT = 16;
const int BOX_WIDTH = 120;
} // namespace

CCutPageBox::CCutPageBox() {}

CCutPageBox::~CCutPageBox()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CCutPageBox::CreateBox(CWnd* pOwner)
{
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    return CreateEx(WS_EX_TOOLWINDOW, lpszClass, "CCutPageBox", WS_POPUP | WS_BORDER,
                    CRect(0, 0, BOX_WIDTH, BOX_LINE_HEIGHT), pOwner, 0);
}

CString CCutPageBox::GetLine(int n) const
{
    if (n < 0 || n >= m_captions.GetSize())
        return CString();
    return m_captions[n] + " " + (n < m_values.GetSize() ? m_values[n] : CString());
}

void CCutPageBox::SetLines(const CStringArray& captions, const CStringArray& values)
{
    m_captions.Copy(captions);
    m_values.Copy(values);
    if (m_hWnd == NULL)
        return;
    const int nLines = (int)m_captions.GetSize() > 0 ? (int)m_captions.GetSize() : 1;
    SetWindowPos(NULL, 0, 0, BOX_WIDTH, nLines * BOX_LINE_HEIGHT + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(TRUE);
}

BOOL CCutPageBox::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CCutPageBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_captions.GetSize(); i++)
    {
        CRect rcLine(2, 2 + i * BOX_LINE_HEIGHT, rc.right - 2, 2 + (i + 1) * BOX_LINE_HEIGHT);
        dc.SetTextColor(RGB(192, 192, 192));
        dc.DrawText(m_captions[i], &rcLine, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        dc.SetTextColor(RGB(255, 255, 0));
        if (i < m_values.GetSize())
            dc.DrawText(m_values[i], &rcLine, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
}
