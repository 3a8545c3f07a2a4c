// CViewReport: the quote board, page type 26201 (the page named "报价").
// It hosts a report table window and hands keys, keyboard-wizard choices
// and the focus to its report grid.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CKqGridTable;

enum
{
    REPORT_RELOAD_TIMER = 26201,
    REPORT_RELOAD_DELAY_MS = 1500,   // the market tables are built on a worker, one answer a second
    ANSWER_MARKET_INIT = 0x0101,
};

#pragma pack(push, 1)
class CViewReport : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewReport)
public:
    // The report a quote board opens when it has none: the first quote
    // board of the keyboard wizard's numbers ("1").
    static void GetDefaultReport(StockInfoRecord& record);
    // The report grid of the page's table window, or null.
    CKqGridTable* GetReportGrid();
    virtual void FocusContent();
    // Kinds 0x1000 (a security of the view's market class) and 0x1001: Enter
    // with wizard key data; a security of another class is declined (0x1000).
    virtual int OnWizardChoice(int nKind, DragDataParam* pChoice);
    // Sends the message to the report grid; 0 without one.
    virtual LRESULT RelayKeyMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // The table window's title, else one blank.
    virtual CString GetPageTitle();
    // The quote board keeps its page when a hot key names another one.
    virtual int KeepsPageOnHotKeys() { return 1; }
    // In the page file the board keeps its report's record.
    virtual BOOL IsQuoteReportView() { return TRUE; }
    // A market-initialisation answer (0x0101) brings new market tables: the
    // report is opened again once the tables are built (REPORT_RELOAD_DELAY_MS).
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    bool OnlyHoldsPartsForTable(const CommEventRecord* pParts, int nParts) override;

protected:
    // The base's, then the frame title; a board without a report opens the
    // default one.
    virtual void OnInitialUpdate();
    // A wizard Enter after two typed digits: 1-6 send F1-F6 to the grid,
    // 7 and 8 nothing; other keys go to the base.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
#pragma pack(pop)
