/*
 * Ties the monitor's tabs, legends, status texts and layout to the four chart pages.
 * BuildServerMonitorPages turns records into series, a tab picks one page and its draw style, and
 * FillServerMonitorStatus shows the values of a chosen point. These depend on one shared order of
 * pages and series, so a change to it must be made in all of them.
 */
#include "features/dormant/ServerMonitorView.h"
#include "features/dormant/ColorStatic.h"
#include "features/dormant/ServerMonitorRes.h"
#include "features/dormant/ServerStatusFile.h"

namespace {

const COLORREF BLUE = RGB(100, 200, 250);
const COLORREF ORANGE = RGB(225, 150, 100);

// Tabs are not in page order: the first one shows page 3. Legends match the series by colour, not
// by position; on page 3 the received series comes first, while its legend is the second.
const ServerMonitorTab TABS[SERVER_MONITOR_TABS] = {
    {"发送/接收", 3, 1, "发送数据量", BLUE, "接收数据量", ORANGE},
    {"CPU占有率", 0, 2, "CPU占有率", BLUE, NULL, 0},
    {"连接数量", 1, 2, "当前连接数量", BLUE, NULL, 0},
    {"内存", 2, 1, "使用内存", BLUE, "总内存", RGB(0, 0, 0)},
};

void MoveControl(CWnd* pDialog, int nID, int x, int y, int cx, int cy)
{
    if (CWnd* pControl = pDialog->GetDlgItem(nID))
        pControl->MoveWindow(x, y, cx, cy, TRUE);
}

} // namespace

const ServerMonitorTab& GetServerMonitorTab(int nTab)
{
    // An index out of range, such as the -1 of a tab control without a selection, falls back to
    // the first tab.
    return TABS[nTab >= 0 && nTab < SERVER_MONITOR_TABS ? nTab : 0];
}

void InitServerMonitorTabs(CTabCtrl& tabs)
{
    for (int i = 0; i < SERVER_MONITOR_TABS; i++)
        tabs.InsertItem(i, TABS[i].pszText);
    // Selecting by code sends no selection-change notice, so the owner has to apply the first
    // tab's page and legends itself.
    tabs.SetCurSel(0);
}

void ApplyServerMonitorLegends(int nTab, CColorStatic& legend1, CColorStatic& legend2)
{
    const ServerMonitorTab& tab = GetServerMonitorTab(nTab);
    legend1.SetColorText(tab.crLegend1, tab.pszLegend1);
    if (tab.pszLegend2 != NULL)
    {
        legend2.SetColorText(tab.crLegend2, tab.pszLegend2);
        legend2.ShowWindow(SW_SHOW);
    }
    else
        legend2.ShowWindow(SW_HIDE);
}

// pValues must hold at least seven numbers: the six series values in the order
// BuildServerMonitorPages adds them (pages 0 to 3), then the seconds covered at index 6. It is
// read without a null check.
void FillServerMonitorStatus(CWnd* pDialog, const long* pValues, long lTime, int nStyle)
{
    pDialog->SetDlgItemText(IDC_SDM_STATE, FormatPointTime(lTime));
    CString strText;
    strText.Format("CPU占有率:%d%%", (int)pValues[0]);
    pDialog->SetDlgItemText(IDC_SDM_CPU, strText);
    strText.Format("当前连接数:%d", (int)pValues[1]);
    pDialog->SetDlgItemText(IDC_SDM_CONNECTIONS, strText);
    strText.Format("总内存:%dM", (int)pValues[2]);
    pDialog->SetDlgItemText(IDC_SDM_TOTAL_MEMORY, strText);
    strText.Format("使用内存:%dM", (int)pValues[3]);
    pDialog->SetDlgItemText(IDC_SDM_USED_MEMORY, strText);
    const CString strCovered = FormatCoveredTime(pValues[6], nStyle);
    pDialog->SetDlgItemText(IDC_SDM_RECEIVED, FormatByteAmount("接收数据量:%.2f", pValues[4], strCovered));
    pDialog->SetDlgItemText(IDC_SDM_SENT, FormatByteAmount("发送数据量:%.2f", pValues[5], strCovered));
}

