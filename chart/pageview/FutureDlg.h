// CFutureDlg: "未来预测：", the coming bars of a K-line chart assumed by the
// user. It shows one bar of a security of the page view's K-line figures
// (the forecast bar) against the bar before it (the reference bar): each
// price, the volume and the amount with its percentage against the
// reference, kept in step both ways. 下一天 on the last bar makes the next
// bar (its close carried into open, high and low) and writes it into the
// chart at once; 应用 and 确定 write the edited bar. The bars go into the
// page's bars in memory only, and only as its last bar or the bar after
// it; nothing is saved.
#pragma once
#include "base/KLineRecord.h"
#include "controls/PimBaseDialog.h"
#include <set>

class CKqView;
class CCutTechAnalysis;
class KLineDataHolder;

class CFutureDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CFutureDlg)
public:
    // pView: the page view whose K-line figures are offered (its chart side).
    CFutureDlg(CKqView* pView, CWnd* pParent);

    // The index of the holder's bar nearest in time (an exact match at
    // once; of equal distances the first); -1 without bars.
    static int FindNearestBar(const KLineDataHolder* pHolder, DWORD dwTime);
    // The time one period later in the form of the period: days and
    // multi-days the next trading day, weeks seven days on, months one
    // month on, minute periods 1-5 the next session time. 0 for a period
    // whose bars cannot be stepped here (180 minutes, minute and second
    // multi-periods).
    static DWORD NextBarTime(int nPeriod, int nUnit, DWORD dwTime);
    // "2008/3/5 14:30" for minute periods, "2008年3月5日" for day periods.
    static CString FormatBarTime(int nPeriod, DWORD dwTime);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void OnOK();

    afx_msg void OnPrevBar();
    afx_msg void OnNextBar();
    afx_msg void OnApply();
    afx_msg void OnSelchangeSeries();
    DECLARE_MESSAGE_MAP()

    // bRead false shows the two bars; true takes the edits the user
    // changed into the forecast bar.
    void UpdateBarFields(bool bRead);
    // The value or percentage edit changed: its partner follows.
    void OnEditChange(int nId);
    void OnDeltaposSpin(int nSpin, int nDelta);
    // Writes the forecast bar as the holder's last bar (or after it) and
    // recomputes the page; an earlier bar is not written.
    void ApplyForecastBar();
    CCutTechAnalysis* HolderPage() const;
    int PeriodType() const;
    int PeriodUnit() const;
    bool IsFuturesClass() const;
    long PriceUnit() const;
    short PriceDecimals() const;
    // The amount's multiplier of the unit label (1 for futures classes).
    long AmountMultiplier();
    CString ValueText(long lValue) const;
    CString AmountText(double dAmount, long lMultiplier) const;
    CString PercentText(double dValue, double dReference) const;
    double FieldNumber(int nId);
    void EnableBarButtons();

    int m_nModified;
    CKqView* m_pView;
    DWORD m_dwCurrentTime;
    int m_nSyncOrigin;
    KLineRecord m_forecast;
    KLineRecord m_reference;
    KLineDataHolder* m_pHolder;
    CComboBox m_series;
    bool m_bShowing;          // the dialog writes the bars: no round trip
    std::set<int> m_edited;   // value edits the user changed (directly or by percentage)
};
