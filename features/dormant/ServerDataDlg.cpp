/*
 * Charts server status records from a local history file and fetches that file over the dialog's
 * own connections. OnInitDialog draws the file when it can be read; otherwise it sets
 * m_bRequestPending, and the connected event then sends the request. Answers arrive as
 * g_nMsgCommData messages and go through OnCommData, OnDataEvent and HandleAnswer, which stores
 * the bytes and reads the file again before LoadCharts rebuilds the pages. RunStatistics folds the
 * records of the same file and hands them to LoadCharts. A point picked in the chart comes back as
 * WM_SERVER_DATA_POINT.
 */
#include "features/dormant/ServerDataDlg.h"
#include "features/dormant/ServerDataStatDlg.h"
#include "features/dormant/ServerMonitorRes.h"
#include "features/dormant/ServerMonitorView.h"
#include "features/dormant/ServerStatusFile.h"
#include "features/download/LinkWaitPump.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <memory>

namespace {

// RepositionBars is given the id range 0xE800 to 0xE8FF below, so this id must stay inside it for
// the toolbar to be laid out.
const UINT TOOLBAR_ID = 0xE800;
const DWORD TOOLBAR_STYLE = 0x50002810;   // child, visible, top, tool tips, fly-by

} // namespace

BEGIN_MESSAGE_MAP(CServerDataDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_SDM_TAB, OnTabChange)
    ON_COMMAND(ID_SDM_STATISTICS, OnStatistics)
    ON_COMMAND(ID_SDM_POINTER, OnPointer)
    ON_COMMAND(ID_SDM_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_SDM_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_SDM_RELOAD, OnReload)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_MESSAGE(WM_SERVER_DATA_POINT, OnChosenPoint)
END_MESSAGE_MAP()

CServerDataDlg::CServerDataDlg(CWnd* pParent)
    : CPimBaseDialog(IDD_SERVER_DATA, pParent), m_bRequestPending(FALSE), m_rcClient()
{
    Create(IDD_SERVER_DATA, pParent);
}

CServerDataDlg::~CServerDataDlg()
{
    // OnCancel may already have destroyed the window, which leaves m_hWnd NULL. The window goes
    // before the connections, so no message reaches the handlers while the entries are being
    // removed.
    if (m_hWnd != NULL)
        DestroyWindow();
    m_connections.RemoveAllEntries();
}

void CServerDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_SDM_TAB, m_tabs);
    DDX_ControlEx(pDX, IDC_SDM_LEGEND1, m_legend1);
    DDX_ControlEx(pDX, IDC_SDM_LEGEND2, m_legend2);
}

BOOL CServerDataDlg::OnInitDialog()
{
    // Has to come first: the tab and legend controls used below are bound in DoDataExchange.
    CPimBaseDialog::OnInitDialog();
    InitServerMonitorTabs(m_tabs);
    if (CWnd* pPlace = GetDlgItem(IDC_SDM_CHART_PLACE))
    {
        RECT rc;
        pPlace->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_draw.Create(rc, this, IDC_SDM_CHART, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    }
    m_legend1.SetColorText(RGB(100, 200, 250), "发送数据量");
    m_legend2.SetColorText(RGB(225, 150, 100), "接收数据量");
    // A toolbar that cannot be made ends the setup here, before the history file is read and
    // before a connection is created.
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, TOOLBAR_STYLE, CRect(0, 0, 0, 0), TOOLBAR_ID) ||
        !m_toolBar.LoadToolBar(IDR_SERVER_DATA_TOOLBAR))
        return TRUE;
    RepositionBars(0xE800, 0xE8FF, 0);
    GetClientRect(&m_rcClient);
    LayoutServerMonitor(this, &m_draw);

    std::vector<ServerStatusRecord> records;
    if (ReadServerStatusFile(NULL, records))
    {
        LoadCharts(records);
        m_draw.SelectPage(3, CServerDataDrawWnd::STYLE_LINES);
    }
    else
    {
        // Must be set before ConnectServer below, because the connected event sends the request
        // only while this flag is TRUE.
        m_bRequestPending = TRUE;
        m_draw.ShowMessage(1, "正向服务器下载当前运行状态信息,请稍候");
    }

    m_connections.m_bAutoStart = 0;
    m_connections.CreateConnections(m_hWnd, g_nMsgCommData, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, NULL);
    m_connections.ConnectServer(GetMainServerKind(), TRUE, 0, NULL, 0x1000);
    return TRUE;
}

