// CChartMemDC: the device context through which views, chart pages, painters
// and tables paint. While printing it turns white pens and white text black
// and black brushes and fills white, keeping every other colour, so that the
// same drawing code serves screen and printer. It owns its DC (a memory DC
// its user creates in it) or borrows the handles of an existing one.
#pragma once
#include "fw/afxwin.h"

class CChartMemDC : public CDC
{
public:
    CChartMemDC();
    explicit CChartMemDC(CDC* pDC);
    virtual ~CChartMemDC();

    CPen* SelectPen(CPen* pPen);
    CBrush* SelectBrush(CBrush* pBrush);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    virtual COLORREF SetTextColor(COLORREF crColor);
    virtual COLORREF SetBkColor(COLORREF crColor);
    using CDC::SelectObject;   // fonts, stock objects, handles: unchanged
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);

    BOOL OwnsDC() const { return m_cOwnsDC != 0; }

private:
    signed char m_cOwnsDC;
};

// The print brush (white) and print pen (black, width 1); made once by the
// first page frame's data initialisation. Returns 1.
int CreatePrintObjects();
// The print pen and brush; null before CreatePrintObjects.
CPen* GetPrintPen();
CBrush* GetPrintBrush();

enum : COLORREF
{
    PRINT_BACK_COLOR = RGB(255, 255, 255),
    PRINT_TEXT_COLOR = RGB(0, 0, 0),
};
