// CTechAnalysisKLine: the price object of the main K-line pane: it shows the
// page's bars in a main chart type (28724 K-line to 28731 point and figure)
// and takes its value range from the visible bars' highs and lows.
#pragma once
#include "base/KLineRecord.h"
#include "chart/kline/TechAnalysisObj.h"

class CTechAnalysisKLine : public CTechAnalysisObj
{
public:
    explicit CTechAnalysisKLine(int nChartType);

    virtual bool IsPriceObject() const { return true; }
    // A price formula computes no lines of its own; 0.
    virtual int Calc(CKqDataSource* pSource, int nCount);
    // The visible bars' highest high and lowest low; the bars' indices are
    // kept for the high and low labels.
    virtual int CalcRange(int nFirst, int nEnd);
    virtual const KLineBarRecord* GetExtremeRecord(int which) const;

    void SetBars(const KLineRecord* pBars, int nCount)
    {
        m_pBars = pBars;
        m_nDataCount = nCount;
    }
    int GetChartType() const { return m_nChartType; }
    void SetChartType(int nType) { m_nChartType = nType; }
    int GetHighBar() const { return m_nHighBar; }
    int GetLowBar() const { return m_nLowBar; }

private:
    int m_nChartType;
    const KLineRecord* m_pBars;
    int m_nHighBar;
    int m_nLowBar;
};

// The chart type of a main chart name ("KLINE" 28724 ... "XO" 28731), any
// case; 0 for another name.
int ChartTypeOfName(LPCSTR lpszName);
