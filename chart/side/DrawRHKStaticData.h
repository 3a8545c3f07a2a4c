// CDrawRHKStaticData: the Hong Kong static-data table of the side panel, ten
// figures in two groups: the day's range and per-trade figures from the
// quote, volatility, month, 20/50-day and 52-week figures from the static
// answer (0x0609) it asks for.
#pragma once
#include "chart/side/DrawRHKTable.h"

class CDrawRHKStaticData : public CDrawRHKTable
{
public:
    explicit CDrawRHKStaticData(int nVariant);

    int BuildFields(CKqView* pView);
    // The 28-byte 0x0609 request (new[]), or null without a stock.
    BYTE* MakeStaticRequest(BYTE cIndex, int* pnLength);
    void FillQuote(const BYTE* pHead, const BYTE* pBody) override;
    // The whole 80-byte answer.
    void FillStatic(const BYTE* pAnswer) override;
    int OnLButtonDown(int nFlags, POINT point) { return 0; }
    int GetVariant() const { return m_nVariant; }

private:
    int m_nVariant;
};
