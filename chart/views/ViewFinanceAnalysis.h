// CViewFinanceAnalysis: the finance analysis page (page type 26025). Its
// windows come from the page view base and the page file; the view itself
// only sets text scrolling of 100 x 100 and paints nothing.
#pragma once
#include "chart/pageview/ViewCutPage.h"

#pragma pack(push, 1)
class CViewFinanceAnalysis : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewFinanceAnalysis)
public:
    virtual void OnInitialUpdate();

protected:
    virtual void OnDraw(CDC* pDC);
};
#pragma pack(pop)
