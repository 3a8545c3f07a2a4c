// CServerDataDlg: "服务器数据监控", the running state of a quote server (CPU
// load, connections, memory, bytes received and sent) as four time charts.
// It asks the server for its history file "EveryReport" over a link of its
// own, stores it in the client folder and draws it; the samples can be
// folded into intervals and saved. Nothing in the program opens it: an
// owner constructs it (the window is made at once, modeless) and shows it.
#pragma once
#include "features/dormant/ColorStatic.h"
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/ServerStatusRecord.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimTabCtrl.h"
#include "market/CommDataManager.h"
#include "fw/ToolBar.h"
#include <vector>

struct CommEventRecord;

class CServerDataDlg : public CPimBaseDialog
{
public:
    explicit CServerDataDlg(CWnd* pParent);
    virtual ~CServerDataDlg();

    // Sends the 292-byte request for the server file over the own link.
    void RequestServerFile(int nKind, LPCSTR lpszName, int nNameLength);
    // Rebuilds the four pages of the drawing window.
    void LoadCharts(const std::vector<ServerStatusRecord>& records);
    // The statistics command with a chosen interval and save flag (the
    // interval dialog's answer).
    void RunStatistics(int nMinutes, BOOL bSave);
    // Handles a complete answer of type 0x0404 for this window.
    void HandleAnswer(const BYTE* pPacket, int nLength);

    CServerDataDrawWnd& GetDrawWnd() { return m_draw; }
    CColorStatic& GetLegend(int n) { return n == 0 ? m_legend1 : m_legend2; }
    CPimTabCtrl& GetTabs() { return m_tabs; }
    CToolBar& GetToolBar() { return m_toolBar; }
    CCommDataManager& GetConnections() { return m_connections; }
    BOOL IsRequestPending() const { return m_bRequestPending; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel();
    virtual void PostNcDestroy();
    // Message boxes of the monitor (tests record them).
    virtual void Alert(LPCSTR lpszText);
    // The interval dialog: TRUE with minutes and save flag on OK.
    virtual BOOL AskInterval(int& nMinutes, BOOL& bSave);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnStatistics();
    afx_msg void OnPointer();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomIn();
    afx_msg void OnReload();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChosenPoint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void OnDataEvent(const CommEventRecord* pEvent);

    CCommDataManager m_connections;
    BOOL m_bRequestPending;
    RECT m_rcClient;
    CToolBar m_toolBar;
    CPimTabCtrl m_tabs;
    CServerDataDrawWnd m_draw;
    CColorStatic m_legend1;
    CColorStatic m_legend2;
};
