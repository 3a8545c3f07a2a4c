// CTestDlg: the quote record test window (template 10222, caption
// "股票测试"). The tester types a code (the keyboard wizard chooses the
// security); the window requests that security's real-time record and
// shows every answer for it as text, marked "请求" for the answer to a
// request and "主推" for a push. Two buttons drop and re-read the
// connection settings and ask the page frame to connect. An owner creates
// it modeless; it deletes itself when its window goes and clears the
// owner's variable.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "base/StockEntry.h"
#include "pages/CommDataListeners.h"

class CTestDlg : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CTestDlg)
public:
    CTestDlg(CWnd* pParent, CTestDlg** ppOwnerSlot);
    virtual ~CTestDlg();

    const StockEntry& GetSelectedStock() const { return m_selected; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnCommSettings();
    afx_msg void OnConnect();
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CTestDlg** m_ppOwnerSlot;
    CPimEdit m_code;
    CPimEdit m_text;
    StockEntry m_selected;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
