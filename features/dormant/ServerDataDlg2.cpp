/*
 * Shows the history file in a multi-series chart and leaves the traffic to the page frames.
 * OnInitDialog draws the file if it can be read and asks for a new one either way; the request
 * leaves through the active child frame, and answers arrive because the constructor lists the
 * dialog as a listener. OnCommData picks out the answer for this window, and HandleAnswer stores
 * it, reads the file again and redraws through LoadCharts. RunStatistics folds the same file for
 * the chart. The object must come from new, since PostNcDestroy deletes it.
 */
#include "features/dormant/ServerDataDlg2.h"
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/ServerDataStatDlg.h"
#include "features/dormant/ServerMonitorRes.h"
#include "features/dormant/ServerMonitorView.h"
#include "features/dormant/ServerStatusFile.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <memory>

namespace {

const UINT TOOLBAR_ID = 0xE800;
const DWORD TOOLBAR_STYLE = 0x50002810;
const int TIME_AXIS_DAY_TIME = 5;

// Style and axis type of the four pages.
const int PAGE_STYLES[SERVER_MONITOR_PAGES] = {LineChartPage::STYLE_LINE, LineChartPage::STYLE_BARS,
                                               LineChartPage::STYLE_LINE, LineChartPage::STYLE_LINE};
// Indexed by page number like PAGE_STYLES, so a change in the order of the pages has to be made in
// both tables.
const int PAGE_AXES[SERVER_MONITOR_PAGES] = {7, 1, 9, 2};

} // namespace

BEGIN_MESSAGE_MAP(CServerDataDlg2, CPimBaseDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_SDM_TAB, OnTabChange)
    ON_COMMAND(ID_SDM_STATISTICS, OnStatistics)
    ON_COMMAND(ID_SDM_POINTER, OnFitMode)
    ON_COMMAND(ID_SDM_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_SDM_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_SDM_RELOAD, OnReload)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_MESSAGE(WM_SERVER_DATA_POINT, OnChosenPoint)
END_MESSAGE_MAP()

CServerDataDlg2::CServerDataDlg2(CWnd* pParent, CServerDataDlg2** ppOwnerVariable)
    : CPimBaseDialog(IDD_SERVER_DATA, pParent), m_bRequestPending(FALSE), m_ppOwnerVariable(ppOwnerVariable),
      m_rcClient()
{
    Create(IDD_SERVER_DATA, pParent);
    AddCommDataListener(this, this);
}

CServerDataDlg2::~CServerDataDlg2()
{
    // Pairs with AddCommDataListener in the constructor; an entry left in the list would point at
    // a deleted object.
    RemoveCommDataListener(this);
}

void CServerDataDlg2::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_SDM_TAB, m_tabs);
    DDX_ControlEx(pDX, IDC_SDM_LEGEND1, m_legend1);
    DDX_ControlEx(pDX, IDC_SDM_LEGEND2, m_legend2);
}

BOOL CServerDataDlg2::OnInitDialog()
{
    // Has to come first, as the controls bound in DoDataExchange are used from the next line on.
    CPimBaseDialog::OnInitDialog();
    InitServerMonitorTabs(m_tabs);
    if (CWnd* pPlace = GetDlgItem(IDC_SDM_CHART_PLACE))
    {
        RECT rc;
        // The chart covers the placeholder's client area plus one pixel on each side. A 400 by 200
        // area at (10, 50) in the dialog becomes -1, -1, 401, 201 and, after mapping, 9, 49, 411,
        // 251.
        pPlace->GetClientRect(&rc);
        ::InflateRect(&rc, 1, 1);
        pPlace->MapWindowPoints(this, &rc);
        m_chart.Create(rc, this, IDC_SDM_CHART, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    }
    m_legend1.SetColorText(RGB(100, 200, 250), "发送数据量");
    m_legend2.SetColorText(RGB(225, 150, 100), "接收数据量");
    // If the toolbar fails, the method leaves before the history file is read or requested.
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, TOOLBAR_STYLE, CRect(0, 0, 0, 0), TOOLBAR_ID) ||
        !m_toolBar.LoadToolBar(IDR_SERVER_DATA_TOOLBAR))
        return TRUE;
    RepositionBars(0xE800, 0xE8FF, 0);
    GetClientRect(&m_rcClient);
    LayoutServerMonitor(this, &m_chart);

    std::vector<ServerStatusRecord> records;
    if (ReadServerStatusFile(NULL, records))
    {
        LoadCharts(records);
        m_chart.SetCurrentPage(3);
    }
    else
    {
        // Marks that there was nothing to draw yet. The flag is reported by IsRequestPending and
        // does not decide whether the request below is sent.
        m_bRequestPending = TRUE;
        m_chart.ShowMessage(1, "正向服务器下载当前运行状态信息,请稍候");
    }
    // Sent even when the file could be drawn, so that stored data is replaced once the answer
    // comes. The length 12 counts the 11 letters and the closing null.
    RequestServerFile(SERVER_FILE_KIND_HISTORY, "EveryReport", 12);
    return TRUE;
}

