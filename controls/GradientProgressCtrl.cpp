/*
 * Paints a progress bar as strips of a colour gradient that spans the full width, so the position
 * decides how much of the gradient shows and not how it is stretched. SetPos stores the position
 * and asks for a repaint; OnPaint builds the picture in a memory bitmap and copies it over in one
 * go.
 */
#include "controls/GradientProgressCtrl.h"
#include <stdlib.h>
#include <algorithm>

BEGIN_MESSAGE_MAP(CGradientProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGradientProgressCtrl::CGradientProgressCtrl()
    : m_fPos(0.0f), m_crStart(RGB(255, 0, 0)), m_crEnd(RGB(0, 0, 255)), m_crBack(::GetSysColor(COLOR_BTNFACE)),
      m_crText(RGB(255, 255, 255)), m_bShowPercent(TRUE)
{
}

CGradientProgressCtrl::~CGradientProgressCtrl() {}

void CGradientProgressCtrl::SetPos(float fPos)
{
    // Stored before the window test, so a position set before creation is shown at the first
    // paint.
    m_fPos = fPos;
    if (m_hWnd == NULL)
        return;
    Invalidate(FALSE);
    CProgressCtrl::SetPos((int)fPos);
}

void CGradientProgressCtrl::Paint(CDC* pDC, const CRect& rect)
{
    // At zero or below the bar is plain button face, without m_crBack or the percent text.
    if (m_fPos <= 0.0f)
    {
        pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    const int cx = rect.Width();
    const int nFilled = (int)(cx * m_fPos);
    const int dr = GetRValue(m_crEnd) - GetRValue(m_crStart);
    const int dg = GetGValue(m_crEnd) - GetGValue(m_crStart);
    const int db = GetBValue(m_crEnd) - GetBValue(m_crStart);
    // One step per unit of the channel that changes most: red to blue gives 255 steps.
    int nSteps = std::max(abs(dr), std::max(abs(dg), abs(db)));
    if (nSteps < 1)
        nSteps = 1;   // one colour: one step over the whole bar
    const float fStepWidth = (float)cx / nSteps;
    const float fr = (float)dr / nSteps, fg = (float)dg / nSteps, fb = (float)db / nSteps;
    for (int i = 0; i < nSteps; i++)
    {
        // Both edges are computed from the step number, so rounding leaves no gaps between strips.
        // On a bar narrower than the step count some strips are 0 pixels wide.
        const int nLeft = rect.left + (int)(i * fStepWidth);
        const int nRight = rect.left + (int)((i + 1) * fStepWidth);
        const COLORREF cr = RGB((int)(GetRValue(m_crStart) + i * fr), (int)(GetGValue(m_crStart) + i * fg),
                                (int)(GetBValue(m_crStart) + i * fb));
        pDC->FillSolidRect(nLeft, rect.top, nRight - nLeft, rect.Height(), cr);
        // The strip that passes the filled width is still drawn whole. With 510 pixels, 255 steps
        // and position 0.5, nFilled is 255; the strip ending at 256 is the last, and the
        // background starts there.
        if (nRight - rect.left > nFilled)
        {
            pDC->FillSolidRect(nRight, rect.top, rect.right - nRight, rect.Height(), m_crBack);
            break;
        }
    }
    if (m_bShowPercent)
    {
        CString strText;
        // The cast cuts off the fraction, so 0.999 shows as 99%.
        strText.Format("%d%%", (int)(m_fPos * 100));
        pDC->SetTextColor(m_crText);
        pDC->SetBkMode(TRANSPARENT);
        CRect rcText = rect;
        pDC->DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CGradientProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height()))
    {
        // Without a memory bitmap the bar is drawn straight to the screen.
        Paint(&dc, rect);
        return;
    }
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    // A new memory DC starts with the system font, so the control's own font has to be selected
    // for the percent text.
    CFont* pOldFont = memDC.SelectObject(GetFont());
    Paint(&memDC, rect);
    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
    if (pOldFont != NULL)
        memDC.SelectObject(pOldFont);
    // The bitmap is destroyed before memDC, in reverse order of declaration, so it must be out of
    // the DC by then.
    memDC.SelectObject(pOldBitmap);
}

BOOL CGradientProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Paint covers the whole client area, so erasing first would just cause flicker.
    return TRUE;
}