void CServerDataDlg::OnCancel()
{
    DestroyWindow();
}

void CServerDataDlg::PostNcDestroy()
{
    // The owner deletes the object.
}

void CServerDataDlg::Alert(LPCSTR lpszText)
{
    MessageBox(lpszText);
}

BOOL CServerDataDlg::AskInterval(int& nMinutes, BOOL& bSave)
{
    CServerDataStatDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    nMinutes = dialog.m_nMinutes;
    bSave = dialog.m_bSave;
    return TRUE;
}

void CServerDataDlg::RequestServerFile(int nKind, LPCSTR lpszName, int nNameLength)
{
    if (lpszName == NULL || lpszName[0] == '\0')
        return;
    CCommConnection* pLink = m_connections.GetConnection(GetMainServerKind());
    if (pLink == NULL)
    {
        Alert("没有连接服务器，请关闭重新打开!");
        return;
    }
    std::unique_ptr<BYTE[]> packet(new BYTE[SERVER_FILE_REQUEST_SIZE]);
    // The window handle, cast to long, goes into the request. OnDataEvent accepts an answer only
    // if its lRequester equals the same cast, so the two must change together.
    BuildServerFileRequest(packet.get(), (long)(LONG_PTR)m_hWnd, nKind, lpszName, nNameLength);
    pLink->SendData(packet.get(), SERVER_FILE_REQUEST_SIZE);
}

void CServerDataDlg::LoadCharts(const std::vector<ServerStatusRecord>& records)
{
    std::vector<long> times;
    std::vector<std::vector<ChartSeries>> pages;
    BuildServerMonitorPages(records, times, pages);
    m_draw.RemoveAllPages();
    // Page 3 gets byte labels, which the drawing window shortens to K and M; the other pages get
    // plain integers.
    for (size_t i = 0; i < pages.size(); i++)
        m_draw.AddPage((int)times.size(), times.data(), pages[i],
                       i == 3 ? ServerDataPage::LABEL_BYTES : ServerDataPage::LABEL_INTEGERS);
    // RemoveAllPages emptied the label lists and AddPage does not fill them, so they are computed
    // once the pages are in.
    m_draw.RecomputeLabels();
}

LRESULT CServerDataDlg::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || lParam == 0)
        return 0;
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTED:
        // A link that comes up again repeats the request until an answer has been stored. The
        // length 12 is the 11 letters of the name plus its closing null.
        if (m_bRequestPending)
            RequestServerFile(SERVER_FILE_KIND_HISTORY, "EveryReport", 12);
        return 0;
    case COMM_EVENT_NOTICE:
        Alert("all closed");
        return 0;
    case COMM_EVENT_DATA:
        OnDataEvent(pEvent);
        return 0;
    case COMM_EVENT_IDLE_PUMP:
        return PumpWhileLinkWaits();
    default:
        return 0;
    }
}

void CServerDataDlg::OnDataEvent(const CommEventRecord* pEvent)
{
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < (long)sizeof(PacketHead))
        return;
    // The type is the first two bytes of the packet; a value outside 0x0100 to 0x8FFF is dropped
    // before any unpacking.
    WORD wType = 0;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    if (wType < 0x0100 || wType > 0x8FFF)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    int nLength = (int)lBytes;
    std::unique_ptr<BYTE[]> unpacked;
    if (wType == PACKET_COMPRESSED)
    {
        int nUnpacked = 0;
        // The unique_ptr owns the new buffer until the method returns, so pPacket can point into
        // it while HandleAnswer runs. A NULL result drops the answer.
        unpacked.reset(UnpackCompressedAnswer(pPacket, nLength, &nUnpacked));
        if (unpacked == NULL)
            return;
        pPacket = unpacked.get();
        nLength = nUnpacked;
    }
    // Checked a second time because unpacking gives a new length, and the copy below reads a whole
    // PacketHead.
    if (nLength < (int)sizeof(PacketHead))
        return;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.lRequester == (long)(LONG_PTR)m_hWnd && head.wType == PACKET_SERVER_FILE)
        HandleAnswer(pPacket, nLength);
}