void CServerDataDlg2::OnClose()
{
    // DestroyWindow leads to PostNcDestroy, which deletes the object, so no member may be touched
    // after this call.
    if (m_ppOwnerVariable != NULL)
        DestroyWindow();
    else
        CPimBaseDialog::OnCancel();
}

void CServerDataDlg2::PostNcDestroy()
{
    // The owner's pointer is set to NULL before the delete, so the owner can test it to learn that
    // the window is gone.
    if (m_ppOwnerVariable != NULL)
    {
        *m_ppOwnerVariable = NULL;
        m_ppOwnerVariable = NULL;
    }
    delete this;
}

void CServerDataDlg2::Alert(LPCSTR lpszText)
{
    MessageBox(lpszText);
}

BOOL CServerDataDlg2::AskInterval(int& nMinutes, BOOL& bSave)
{
    // On cancel both arguments keep the caller's values, which are 0 and FALSE when OnStatistics
    // asks.
    CServerDataStatDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    nMinutes = dialog.m_nMinutes;
    bSave = dialog.m_bSave;
    return TRUE;
}

void CServerDataDlg2::RequestServerFile(int nKind, LPCSTR lpszName, int nNameLength)
{
    if (lpszName == NULL || lpszName[0] == '\0')
        return;
    std::unique_ptr<BYTE[]> packet(new BYTE[SERVER_FILE_REQUEST_SIZE]);
    BuildServerFileRequest(packet.get(), (long)(LONG_PTR)m_hWnd, nKind, lpszName, nNameLength);
    // With no active child frame nothing is sent, and the chart keeps what it shows.
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->SendPacket(packet.get(), SERVER_FILE_REQUEST_SIZE, 0, GetMainServerKind());
}

void CServerDataDlg2::LoadCharts(const std::vector<ServerStatusRecord>& records)
{
    std::vector<long> times;
    std::vector<std::vector<ChartSeries>> pages;
    BuildServerMonitorPages(records, times, pages);
    m_chart.RemoveAllPages();
    // The times are given once for the whole chart, before the pages are added.
    m_chart.SetTimes((int)times.size(), times.data(), TIME_AXIS_DAY_TIME);
    // The index also runs through PAGE_STYLES and PAGE_AXES, so there may be no more than
    // SERVER_MONITOR_PAGES pages.
    for (size_t i = 0; i < pages.size(); i++)
        m_chart.AddPage(pages[i], PAGE_STYLES[i], PAGE_AXES[i]);
}

LRESULT CServerDataDlg2::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < (long)sizeof(PacketHead))
        return 0;
    PacketHead head;
    memcpy(&head, pEvent->pPacket, sizeof(head));
    // Listeners also see answers meant for other windows, so both the requester handle and the
    // type have to match.
    if (head.lRequester == (long)(LONG_PTR)m_hWnd && head.wType == PACKET_SERVER_FILE)
        HandleAnswer(pEvent->pPacket, (int)lBytes);
    return 0;
}

