// CViewDetail: the detail table page (page type 26023): a detail table
// window showing one security's detail report under a title bar. Typed
// "03", "04" or "05" + Enter send F3, F4 or F5 to the table; another typed
// security opens the same kind of detail for it.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CKqGridTable;

#pragma pack(push, 1)
class CViewDetail : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewDetail)
public:
    // The title bar: made from template 30844 with style 1 on the first
    // request and kept; null without a window or when it cannot be made.
    virtual CWnd* GetSuperTitle();
    // The base's, then the table window opens the report of the record.
    virtual void SetStockInfo(const StockInfoRecord* pRecord);
    // The table window's report for the security: 1, or 0 without table
    // window or entry; flags in the low word also update the title.
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // A security of the current market class: Enter with the wizard's key
    // data (1); another class is declined; anything else 0.
    virtual int OnWizardChoice(int nKind, DragDataParam* pChoice);
    // The grid of the page's live table window, or null.
    CKqGridTable* GetDetailGrid();

protected:
    // The base's, then scroll sizes of 100 x 100 (text mapping).
    virtual void OnInitialUpdate();
    // Nothing: the table window and the title bar paint themselves.
    virtual void OnDraw(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    // The table window opens the detail of the stock key, same kind.
    int OpenDetailOf(const StockKey& key);
};
#pragma pack(pop)
