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

class CAreaStatisticsDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CAreaStatisticsDlg)
public:
    // The intraday variant for the security (null: none).
    CAreaStatisticsDlg(const StockEntry* pStock, CWnd* pParent = NULL);
    virtual ~CAreaStatisticsDlg();

    // The range hhmm..hhmm (0: the whole day).
    void SetTimeRange(int nStart, int nEnd);

    int m_nThreshold;              // hands of a big order
    CTabCtrl m_tabs;
    CListCtrl m_list;
    std::vector<IntervalTick> m_ticks;
    IntradayFigures m_figures;     // of the last painting
    BOOL m_bRefillList;
    std::string m_strLastRequest;  // the tick request as sent

protected:
    StockEntry* m_pStock;
    int m_nRangeStart, m_nRangeEnd;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    void SendTickRequest();
    void FillList();
    afx_msg void OnPaint();
    afx_msg void OnChange();
    afx_msg void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
