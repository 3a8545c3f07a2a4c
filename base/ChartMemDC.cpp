/*
 * Swaps colours at the moment an object is selected or a fill is made, testing m_bPrinting on each
 * call, and leaves the drawing to CDC or GDI. The pen and brush swaps need the shared objects of
 * CreatePrintObjects; before it has run, the caller's objects are used even when printing. Text
 * colours and solid fills are swapped without them, and SetBkColor and FillRgn pass their
 * arguments through unchanged.
 */
#include "base/ChartMemDC.h"

namespace {

CPen* s_pPrintPen = NULL;
CBrush* s_pPrintBrush = NULL;

bool PenColor(CPen* pPen, COLORREF& crOut)
{
    if (pPen == NULL || pPen->GetSafeHandle() == NULL)
        return false;
    LOGPEN logPen;
    // Only a plain pen fills exactly a LOGPEN; one made by ExtCreatePen fails this size test and
    // is read as an EXTLOGPEN below.
    if (::GetObject(pPen->GetSafeHandle(), sizeof(logPen), &logPen) == sizeof(logPen))
    {
        crOut = logPen.lopnColor;
        return true;
    }
    EXTLOGPEN extPen;
    if (::GetObject(pPen->GetSafeHandle(), sizeof(extPen), &extPen) > 0)
    {
        crOut = extPen.elpColor;
        return true;
    }
    return false;
}

bool IsBlackBrush(CBrush* pBrush)
{
    LOGBRUSH logBrush;
    if (pBrush == NULL || pBrush->GetSafeHandle() == NULL ||
        ::GetObject(pBrush->GetSafeHandle(), sizeof(logBrush), &logBrush) == 0)
        return false;
    return logBrush.lbColor == RGB(0, 0, 0);
}

} // namespace

int CreatePrintObjects()
{
    // Each object is made only when missing, so a repeated call keeps the pointers already handed
    // out.
    if (s_pPrintBrush == NULL)
        s_pPrintBrush = new CBrush(PRINT_BACK_COLOR);
    if (s_pPrintPen == NULL)
        s_pPrintPen = new CPen(PS_SOLID, 1, PRINT_TEXT_COLOR);
    return 1;
}

CPen* GetPrintPen()
{
    return s_pPrintPen;
}

CBrush* GetPrintBrush()
{
    return s_pPrintBrush;
}

CChartMemDC::CChartMemDC() : m_cOwnsDC(1)
{
}

CChartMemDC::CChartMemDC(CDC* pDC) : m_cOwnsDC(0)
{
    if (pDC != NULL)
    {
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        // The printing flag is taken over with the handles; without it the swaps would not happen
        // on a borrowed printer DC.
        m_bPrinting = pDC->m_bPrinting;
    }
}

CChartMemDC::~CChartMemDC()
{
    // Borrowed handles are cleared before the CDC destructor runs, since that deletes the DC it
    // still holds and the lender would lose it.
    if (!m_cOwnsDC)
    {
        m_hDC = NULL;
        m_hAttribDC = NULL;
    }
}

CPen* CChartMemDC::SelectPen(CPen* pPen)
{
    COLORREF crColor = 0;
    if (m_bPrinting && s_pPrintPen != NULL && PenColor(pPen, crColor) && crColor == RGB(255, 255, 255))
        pPen = s_pPrintPen;
    return CDC::SelectObject(pPen);
}

CBrush* CChartMemDC::SelectBrush(CBrush* pBrush)
{
    if (m_bPrinting && s_pPrintBrush != NULL && IsBlackBrush(pBrush))
        pBrush = s_pPrintBrush;
    return CDC::SelectObject(pBrush);
}

void CChartMemDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (m_bPrinting && s_pPrintBrush != NULL && IsBlackBrush(pBrush))
        pBrush = s_pPrintBrush;
    ::FillRect(m_hDC, lpRect, pBrush != NULL ? (HBRUSH)pBrush->GetSafeHandle() : NULL);
}

void CChartMemDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    if (m_bPrinting && crColor == RGB(0, 0, 0))
        crColor = PRINT_BACK_COLOR;
    CDC::FillSolidRect(lpRect, crColor);
}

COLORREF CChartMemDC::SetTextColor(COLORREF crColor)
{
    if (m_bPrinting && crColor == RGB(255, 255, 255))
        crColor = PRINT_TEXT_COLOR;
    return CDC::SetTextColor(crColor);
}

COLORREF CChartMemDC::SetBkColor(COLORREF crColor)
{
    return CDC::SetBkColor(crColor);
}

BOOL CChartMemDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return CDC::FillRgn(pRgn, pBrush);
}
