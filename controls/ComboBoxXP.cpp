// The flat combo box of the XP look.
#include "controls/ComboBoxXP.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"
#include "fw/ClientDC.h"

// Lets the standard combo box paint itself and then draws a flat frame and drop button over the
// result. Hovering comes from two sources, the tracker for the combo and the subclassed edit box,
// and together with the focus it decides the frame colour at each paint. SetUp has to run once the
// window exists, since both depend on its handle.
BEGIN_MESSAGE_MAP(CComboBoxXP, CComboBox)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CComboBoxXP::CComboBoxXP() {}

CComboBoxXP::~CComboBoxXP() {}

void CComboBoxXP::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    SetUp();
}

// During creation the edit box does not exist yet when PreSubclassWindow runs, so SetUp is
// repeated here; the handle check in it prevents subclassing twice.
int CComboBoxXP::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CComboBox::OnCreate(lpcs) == -1)
        return -1;
    SetUp();
    return 0;
}

// Subclasses the edit box of a drop-down combo (a drop list has none).
void CComboBoxXP::SetUp()
{
    m_tracker.Init(m_hWnd, HOVER_REPAINT);
    if (m_edit.m_hWnd != NULL)
        return;
    HWND hEdit = ::GetWindow(m_hWnd, GW_CHILD);
    char szClass[16] = "";
    if (hEdit != NULL && ::GetClassNameA(hEdit, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "Edit") == 0)
    {
        m_edit.SubclassWindow(hEdit);
        m_edit.SetHoverOwner(m_hWnd);
    }
}

bool CComboBoxXP::HasFocusInside() const
{
    HWND hFocus = ::GetFocus();
    // IsChild is false for the window itself, so a drop list holding the focus needs its own
    // comparison.
    return hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
}

COLORREF CComboBoxXP::FrameColor() const
{
    if (::IsWindowEnabled(m_hWnd) && (IsHot() || HasFocusInside()))
        return ::GetSysColor(COLOR_HIGHLIGHT);
    return HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0);
}

// The control paints itself first; the frame, its inner ring and the drop
// button are then drawn over it.
void CComboBoxXP::OnPaint()
{
    Default();
    CClientDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const COLORREF crFrame = FrameColor();
    {
        CPenSelector pen(dc.m_hDC, crFrame);
        // With no brush, Rectangle draws outlines only and leaves the combo's content visible.
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(rc);
        CPenSelector inner(dc.m_hDC, ::GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
        CRect rcInner(rc);
        rcInner.DeflateRect(1, 1);
        dc.Rectangle(rcInner);
    }
    const int cxButton = ::GetSystemMetrics(SM_CXVSCROLL);
    // The button stays inside the outer frame but covers the inner ring: in a 120 by 22 client
    // area with a 17 wide scroll bar it spans 102 to 119 and 1 to 21.
    m_button.SetRect(CRect(rc.right - cxButton - 1, rc.top + 1, rc.right - 1, rc.bottom - 1));
    m_button.Draw(&dc, IsHot(), GetDroppedState() != FALSE, IsWindowEnabled() != FALSE);
}

void CComboBoxXP::OnMouseMove(UINT nFlags, CPoint point)
{
    CComboBox::OnMouseMove(nFlags, point);
    m_tracker.OnMouseMove(m_hWnd);
}

LRESULT CComboBoxXP::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracker.OnMouseLeave(m_hWnd);
    return 0;
}
