// CKqSplitViewBase: an analysis unit, the page view of a split pane. It is
// a tabbed view container: its "插入内容" menu opens a page view in it (a
// chart, an information page, the right-hand panel on one of its items).
// It has a unit number; its content record is the page view's followed by
// the container's part (option flags and the tab bar flag). Stored tabs
// are read and passed over, and the unit stores none.
#pragma once
#include "chart/pageview/KqTabManagerView.h"

class CKqSplitViewBase : public CKqTabManagerView
{
    DECLARE_DYNCREATE(CKqSplitViewBase)
public:
    CKqSplitViewBase();
    virtual ~CKqSplitViewBase();

    virtual void SerializeContent(CArchive& ar);
    // A unit without tabs has no pane content view: its node names no class.
    virtual CViewCutPage* GetPaneContentView();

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

public:
    WORD m_wUnitNumber;
};
