// CViewGraphAnalyse: the 图形分析 tab of the advanced information page: the
// K-line page of the page's security (parameter low byte 6) with the last
// finance formula as its one indicator name.
#pragma once
#include "chart/pageview/ViewCutPage.h"

#pragma pack(push, 1)
class CViewGraphAnalyse : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewGraphAnalyse)
public:
    CViewGraphAnalyse();
    virtual ~CViewGraphAnalyse();

    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual CString GetPageTitle();
    // The indicator names given to the chart page: exactly one entry, the
    // last finance formula (empty when none is known).
    const CStringArray& GetIndicatorNames() const { return m_indicators; }
    void TakeLastFinanceFormula();

protected:
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CStringArray m_indicators;
};
#pragma pack(pop)
