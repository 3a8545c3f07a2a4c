/*
 * Keeps a small text box on a view: it works out where the text fits, has the view repaint what
 * the box leaves and what it will cover, and paints it. SetRect stores the wanted rectangle and
 * reports old and new areas through m_rectRepaint; Draw later records in m_rect what was really
 * covered, and the next move or erase starts from that. Measuring ahead and drawing share
 * LayoutBox and PaintedRect, so both follow the same rules. A hover tip also runs through two
 * timer steps, and a set of live labels guards the timer callback.
 */
#include "chart/objects/DrawCursorLabel.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <set>

namespace {
// Labels alive: a timer that fires after its label went finds nothing.
std::set<CDrawCursorLabel*>& LiveLabels()
{
    static std::set<CDrawCursorLabel*> s_labels;
    return s_labels;
}

// COLORREF is 0x00BBGGRR, so 0xFF0000 is pure blue, and 0xFFA850 on the next line is red 0x50,
// green 0xA8, blue 0xFF.
const COLORREF AXIS_LABEL_BLUE = 0xFF0000;
const COLORREF HOVER_TIP_BACK = 0xFFA850;
const COLORREF LABEL_TEXT = 0xFFFFFF;
const int BORDER_PLACE = 30;   // 图形边框线
const int BACK_PLACE = 15;     // 背景
} // namespace

CDrawCursorLabel::CDrawCursorLabel(const RECT* pRect)
    : CKqDrawObj(pRect), m_pOwningView(NULL), m_hTimerWnd(NULL), m_nTimerStep(0)
{
    m_ptRest.x = m_ptRest.y = 0;
    ::SetRectEmpty(&m_rectRequested);
    if (pRect != NULL)
        m_rectRequested = *pRect;
    LiveLabels().insert(this);
}

CDrawCursorLabel::~CDrawCursorLabel()
{
    // KillTimer does not take back a WM_TIMER already in the queue, so the label must also leave
    // the live set; TimerProc then ignores the late message.
    KillOwnTimer();
    LiveLabels().erase(this);
}

void CDrawCursorLabel::KillOwnTimer()
{
    if (m_nTimerStep != 0 && m_hTimerWnd != NULL && ::IsWindow(m_hTimerWnd))
        ::KillTimer(m_hTimerWnd, (UINT_PTR)this);
    m_nTimerStep = 0;
}

int CDrawCursorLabel::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    if (pNotifyTarget == NULL)
    {
        // Erased: the view's background over the box the label was last
        // drawn in (the requested rectangle around it holds the view's own
        // picture, which stays), and the view asked to paint that box again.
        // The window's own DC counts in pixels, the label in the view's units.
        if (m_pOwningView != NULL && m_pOwningView->GetHwnd() != NULL)
        {
            HWND hWnd = m_pOwningView->GetHwnd();
            CRect rcDrawn = m_rect;
            m_pOwningView->LogicalToDeviceRect(&rcDrawn);
            HDC hDC = ::GetDC(hWnd);
            const LineStyleItem* pBack = CFigurePainter::ColorItem(BACK_PLACE);
            HBRUSH hBrush = ::CreateSolidBrush(pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0));
            ::FillRect(hDC, &rcDrawn, hBrush);
            ::DeleteObject(hBrush);
            ::ReleaseDC(hWnd, hDC);
            m_rectRepaint = m_rect;
            m_pOwningView->OnObjectChanged(this);
        }
        return 0;
    }
    RECT rect = pRect != NULL ? *pRect : m_rectRequested;
    if (IsStyle(LABEL_STYLE_HOVER_TIP))
    {
        m_pOwningView = pNotifyTarget;
        HWND hWnd = pNotifyTarget->GetHwnd();
        if (hWnd != NULL)
        {
            ::GetCursorPos(&m_ptRest);
            Show(0, pNotifyTarget);
            // Must run before m_hTimerWnd is replaced: a timer armed on an earlier window can be
            // stopped only through the old handle.
            KillOwnTimer();
            m_hTimerWnd = hWnd;
            m_nTimerStep = 1;
            ::SetTimer(hWnd, (UINT_PTR)this, LABEL_REST_MS, TimerProc);
        }
        ::OffsetRect(&rect, 10, 10);
    }
    else
        m_pOwningView = pNotifyTarget;
    // The view paints again where the label was drawn (its borders too) and
    // where it is drawn next: a moved label leaves nothing of itself over
    // the axis and comes out whole at its new place.
    CRect rcRepaint = m_rect;
    // The new rectangle has to be stored before NextPaintedRect is asked, since the measuring
    // starts from m_rectRequested.
    m_rectRequested = rect;
    CKqDrawObj::SetRect(&rect, NULL);
    if (IsVisible())
    {
        const RECT painted = NextPaintedRect();
        rcRepaint.UnionRect(&rcRepaint, &painted);
    }
    rcRepaint.UnionRect(&rcRepaint, &rect);
    m_rectRepaint = rcRepaint;
    pNotifyTarget->OnObjectChanged(this);
    return 1;
}

