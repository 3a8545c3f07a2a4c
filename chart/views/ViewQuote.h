// CViewQuote: the chart page of a single security (K-line, trend and
// information kinds of the view host), page type -1. It keeps one bottom tab
// bar per page kind, made on first use and owned by the view: the K-line
// kinds list indicators, the trend kinds the trend sub-indicators, the
// information kinds their pages.
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/ViewsRes.h"

enum
{
    COMMAND_MORE_INDICATORS = 29862, // the "更多..." / "其他指标..." tab
    QUOTE_TAB_FORMULA = PAGE_TAB_FORMULA,
    QUOTE_TAB_COMMAND = PAGE_TAB_COMMAND,
    QUOTE_TAB_FIXED_ID = 4096,
    QUOTE_TAB_FLAGS = 0x200B,
    QUOTE_TAB_FLAGS_CARET = 0x300B,  // a name holding '^'
};

// Shows the quote view's security in the page frame's split information bar
// (kind 4097) when that bar is the information module's (its tabbed
// information view); FALSE for any other bar. Installed by the information
// module; null until then.
typedef BOOL (*SplitInfoShowStockFn)(CWnd* pBar, StockEntry* pStock, void* pContext);
extern SplitInfoShowStockFn g_pfnSplitInfoShowStock;

#pragma pack(push, 1)
class CViewQuote : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewQuote)
public:
    CViewQuote();
    virtual ~CViewQuote();

    // The page kind: the first value of the view host's current record.
    long GetPageKindCode() const { return m_record.lValue; }
    // The bar of the current kind (the bars of other kinds are hidden and
    // disabled); null when the kind has none yet.
    virtual CPimCoolTab* GetTabBar();
    // Fills and shows the bar of the current kind (see ViewQuote.cpp).
    virtual int UpdateTabBar();
    // A security chosen in the keyboard wizard (kind 0x1000, its own kind not
    // 0x1001): Enter with wizard key data when it is of the view's market
    // class; 0x1000 (declined) for another class; 0 for anything else.
    virtual int OnWizardChoice(int nKind, DragDataParam* pChoice);
    // Sends the message to the view's own window.
    virtual LRESULT RelayKeyMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // After a stock change: an open split information bar (kind 4097) of
    // the page frame shows the security in its right-hand panel view.
    virtual void OnStockShown(StockEntry* pEntry);
    // The bar made for a kind, or null.
    CPimCoolTab* FindTabBar(int nKind) const;
    int GetTabBarCount() const { return (int)m_tabBars.GetCount(); }
    // The market class and the bar last filled.
    long GetFilledClass() const { return m_nFilledClass; }
    // The market class a kind's bar was last filled for (-1: never).
    long GetBarClass(int nKind) const;

protected:
    // Hides and disables every bar of the map other than pKeep.
    void HideOtherTabBars(CPimCoolTab* pKeep);
    // The fills by kind; the K-line bar from [日线分析] 底部技术指标列表.
    void FillKLineBar(CPimCoolTab* pBar);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // The double click on a split or multi-window page: the splitter of the
    // analysis unit two windows up hides the pane this view does not fill
    // (or shows it again). TogglePane's result; -1 without a splitter or a
    // first pane.
    int TogglePaneOfUnit(class CKqSplitViewBase* pUnit);
    afx_msg void OnPrintCommand();
    afx_msg void OnPrintPreviewCommand();
    DECLARE_MESSAGE_MAP()

public:
    CMapWordToPtr m_tabBars;         // page kind -> CPimCoolTab*, owned
    CMapWordToPtr m_barClasses;      // page kind -> market class its bar was filled for
    long m_nFilledClass;             // market class of the bar last filled
    CPimCoolTab* m_pFilledBar;
};
#pragma pack(pop)