void CServerDataDlg::HandleAnswer(const BYTE* pPacket, int nLength)
{
    int nCount = 0, nBytes = 0;
    const BYTE* pBytes = ServerFileAnswerBytes(pPacket, nLength, &nCount, &nBytes);
    if (pBytes == NULL)
        return;
    if (nCount <= 0)
    {
        m_draw.ShowMessage(1, "服务器无监控数据");
        return;
    }
    // A short answer is logged and still stored, for example 900 bytes against a count of 1000.
    if (nBytes < nCount)
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "ServerDataDlg", 816, "监控数据不完整"));
    if (!StoreServerHistory(pBytes, nBytes))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "ServerDataDlg", 816, "建立文件失败!"));
        m_draw.ShowMessage(1, "本地操作失败");
        return;
    }
    // Cleared only once the file is stored. An empty answer or a failed store returns earlier and
    // leaves the request pending for the next connected event.
    m_bRequestPending = FALSE;
    std::vector<ServerStatusRecord> records;
    if (ReadServerStatusFile(NULL, records))
    {
        m_draw.ShowMessage(0, "");
        LoadCharts(records);
        m_draw.SelectPage(3, CServerDataDrawWnd::STYLE_LINES);
    }
    else
        m_draw.ShowMessage(1, "服务器下载数据失败,请重新打开连接");
}

void CServerDataDlg::RunStatistics(int nMinutes, BOOL bSave)
{
    if (nMinutes <= 0)
        return;
    std::vector<ServerStatusRecord> records;
    // Folding starts from the file each time and not from the charts on show, so a choice of 5 and
    // then 10 minutes does not fold twice.
    if (!ReadServerStatusFile(NULL, records))
        return;
    std::vector<ServerStatusRecord> folded;
    FoldServerStatusRecords(records, folded, nMinutes);
    if (bSave)
    {
        CString strName;
        strName.Format("everytimedata.%d", nMinutes);
        CString strDir = GetServerHistoryPath();
        // Keeps the folder with its closing backslash, so 30 minutes gives everytimedata.30 beside
        // the history file. Without a backslash ReverseFind gives -1, Left(0) is empty and a bare
        // file name remains.
        strDir = strDir.Left(strDir.ReverseFind('\\') + 1);
        if (!SaveServerStatusFile(folded, strDir + strName))
            Alert("打开文件失败!");
    }
    // The page and style on show are handed back to SelectPage after the rebuild, so folding does
    // not move the user to another chart.
    const int nPage = m_draw.GetCurrentPage();
    const int nStyle = m_draw.GetDrawStyle();
    LoadCharts(folded);
    m_draw.SelectPage(nPage, nStyle);
    Invalidate(TRUE);
}

void CServerDataDlg::OnStatistics()
{
    int nMinutes = 0;
    BOOL bSave = FALSE;
    if (AskInterval(nMinutes, bSave))
        RunStatistics(nMinutes, bSave);
}

void CServerDataDlg::OnPointer()
{
    m_draw.SetMouseMode(0);
}

void CServerDataDlg::OnZoomOut()
{
    m_draw.Zoom(TRUE);
}

void CServerDataDlg::OnZoomIn()
{
    m_draw.Zoom(FALSE);
}

void CServerDataDlg::OnReload()
{
    // Leaves m_bRequestPending as it is; HandleAnswer takes the answer without looking at the
    // flag.
    RequestServerFile(SERVER_FILE_KIND_HISTORY, "EveryReport", 12);
}

void CServerDataDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    const int nTab = m_tabs.GetCurSel();
    const ServerMonitorTab& tab = GetServerMonitorTab(nTab);
    m_draw.SelectPage(tab.nPage, tab.nStyle);
    ApplyServerMonitorLegends(nTab, m_legend1, m_legend2);
    m_draw.Invalidate(FALSE);
    *pResult = 0;
}

LRESULT CServerDataDlg::OnChosenPoint(WPARAM wParam, LPARAM lParam)
{
    // The pointer leads into the chart's m_values, which the next pick clears, so it must not be
    // kept after this call.
    if (wParam != 0)
        FillServerMonitorStatus(this, (const long*)wParam, (long)lParam, 0);
    return 0;
}

void CServerDataDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // Other size types, such as minimizing, keep the old layout. A size message can also come
    // before the controls exist, hence the handle checks below.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED && nType != SIZE_MAXSHOW)
        return;
    GetClientRect(&m_rcClient);
    if (m_tabs.m_hWnd != NULL)
        LayoutServerMonitor(this, m_draw.m_hWnd != NULL ? &m_draw : NULL);
    if (m_toolBar.m_hWnd != NULL)
        RepositionBars(0xE800, 0xE8FF, 0);
}