void LayoutServerMonitor(CWnd* pDialog, CWnd* pChart)
{
    RECT rc;
    pDialog->GetClientRect(&rc);
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    // The bottom 100 pixels are kept for the status area and legends. The chart below lies inside
    // the tab strip, 10 pixels in from its sides and bottom and 30 under its top, which leaves
    // room for the tabs.
    MoveControl(pDialog, IDC_SDM_TAB, L + 10, T + 25, R - L - 20, (B - 100) - (T + 25));
    if (pChart != NULL && pChart->m_hWnd != NULL)
        pChart->MoveWindow(L + 20, T + 55, R - L - 40, (B - 110) - (T + 55), TRUE);
    MoveControl(pDialog, IDC_SDM_STATE, L + 10, B - 90, 400, 82);
    int h = 12;
    if (CWnd* pSent = pDialog->GetDlgItem(IDC_SDM_SENT))
    {
        RECT rcSent;
        // Only the size is taken from the screen rectangle, so no conversion to client coordinates
        // is needed.
        pSent->GetWindowRect(&rcSent);
        h = rcSent.bottom - rcSent.top;
    }
    // Three rows share 54 pixels: a height of 12 leaves (54 - 36) / 2 = 9 between them, putting
    // the rows at B - 72, B - 51 and B - 30.
    const int nGap = (54 - 3 * h) / 2;
    const int column1[3] = {IDC_SDM_SENT, IDC_SDM_RECEIVED, IDC_SDM_CONNECTIONS};
    const int column2[3] = {IDC_SDM_CPU, IDC_SDM_TOTAL_MEMORY, IDC_SDM_USED_MEMORY};
    for (int i = 0; i < 3; i++)
    {
        const int y = B - 72 + i * (h + nGap);
        MoveControl(pDialog, column1[i], L + 28, y, 188, h);
        MoveControl(pDialog, column2[i], L + 216, y, 188, h);
    }
    CWnd* pLegend1 = pDialog->GetDlgItem(IDC_SDM_LEGEND1);
    CWnd* pLegend2 = pDialog->GetDlgItem(IDC_SDM_LEGEND2);
    if (pLegend1 != NULL)
    {
        RECT r1;
        pLegend1->GetWindowRect(&r1);
        const int cx1 = r1.right - r1.left, cy1 = r1.bottom - r1.top;
        pLegend1->MoveWindow(L + 435, B - 80, cx1, cy1, TRUE);
        // The second legend is placed from the first one's height, so it stays where it is when
        // the first is absent.
        if (pLegend2 != NULL)
        {
            RECT r2;
            pLegend2->GetWindowRect(&r2);
            pLegend2->MoveWindow(L + 435, B - 80 + cy1 + 12, r2.right - r2.left, r2.bottom - r2.top, TRUE);
        }
    }
}

void BuildServerMonitorPages(const std::vector<ServerStatusRecord>& records, std::vector<long>& times,
                             std::vector<std::vector<ChartSeries>>& pages)
{
    const size_t n = records.size();
    times.resize(n);
    std::vector<long> fields[6];
    for (auto& f : fields)
        f.resize(n);
    for (size_t i = 0; i < n; i++)
    {
        const ServerStatusRecord& r = records[i];
        times[i] = r.lTime;
        fields[0][i] = r.lCpu;
        fields[1][i] = r.lConnections;
        fields[2][i] = r.lTotalMemory;
        fields[3][i] = r.lUsedMemory;
        fields[4][i] = r.lReceived;
        fields[5][i] = r.lSent;
    }
    pages.clear();
    pages.resize(SERVER_MONITOR_PAGES);
    // The order of these calls decides the positions FillServerMonitorStatus reads: CPU 0,
    // connections 1, total memory 2, used memory 3, received 4, sent 5.
    pages[0].push_back(ChartSeries(1, BLUE, fields[0]));
    pages[1].push_back(ChartSeries(1, BLUE, fields[1]));
    pages[2].push_back(ChartSeries(1, RGB(0, 0, 0), fields[2]));
    pages[2].push_back(ChartSeries(1, BLUE, fields[3]));
    pages[3].push_back(ChartSeries(1, ORANGE, fields[4]));
    pages[3].push_back(ChartSeries(1, BLUE, fields[5]));
}
