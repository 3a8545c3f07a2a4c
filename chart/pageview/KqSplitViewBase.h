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

    // Size locks: option 0x2000 ("锁定宽度") fixes the unit's width, 0x4000
    // ("锁定高度") its height, while the unit is not split itself (the
    // splitter asks while it lays out).
    BOOL IsWidthLocked();
    BOOL IsHeightLocked();
    BOOL HasSizeLock() const;
    // Tells the splitter that holds the unit a lock change: kind 1 the
    // width, 0 the height; a value of 0 releases the lock.
    void NotifySplitterLock(DWORD dwValue, int nKind);
    // The unit's own commands: 40508 closes the current tab (the size
    // locks released first), 40510-40513 toggle 锁定单元, 锁定宽度, 锁定高度
    // and 代码联动, 40509 sets the unit's links. Nothing (0) for a split
    // unit or one that shows a table or chart page of its own; 1 when done.
    int OnUnitCommand(UINT nCommand);
    // A new empty unit beside this one (nKind SPLIT_COLUMNS: left or right,
    // SPLIT_ROWS: above or below; bBefore: left or above): the unit becomes
    // a split of two units, the one on the other side taking its tab views;
    // the new unit becomes the frame's current pane. 0 for a split unit or
    // one that shows a table or chart page of its own.
    int InsertUnit(int nKind, BOOL bBefore);
    // The unit fills the split that holds it, or the pane hidden for it
    // shows again; requests are held meanwhile. 0 when no split holds it.
    int ToggleZoom();
    // 关联设置...: the linked-pages chooser for this unit, every unit of the
    // page showing its caption meanwhile; the links go to the page store.
    void EditLinks();
    // "分析单元：<number>" while the caption bar is shown, else the page's.
    virtual CString GetPageTitle();
    // The program-wide counter that numbers new units (starts at 1).
    static WORD GetNextUnitNumber();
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
    // An empty unit (no tab, page, table or split) asks for a choice:
    // "请用鼠标右键选择分析单元！", centred.
    virtual CString GetEmptyText();
    // As the container; then the unit takes a number larger than that of
    // every other unit of its page frame.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnInsertContent(UINT nID);
    afx_msg void OnUnitCommandId(UINT nID);
    DECLARE_MESSAGE_MAP()
    // The tab of a view takes the caption of the item it shows (its box).
    void CaptionFromItem(CViewCutPage* pView);

public:
    WORD m_wUnitNumber;
    bool m_bTabContentFollows;   // while loading: the node named a class
};
