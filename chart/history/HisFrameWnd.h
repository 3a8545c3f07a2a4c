// CHisFrameWnd: the page frame of the history-recall window. One row of two
// panes: the quote view shows the recalled day's trend of the security, the
// right view (200 pixels wide) its information panel. Answers reach the two
// views only while the frame is visible.
#pragma once
#include "pages/KqChildFrame.h"
#include "pages/ViewCommandParam.h"
#include "pages/CommDataListeners.h"

class CSplitterWnd;
class CViewQuote;
class CViewRight;

enum
{
    HISTORY_RIGHT_PANE_WIDTH = 200,
    HISTORY_PAGE_KIND = 96,             // the trend page of a security
    HISTORY_PAGE_OPTION = 0x20030,
    HISTORY_VIEW_MODE = 2,
    HISTORY_TREND_STYLE = 0x800000,     // the trend of a held date
    HISTORY_RIGHT_STYLE = 0x804000,
    HISTORY_RIGHT_TAB = 40000,
};

class CHisFrameWnd : public CKqChildFrame, public ICommDataBatchListener
{
    DECLARE_DYNCREATE(CHisFrameWnd)
public:
    CHisFrameWnd();
    virtual ~CHisFrameWnd();

    // The recall: the splitter and its views on the first call, the day of
    // the record's security in the quote view, the panel beside it, the
    // title "yyyy/mm/dd <weekday>" on the top-level window, which is shown
    // and takes the focus. 0 always (nothing is shown for a null record or
    // when the panes cannot be made).
    int ShowHistory(int nCommand, const ViewCommandParam* pParam);
    // -1 / +1: one calendar day back or on; 0: the date dialog. The recall
    // then runs again for the new day (single day: the day count goes).
    void ChangeDate(int nStep);

    // Splitter layout: the right pane 200 pixels, the quote pane the rest.
    void RecalcSplitLayout();

    CSplitterWnd* GetSplitter() const { return m_pSplitter; }
    CViewQuote* GetQuoteView() const { return m_pQuoteView; }
    CViewRight* GetRightView() const { return m_pRightView; }
    const ViewCommandParam* GetRecallRecord() const { return m_pRecall; }
    long GetDayCount() const { return m_lDayCount; }
    const CString& GetHistoryTitle() const { return m_strTitle; }

    virtual void ReloadPageData();

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy();
    BOOL CreateSplitter();
    CWnd* GetTopWindow() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnHistoryCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CSplitterWnd* m_pSplitter;
    CViewQuote* m_pQuoteView;
    CViewRight* m_pRightView;
    long m_lDayCount;
    ViewCommandParam* m_pRecall;
    CString m_strTitle;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
