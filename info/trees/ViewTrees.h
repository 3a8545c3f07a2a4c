// CViewTrees: a tree tab of the advanced information page. Tabs 30756 (秘笈,
// secrettree.ini), 30757 (资讯, InfoTree.ini) and 30758 (个股,
// baseinfotree.ini) hold an information tree with the root "我的资讯";
// tab 30759 (财务) holds the formula library's finance formula tree. The
// tab's command is the page view's identifier (m_nBoxId).
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CNewsTreeCtrl;
struct InfoFavoriteRecord;
struct InfoNodeOperation;

enum
{
    VIEWTREES_FINANCE = 30759,
    VIEWTREES_INFO = 30757,
    VIEWTREES_FINANCE_OPERATION = 0x401,
};

class CViewTrees : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewTrees)
public:
    CViewTrees();
    virtual ~CViewTrees();

    // Builds (or empties and rebuilds) the page's tree; -1 takes the page
    // type of the view. 1 for the pages 30756-30759, else 0.
    int ShowTree(int nPageType);
    CNewsTreeCtrl* GetTree() const { return m_pTree; }
    CWnd* GetExpertWindow() const { return m_pExpert; }
    // The tree's request for a cycle (page 30757 rebuilt first when its
    // file changed); without a tree the page reloads and there is none.
    // Allocated with new[]; null with length 0 when none.
    BYTE* MakeRequest(BYTE cIndex, short* pnLength);
    // Inside the advanced information page: the tree brings the index and
    // browse tabs forward (and empties the index), the finance tree the
    // graph analysis and chart tabs. 1, or 0 without tree or finance tree.
    int NotifyLinkedPages();
    // The finance formula to apply: the selected leaf of the finance tree,
    // else the remembered "LastFinFormula".
    CString GetChosenFormula();

    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    virtual void LayoutPage(RECT rect, int nValue);
    virtual void ReloadData();
    virtual void RefreshPage();
    virtual void BuildContextMenu(UINT, int, int) {}

protected:
    virtual void OnDraw(CDC*) {}
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int PageType() const { return m_nBoxId > 0 ? (int)m_nBoxId : -1; }
    void ApplyExpertColours();
    LRESULT AddOrRemoveNode(const InfoNodeOperation* pOperation);

    CNewsTreeCtrl* m_pTree;
    CWnd* m_pExpert;
};
