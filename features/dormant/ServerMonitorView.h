// What the two forms of the server monitor share on screen: the tabs and
// the page, draw style and legends each selects, the status area of a
// chosen point, the layout, and the series of the four charts.
#pragma once
#include "features/dormant/ChartSeries.h"
#include "features/dormant/ServerStatusRecord.h"
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include <vector>

class CColorStatic;

struct ServerMonitorTab
{
    const char* pszText;
    int nPage;
    int nStyle;              // the drawing window's: 1 lines, 2 bars
    const char* pszLegend1;
    COLORREF crLegend1;
    const char* pszLegend2;  // NULL: the second legend is hidden
    COLORREF crLegend2;
};

enum { SERVER_MONITOR_TABS = 4, SERVER_MONITOR_PAGES = 4 };

const ServerMonitorTab& GetServerMonitorTab(int nTab);
void InitServerMonitorTabs(CTabCtrl& tabs);
void ApplyServerMonitorLegends(int nTab, CColorStatic& legend1, CColorStatic& legend2);

// The group box and statics of a chosen point; nStyle the covered time's
// form (0 the monitor, 1 its chart variant).
void FillServerMonitorStatus(CWnd* pDialog, const long* pValues, long lTime, int nStyle);

// Places the tab strip, the chart window (when there is one), the status
// area and the legends in the dialog's client rectangle.
void LayoutServerMonitor(CWnd* pDialog, CWnd* pChart);

// The times and, page by page, the series of the records: CPU load;
// connections; total and used memory; received and sent bytes.
void BuildServerMonitorPages(const std::vector<ServerStatusRecord>& records, std::vector<long>& times,
                             std::vector<std::vector<ChartSeries>>& pages);
