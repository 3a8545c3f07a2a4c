// CAreaStatisticsDlg: "区间统计" of today's ticks of a security (template
// 21039): it asks the server for the day of ticks, and on every painting
// counts the range's ticks into active buying and selling, big and small
// orders, shows the eighteen figures, the share pie with its legend and,
// on its second tab, the big orders.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/tools/IntervalFigures.h"
#include "base/StockEntry.h"
#include "fw/afxcmn.h"
#include <vector>
#include "pages/CommDataListeners.h"

class CAreaStatisticsDlg : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CAreaStatisticsDlg)
public:
    // The intraday variant for the security (null: none).
    CAreaStatisticsDlg(const StockEntry* pStock, CWnd* pParent = NULL);
    // The bar variant over the bars (not owned); bDayBased when their dates
    // are yyyymmdd.
    CAreaStatisticsDlg(const StockEntry* pStock, const IntervalBar* pBars, int nBars, BOOL bDayBased,
                       CWnd* pParent = NULL);
    virtual ~CAreaStatisticsDlg();

    // The range hhmm..hhmm (0: the whole day).
    void SetTimeRange(int nStart, int nEnd);
    // Bar variant: the range of bar dates (0: all bars).
    void SetDateRange(int nStart, int nEnd);
    int GetStartDate() const { return m_nStartDate; }
    int GetEndDate() const { return m_nEndDate; }
    BOOL IsBarVariant() const { return m_nTemplate == 10220; }
    // Enter and Esc are kept: they do not close the dialog.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    BarRangeFigures m_barFigures;  // of the last painting

    int m_nThreshold;              // hands of a big order
    CTabCtrl m_tabs;
    CListCtrl m_list;
    std::vector<IntervalTick> m_ticks;
    IntradayFigures m_figures;     // of the last painting
    BOOL m_bRefillList;
    std::string m_strLastRequest;  // the tick request as sent

protected:
    int m_nTemplate;
    StockEntry* m_pStock;
    int m_nRangeStart, m_nRangeEnd;
    const IntervalBar* m_pBars;
    int m_nBars;
    BOOL m_bDayBased;
    int m_nStartDate, m_nEndDate;
    BOOL m_bPickersSet;
    CDateTimeCtrl m_startPicker, m_endPicker;

    int PickerDate(CDateTimeCtrl& picker);
    void SetPicker(CDateTimeCtrl& picker, int nDate);
    void PaintBars(CDC& dc);
    void DrawValue(CDC& dc, int nId, const CString& strText, int h);
    afx_msg void OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult);

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    void SendTickRequest();
    void FillList();
    afx_msg void OnPaint();
    afx_msg void OnChange();
    afx_msg void OnPhaseSort();
    afx_msg void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
