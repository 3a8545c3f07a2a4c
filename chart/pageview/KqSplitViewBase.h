// CKqSplitViewBase: an analysis unit, the page view of a split pane. It is
// a tabbed view container: its "插入内容" menu opens a page view in it (a
// chart, an information page, the right-hand panel on one of its items).
// It has a unit number. In the page file its node names the class of its
// current tab's view; its content record is that view's content record
// (when it has one), then the unit's own as a tabbed container: the page
// view's part, the option flags and the tab strip with the other tab views.
// Loading makes the views again, each as the insert-content menu makes it
// (its initial update, then its security record shown).
#pragma once
#include "chart/pageview/KqTabManagerView.h"

class CKqSplitViewBase : public CKqTabManagerView
{
    DECLARE_DYNCREATE(CKqSplitViewBase)
public:
    CKqSplitViewBase();
    virtual ~CKqSplitViewBase();

    virtual void SerializeContent(CArchive& ar);
    // The current tab's view; a unit without tabs has none: its node names
    // no class.
    virtual CViewCutPage* GetPaneContentView();
    // The class the node names: remembered, since the content record of
    // that view comes first in the unit's content.
    virtual CViewCutPage* CreateViewFromArchive(CArchive& ar, int bNoSwitch);
    // A tab view made from the page file gets its initial update first.
    using CKqTabManagerView::CreateTabView;
    virtual CViewCutPage* CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption);
    virtual void PrepareArchivedView(CViewCutPage* pPage, const StockInfoRecord& record);
    // The other tab views; each read one takes the caption of its item.
    virtual void SerializeTabView(CArchive& ar, void* pData);

    // Fixed pane sizes: layout option 0x2000 fixes the unit's width, 0x4000
    // its height (the splitter asks while it lays out).
    virtual BOOL CanSplit();
    virtual BOOL CanInsertContent();
    // Passes a fixed-size request to the splitter that holds this unit.
    void RequestFixedSize(int* pSize, UINT nFlags, BOOL bWidth);
    // The unit's own splitter forgets its fixed sizes.
    virtual void ResetFixedSizes();

    // Without a tab view the unit is a plain page view: its keys and
    // securities stay its own.
    virtual int ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // Answers go to the current tab's view (its pages and tables take
    // them); without one, to the unit's own page.
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    // The unit menu: "返回", "单元操作" and "插入内容".
    virtual void BuildContextMenu(UINT nKind, int x, int y);
    virtual void BuildStockMenu(DWORD dwFlags, int x, int y, void* pAnswer);
    // An insert-content command (40531-40611): the item's view in a tab,
    // replacing the current one unless Ctrl is held. 1 when a view came.
    int InsertContent(UINT nCommand, BOOL bAddTab);

protected:
    virtual void OnDraw(CDC* pDC);
    afx_msg void OnInsertContent(UINT nID);
    DECLARE_MESSAGE_MAP()
    // The tab of a view takes the caption of the item it shows (its box).
    void CaptionFromItem(CViewCutPage* pView);

public:
    WORD m_wUnitNumber;
    bool m_bTabContentFollows;   // while loading: the node named a class
};