int CDrawCursorLabel::Show(int nVisible, CKqView* pNotifyTarget)
{
    // Shown: the view paints where the whole box comes (it may stand beyond
    // the requested rectangle).
    if (nVisible != 0 && !IsVisible())
    {
        const RECT painted = NextPaintedRect();
        m_rect.UnionRect(&m_rect, &painted);
    }
    return CKqDrawObj::Show(nVisible, pNotifyTarget);
}

RECT CDrawCursorLabel::NextPaintedRect() const
{
    RECT rect = m_rectRequested;
    if (m_strText.IsEmpty())
        return rect;
    // No view DC is at hand here, so a memory DC with the font Draw uses does the measuring;
    // without text or DC the requested rectangle has to do.
    HDC hDC = ::CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return rect;
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    UINT nFlags = 0;
    rect = PaintedRect(LayoutBox(hDC, nFlags));
    ::SelectObject(hDC, hOldFont);
    ::DeleteDC(hDC);
    return rect;
}

RECT CDrawCursorLabel::LayoutBox(HDC hDC, UINT& nFlags) const
{
    const bool bAxis = IsStyle(LABEL_STYLE_VERTICAL | LABEL_STYLE_HORIZONTAL) != 0;
    const RECT& want = m_rectRequested;
    // DT_CALCRECT keeps left and top. A hover tip wraps at the requested width and grows
    // downwards; an axis label is measured as one line and may end up wider or narrower than
    // asked.
    RECT box = want;
    ::DrawTextA(hDC, m_strText, m_strText.GetLength(), &box,
                DT_CALCRECT | DT_WORDBREAK | (bAxis ? DT_SINGLELINE : 0));
    nFlags = DT_WORDBREAK;
    if (IsStyle(LABEL_STYLE_HORIZONTAL))
    {
        // The requested width stays; a box below the requested bottom flips
        // above the requested top (the axis line).
        box.left = want.left;
        box.right = want.right;
        if (box.bottom > want.bottom)
        {
            // With want 100 to 115 and a text 20 high, the box runs from 100 to 120, passes 115
            // and moves to 80 to 100.
            const int h = box.bottom - box.top;
            box.bottom = want.top;
            box.top = want.top - h;
        }
        nFlags |= DT_RIGHT;
    }
    else if (IsStyle(LABEL_STYLE_VERTICAL))
    {
        if (IsStyle(LABEL_STYLE_RIGHT))
        {
            // Right edges meet and a long text grows to the left, so the flip test below does not
            // apply: want 0 to 50 with text 30 wide gives 20 to 50.
            const int w = box.right - box.left;
            box.right = want.right;
            box.left = want.right - w;
            nFlags |= DT_RIGHT;
        }
        if (box.right > want.right)
        {
            const int w = box.right - box.left;
            box.right = want.left;
            box.left = want.left - w;
        }
    }
    return box;
}

