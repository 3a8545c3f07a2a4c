// CViewFinancialTable: the page of a comparison tab of the advanced
// information page: it hosts one information-module grid, chosen by the
// tab's command (30787 图表分析, 30788 同业对比, 30789 板块对比; any other a
// plain grid without title), made at the first page switch.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CInfoModuleBaseTable;

enum
{
    FINTABLE_CHART = 30787,
    FINTABLE_SAME_TRADE = 30788,
    FINTABLE_BLOCKS = 30789,
    FINTABLE_GRID_STYLE = 0x50810000,
};

#pragma pack(push, 1)
class CViewFinancialTable : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewFinancialTable)
public:
    CViewFinancialTable();
    virtual ~CViewFinancialTable();

    CInfoModuleBaseTable* GetGrid() const { return m_pGrid; }
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual void RefreshPage();
    virtual void ReloadData();
    virtual void LayoutPage(RECT rect, int nValue);
    virtual void BuildContextMenu(UINT nKind, int x, int y);

protected:
    virtual void OnDraw(CDC*) {}
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL MakeGrid();

    CInfoModuleBaseTable* m_pGrid;
};
#pragma pack(pop)
