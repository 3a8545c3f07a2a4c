// CBlockBatch: the modal "批量操作" dialog of the page command 30039. It
// lists the securities of the rows that the active page's report shows,
// with a tick for each, and appends the ticked ones to the block that the
// user confirms in the block manager (opened in mode 2 with this dialog as
// its parent, which takes the choice with "Compile Data" code 2).
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"

class CKqGridTable;

class CBlockBatch : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockBatch)
public:
    explicit CBlockBatch(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    // The report grid of the active page frame's page view, or null.
    static CKqGridTable* GetActiveReportGrid();
    // The ticked securities, in list order.
    void GetTickedStocks(CPtrArray& stocks);

    CPimListCtrlBase m_stockList;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void FillList();
    void SetAllTicks(BOOL bTicked);
    void UpdateAddButton();

    afx_msg void OnAddToBlock();
    afx_msg void OnCheckAll();
    afx_msg void OnCheckNone();
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTickNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
