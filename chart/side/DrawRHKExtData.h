// CDrawRHKExtData: the Hong Kong trading and reference figures of the side
// panel (值), 21 rows: trading unit and currency, price steps, range,
// volatility, the stock's expected figures or the warrant's implied
// volatility and holding ratios, per-minute and per-trade figures and the
// average prices and extremes of the static answer (0x0609).
#pragma once
#include "chart/side/DrawRHKTable.h"

enum
{
    HK_EXT_ROWS = 21,
};

class CDrawRHKExtData : public CDrawRHKTable
{
public:
    CDrawRHKExtData();

    // Variant 1 a stock, 0 a warrant; two groups of 11 rows on a page style
    // with any of the bits 0x84, else one group of 21.
    int BuildFields(CKqView* pView, int nVariant);
    BYTE* MakeStaticRequest(BYTE cIndex, int* pnLength);
    void FillQuote(const BYTE* pHead, const BYTE* pBody) override;
    void FillStatic(const BYTE* pAnswer) override;
    // Each notch inside the table acts as the Up or Down key; 1 when taken.
    int OnMouseWheel(int nDelta, POINT point);
    int OnLButtonDown(int nFlags, POINT point) { return 0; }
    int GetVariant() const { return m_nVariant; }

private:
    int m_nVariant;
};
