// CViewXHSSmall: a small page view that holds a place and does nothing:
// it paints nothing, takes no data, makes no request, keeps every security
// it is given (answers 1) and never switches its page (answers 0).
#pragma once
#include "chart/pageview/ViewCutPage.h"

#pragma pack(push, 1)
class CViewXHSSmall : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewXHSSmall)
public:
    virtual void OnInitialUpdate();
    virtual void OnObjectChanged(CKqBase* pObject);
    virtual void PaintBackground(CDC* pDC, RECT rect);
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual int MakePageRequest(int nA, int nB, short* pnOutLength, int nC, int nD, int nE, int nF);
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);

protected:
    virtual void OnDraw(CDC* pDC);
};
#pragma pack(pop)
