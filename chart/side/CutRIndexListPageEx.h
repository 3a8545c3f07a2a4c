// CCutRIndexListPageEx: index small page C of the right pane (panel types 7
// and 9): page B whose title takes a press (29856 to the view).
#pragma once
#include "chart/side/CutRIndexListPage.h"

class CCutRIndexListPageEx : public CCutRIndexListPage
{
public:
    CCutRIndexListPageEx(StockEntry* pStock, CKqView* pView);
    virtual int OnLButtonDown(int nFlags, POINT point);
};
