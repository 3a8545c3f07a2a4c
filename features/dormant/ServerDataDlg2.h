// CServerDataDlg2: the server monitor drawn with the multi-series chart
// window. It keeps no link of its own: it asks for the history through the
// active page frame and takes its answer from the answers the page frame
// hands every listener. A self-deleting modeless window: when it goes it
// writes 0 into its owner's pointer variable.
#pragma once
#include "features/dormant/ColorStatic.h"
#include "features/dormant/MultiDrawLineWnd.h"
#include "features/dormant/ServerStatusRecord.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimTabCtrl.h"
#include "fw/ToolBar.h"
#include <vector>
#include "pages/CommDataListeners.h"

class CServerDataDlg2 : public CPimBaseDialog, public ICommDataBatchListener
{
public:
    CServerDataDlg2(CWnd* pParent, CServerDataDlg2** ppOwnerVariable);
    virtual ~CServerDataDlg2();

    void RequestServerFile(int nKind, LPCSTR lpszName, int nNameLength);
    void LoadCharts(const std::vector<ServerStatusRecord>& records);
    void RunStatistics(int nMinutes, BOOL bSave);
    void HandleAnswer(const BYTE* pPacket, int nLength);

    CMultiDrawLineWnd& GetChart() { return m_chart; }
    CColorStatic& GetLegend(int n) { return n == 0 ? m_legend1 : m_legend2; }
    CPimTabCtrl& GetTabs() { return m_tabs; }
    CToolBar& GetToolBar() { return m_toolBar; }
    BOOL IsRequestPending() const { return m_bRequestPending; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void PostNcDestroy();
    virtual void Alert(LPCSTR lpszText);
    virtual BOOL AskInterval(int& nMinutes, BOOL& bSave);

    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnStatistics();
    afx_msg void OnFitMode();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomIn();
    afx_msg void OnReload();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChosenPoint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bRequestPending;
    CServerDataDlg2** m_ppOwnerVariable;
    RECT m_rcClient;
    CToolBar m_toolBar;
    CPimTabCtrl m_tabs;
    CMultiDrawLineWnd m_chart;
    CColorStatic m_legend1;
    CColorStatic m_legend2;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