RECT CDrawCursorLabel::PaintedRect(const RECT& box) const
{
    RECT rect;
    // The side lines are drawn at box.left and at box.right, and the latter is outside the box
    // because a RECT excludes its right edge. A box from 10 to 50 is taken to cover 9 to 52.
    if (IsStyle(LABEL_STYLE_VERTICAL))
        ::SetRect(&rect, box.left - 1, box.top, box.right + 2, box.bottom + 1);
    else
        ::SetRect(&rect, box.left, box.top - 1, box.right, box.bottom + 2);
    return rect;
}

void CALLBACK CDrawCursorLabel::TimerProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD)
{
    CDrawCursorLabel* pLabel = reinterpret_cast<CDrawCursorLabel*>(nIdEvent);
    // The id is a label's address. It is only compared with the set until it is known to be alive,
    // and an orphaned timer is stopped here.
    if (LiveLabels().count(pLabel) == 0)
    {
        ::KillTimer(hWnd, nIdEvent);
        return;
    }
    pLabel->OnTimerStep();
}

void CDrawCursorLabel::OnTimerStep()
{
    if (m_hTimerWnd == NULL)
        return;
    ::KillTimer(m_hTimerWnd, (UINT_PTR)this);
    // A window timer repeats until killed, so it is killed on entry and step 1 arms step 2 itself.
    // If the mouse moved, the tip stays hidden but step 2 still runs.
    if (m_nTimerStep == 1)
    {
        POINT pt;
        ::GetCursorPos(&pt);
        if (pt.x == m_ptRest.x && pt.y == m_ptRest.y)
            Show(1, m_pOwningView);
        // The hide timer runs either way.
        m_nTimerStep = 2;
        ::SetTimer(m_hTimerWnd, (UINT_PTR)this, LABEL_SHOW_MS, TimerProc);
        return;
    }
    m_nTimerStep = 0;
    Show(0, m_pOwningView);
}

void CDrawCursorLabel::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible() || m_strText.IsEmpty())
        return;
    HDC hDC = pDC->m_hDC;
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const bool bAxis = IsStyle(LABEL_STYLE_VERTICAL | LABEL_STYLE_HORIZONTAL) != 0;
    UINT nFlags = 0;
    RECT box = LayoutBox(hDC, nFlags);
    HBRUSH hBrush = ::CreateSolidBrush(bAxis ? AXIS_LABEL_BLUE : HOVER_TIP_BACK);
    ::FillRect(hDC, &box, hBrush);
    ::DeleteObject(hBrush);
    const LineStyleItem* pBorder = CFigurePainter::ColorItem(BORDER_PLACE);
    // Each pen attribute falls back by itself: a negative style becomes solid, a width below 1
    // becomes 1, and a missing item gives dark red.
    HPEN hPen = ::CreatePen(pBorder != NULL && pBorder->m_nPenStyle >= 0 ? (int)pBorder->m_nPenStyle : PS_SOLID,
                            pBorder != NULL && pBorder->m_nPenWidth > 0 ? (int)pBorder->m_nPenWidth : 1,
                            pBorder != NULL ? pBorder->GetColor() : RGB(128, 0, 0));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    if (IsStyle(LABEL_STYLE_VERTICAL))
    {
        ::MoveToEx(hDC, box.left, box.top, NULL);
        ::LineTo(hDC, box.left, box.bottom);
        ::MoveToEx(hDC, box.right, box.top, NULL);
        ::LineTo(hDC, box.right, box.bottom);
    }
    else if (IsStyle(LABEL_STYLE_HORIZONTAL))
    {
        ::MoveToEx(hDC, box.left, box.top, NULL);
        ::LineTo(hDC, box.right, box.top);
    }
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    const COLORREF crOld = ::SetTextColor(hDC, LABEL_TEXT);
    ::DrawTextA(hDC, m_strText, m_strText.GetLength(), &box, nFlags);
    ::SetTextColor(hDC, crOld);
    // The next erase covers the borders too.
    m_rect = PaintedRect(box);
    ::SetBkMode(hDC, nOldMode);
    ::SelectObject(hDC, hOldFont);
}
