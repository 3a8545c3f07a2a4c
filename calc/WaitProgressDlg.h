// CWaitProgressDlg: the modeless "请等待..." window of long operations: a
// status line, a progress bar with its percentage, a details area that
// collects every message, and a Stop button whose effect depends on the
// kind of operation. The owner keeps it in a pointer variable that the
// dialog clears when it goes.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/TextProgressCtrl.h"

// A long operation's worker reads it as its permission to go on.
extern volatile LONG g_nBusyWorkFlag;

// What Stop does.
enum
{
    WAIT_KIND_CLOSE = 1,          // 1 and 2: the window closes
    WAIT_KIND_CLOSE2 = 2,
    WAIT_KIND_STOP_CALC = 3,      // stops the calculation worker, then closes
    WAIT_KIND_BUSY_WORK = 4,      // asks, clears the busy-work flag, closes
    WAIT_KIND_CONFIRM_CALC = 6,   // asks (unless no-confirm), then as kind 3
};

class IProgressSink
{
public:
    virtual ~IProgressSink() {}
    virtual BOOL OnProgress(unsigned nDone, unsigned nTotal, int bReset, CString strText)
    {
        (void)nDone; (void)nTotal; (void)bReset; (void)strText;
        return TRUE;
    }
    virtual BOOL OnProgressText(CString) { return TRUE; }
    virtual void OnProgressNote(CString) {}
};

class CWaitProgressDlg : public CPimBaseDialog, public IProgressSink
{
public:
    // Creates the window at once (visible); *ppOwner is cleared when it
    // goes.
    CWaitProgressDlg(int nValue, CWaitProgressDlg** ppOwner, CWnd* pParent, BOOL bShowDetailsButton);
    virtual ~CWaitProgressDlg();

    BOOL OnProgress(unsigned nDone, unsigned nTotal, int bReset, CString strText) override;
    BOOL OnProgressText(CString) override { return TRUE; }
    void OnProgressNote(CString) override {}

    // The bar's position as a fraction of 1.
    void SetPos(float fPos);
    // The status line's text; also appended with CRLF to the details,
    // scrolled so that the last line shows.
    void ShowMessage(CString strText);
    void SetStopEnabled(BOOL bAllowed);
    BOOL IsWaitingForQuotes(const void* pPacket) const;

    CStatic m_status;
    int m_nKind;
    CTextProgressCtrl m_progress;
    int m_bClosedByProgram;
    int m_bNoConfirm;
    int m_nValue;
    int m_bQuoteWait;
    int m_bShowDetailsButton;
    int m_bStopAllowed;
    int m_bStopped;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    virtual BOOL OnInitDialog();
    virtual void OnCancel();
    afx_msg void OnDetails();
    DECLARE_MESSAGE_MAP()

private:
    // Stops the calculation worker and closes the window.
    void StopCalculationAndClose();
};