void CServerDataDlg2::HandleAnswer(const BYTE* pPacket, int nLength)
{
    int nCount = 0, nBytes = 0;
    const BYTE* pBytes = ServerFileAnswerBytes(pPacket, nLength, &nCount, &nBytes);
    if (pBytes == NULL)
        return;
    if (nCount <= 0)
    {
        m_chart.ShowMessage(1, "服务器无监控数据");
        return;
    }
    // Fewer bytes than the count are logged, and those that came are still stored and drawn.
    if (nBytes < nCount)
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "ServerDataDlg2", 709, "监控数据不完整"));
    if (!StoreServerHistory(pBytes, nBytes))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "ServerDataDlg2", 709, "建立文件失败!"));
        m_chart.ShowMessage(1, "本地操作失败");
        return;
    }
    // Reached only after the store has worked; an empty answer or a failed store leaves the flag
    // as it was.
    m_bRequestPending = FALSE;
    std::vector<ServerStatusRecord> records;
    if (ReadServerStatusFile(NULL, records))
    {
        LoadCharts(records);
        m_chart.ShowMessage(0, "");
        m_chart.SetCurrentPage(3);
        Invalidate(TRUE);
    }
    else
        m_chart.ShowMessage(1, "服务器下载数据失败,请重新打开连接");
}

void CServerDataDlg2::RunStatistics(int nMinutes, BOOL bSave)
{
    if (nMinutes <= 0)
        return;
    std::vector<ServerStatusRecord> records;
    // Reads the unfolded records again each time, so one interval choice does not build on the one
    // before.
    if (!ReadServerStatusFile(NULL, records))
        return;
    std::vector<ServerStatusRecord> folded;
    FoldServerStatusRecords(records, folded, nMinutes);
    if (bSave)
    {
        CString strName;
        strName.Format("everytimedata.%d", nMinutes);
        CString strDir = GetServerHistoryPath();
        // Cuts the path after its last backslash, so 15 minutes saves everytimedata.15 in the
        // folder of the history file. A failed save is reported, and the folded charts are still
        // shown.
        strDir = strDir.Left(strDir.ReverseFind('\\') + 1);
        if (!SaveServerStatusFile(folded, strDir + strName))
            Alert("打开文件失败!");
    }
    LoadCharts(folded);
    Invalidate(TRUE);
}

void CServerDataDlg2::OnStatistics()
{
    int nMinutes = 0;
    BOOL bSave = FALSE;
    if (AskInterval(nMinutes, bSave))
        RunStatistics(nMinutes, bSave);
}

void CServerDataDlg2::OnFitMode()
{
    m_chart.SetFitMode(!m_chart.GetFitMode());
}

void CServerDataDlg2::OnZoomOut()
{
    m_chart.Zoom(TRUE);
}

void CServerDataDlg2::OnZoomIn()
{
    m_chart.Zoom(FALSE);
}

void CServerDataDlg2::OnReload()
{
    RequestServerFile(SERVER_FILE_KIND_HISTORY, "EveryReport", 12);
}

void CServerDataDlg2::OnTabChange(NMHDR*, LRESULT* pResult)
{
    const int nTab = m_tabs.GetCurSel();
    // The tab picks just the page here, because LoadCharts already gave each page its style from
    // PAGE_STYLES.
    m_chart.SetCurrentPage(GetServerMonitorTab(nTab).nPage);
    ApplyServerMonitorLegends(nTab, m_legend1, m_legend2);
    m_chart.Invalidate(FALSE);
    *pResult = 0;
}

LRESULT CServerDataDlg2::OnChosenPoint(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        FillServerMonitorStatus(this, (const long*)wParam, (long)lParam, 1);
    return 0;
}

void CServerDataDlg2::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // Sizes such as minimized are skipped, so the controls are not laid out for an empty client
    // area.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED && nType != SIZE_MAXSHOW)
        return;
    GetClientRect(&m_rcClient);
    // The tabs may not be bound yet when a size message comes, and the chart is missing if the
    // dialog has no placeholder for it.
    if (m_tabs.m_hWnd != NULL)
        LayoutServerMonitor(this, m_chart.m_hWnd != NULL ? &m_chart : NULL);
    if (m_toolBar.m_hWnd != NULL)
        RepositionBars(0xE800, 0xE8FF, 0);
}
