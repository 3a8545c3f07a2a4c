// The test program of the bars tests: an application that answers its
// message boxes itself, a frame with a toolbar, a status bar and two
// dialog bars docked at the top, and a view that can print into a
// metafile instead of a printer.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxext.h"
#include "fw/WinApp.h"
#include "fw/FrameWnd.h"
#include "fw/View.h"
#include "fw/afxres.h"
#include "BarsTestRes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Ids of the dialog bars.
#define ID_BAR1 0xE830
#define ID_BAR2 0xE831

class CBarsTestApp : public CWinApp
{
public:
    CBarsTestApp();
    int m_nMessageBoxes = 0;
    CString m_strLastPrompt;
    UINT m_nLastPromptID = 0;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // The profile goes to an ini file of its own.
    void UseProfileFile(const char* pszPath);
};
CBarsTestApp& TestApp();

class CBarsFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CBarsFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndBar1;
    CDialogBar m_wndBar2;
    int m_nBuy = 0;

    // A frame with its bars docked at the top, shown, 800 x 600.
    static CBarsFrame* Make(CRuntimeClass* pViewClass);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnBuy();
    afx_msg void OnSell();
    afx_msg void OnChart();
    afx_msg void OnUpdateSell(CCmdUI* pCmdUI);
    afx_msg void OnUpdateChart(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// What the printing view saw.
struct PrintLog
{
    int nBegin = 0;
    int nEnd = 0;
    std::vector<UINT> pages;       // OnPrint, in order
    CRect rectDraw;
    HENHMETAFILE hPrinted = NULL;  // the printout (OnEndPrinting closes it)
    void Reset();
};
extern PrintLog g_print;

// Draws a red square; with s_bMetafilePrinter its "printer" is a metafile
// of the screen (there is no printer here), three pages long.
class CBarsView : public CView
{
    DECLARE_DYNCREATE(CBarsView)
public:
    static BOOL s_bMetafilePrinter;
    virtual void OnDraw(CDC* pDC);
protected:
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    DECLARE_MESSAGE_MAP()
};

void PumpMessages();
// Closes and destroys a frame made by CBarsFrame::Make.
void DestroyFrame(CFrameWnd* pFrame);
// Entries of a dock bar as ids: 0 a row end, id of a bar, id|0x10000 a
// kept place.
std::vector<UINT> RowsOf(CDockBar* pDockBar);
