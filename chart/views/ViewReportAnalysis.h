// CViewReportAnalysis: the report analysis page (page type 26024), a report
// table page whose table window and title bar paint themselves. The title
// bar (template 30846) stands along the top, the table below it.
#pragma once
#include "chart/pageview/ViewCutPage.h"

enum
{
    WM_REPORT_ANALYSIS_TABLE = WM_USER + 10,   // passed on to the table window
};

#pragma pack(push, 1)
class CViewReportAnalysis : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewReportAnalysis)
public:
    // The title bar: made from template 30846 with style 1 on the first
    // request and kept; null without a window or when it cannot be made.
    virtual CWnd* GetSuperTitle();

protected:
    // The base's, then scroll sizes of 100 x 100 (text mapping).
    virtual void OnInitialUpdate();
    // Nothing: the table window and the title bar paint themselves.
    virtual void OnDraw(CDC* pDC);
    afx_msg LRESULT OnTableMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
#pragma pack(pop)
