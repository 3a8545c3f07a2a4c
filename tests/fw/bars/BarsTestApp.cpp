// The test program of the bars tests.
#include "BarsTestApp.h"
#include "fw/DC.h"
#include "fw/PrintInfo.h"
#include "fw/PrintDialog.h"

// Provides the program that the bars and printing tests run in: one application, a frame with a
// toolbar, a status bar and two dialog bars, and a view that can print into a metafile. A test
// gets a shown and laid out frame from Make, reads the bar order with RowsOf and ends with
// DestroyFrame. Delayed layouts and command states are up to date only after PumpMessages. The
// printing callbacks of the view add to this shared log, so Reset must come between two printouts.
PrintLog g_print;

namespace {
// MFC finds the application through this one global object; a second CWinApp must not be made.
CBarsTestApp theApp;
}

CBarsTestApp& TestApp()
{
    return theApp;
}

// Empties the queue without waiting, then makes one idle pass. Messages posted by that pass stay
// queued until the next call. WM_QUIT gets no special handling: it is removed like the others and
// does not end the tests.
void PumpMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // The idle update of the frames (delayed layouts and bar states).
    theApp.OnIdle(0);
}

void DestroyFrame(CFrameWnd* pFrame)
{
    // Cleared before the window goes, so the application does not keep a pointer to a destroyed
    // frame.
    if (theApp.m_pMainWnd == pFrame)
        theApp.m_pMainWnd = NULL;
    // A frame window deletes its own object when destroyed, so pFrame must not be used after this,
    // by the caller either.
    if (pFrame != NULL && ::IsWindow(pFrame->m_hWnd))
        pFrame->DestroyWindow();
    PumpMessages();
}

// Flattens the dock bar into numbers: 0 for a null entry that ends a row, the control ID for a
// bar, and the ID with bit 16 set for a placeholder. ID 0xE800 as a placeholder gives 0x1E800.
std::vector<UINT> RowsOf(CDockBar* pDockBar)
{
    std::vector<UINT> ids;
    for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
    {
        void* p = pDockBar->m_arrBars[i];
        // Placeholders hold a number and not an address, so they must be sorted out before the
        // cast to CControlBar.
        if (p == NULL)
            ids.push_back(0);
        else if (CDockBar::IsPlaceHolder(p))
            ids.push_back((UINT)(UINT_PTR)p | 0x10000);
        else
            ids.push_back((UINT)((CControlBar*)p)->GetDlgCtrlID());
    }
    return ids;
}

void PrintLog::Reset()
{
    // The metafile has to go first, as the assignment below overwrites its only handle here.
    if (hPrinted != NULL)
        ::DeleteEnhMetaFile(hPrinted);
    *this = PrintLog();
}

// --- Application ------------------------------------------------------------

CBarsTestApp::CBarsTestApp()
    : CWinApp("BarsTest")
{
}

// Records the prompt and answers IDOK without showing a box, which would otherwise wait for a
// user.
int CBarsTestApp::DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT nIDPrompt)
{
    ++m_nMessageBoxes;
    m_strLastPrompt = lpszPrompt;
    m_nLastPromptID = nIDPrompt;
    return IDOK;
}

void CBarsTestApp::UseProfileFile(const char* pszPath)
{
    // A heap copy, because CWinApp frees this name itself.
    m_pszProfileName = _strdup(pszPath);
}

// --- Frame ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBarsFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBarsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_BUY, OnBuy)
    ON_COMMAND(ID_CMD_SELL, OnSell)
    ON_COMMAND(ID_CMD_CHART, OnChart)
    ON_UPDATE_COMMAND_UI(ID_CMD_SELL, OnUpdateSell)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHART, OnUpdateChart)
END_MESSAGE_MAP()

static const UINT indicators[] = { ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };

// Any return of -1 stops the creation of the window, so LoadFrame fails and Make returns NULL.
int CBarsFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER |
                               CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_TOOLBAR))
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(indicators, sizeof(indicators) / sizeof(UINT)))
        return -1;
    if (!m_wndBar1.Create(this, IDD_BAR1, CBRS_TOP, ID_BAR1) ||
        !m_wndBar2.Create(this, IDD_BAR2, CBRS_TOP, ID_BAR2))
        return -1;
    m_wndBar1.SetWindowText("委托");
    m_wndBar2.SetWindowText("快捷");

    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndBar1.EnableDocking(CBRS_ALIGN_ANY);
    m_wndBar2.EnableDocking(CBRS_ALIGN_ANY);
    // Creates the frame's dock bars, so it must come before the DockControlBar calls.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndBar1);
    DockControlBar(&m_wndBar2);
    return 0;
}

CBarsFrame* CBarsFrame::Make(CRuntimeClass* pViewClass)
{
    CBarsFrame* pFrame = new CBarsFrame;
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    // Without a view class no context is passed, and the frame comes up without a view.
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, NULL, pViewClass != NULL ? &context : NULL))
        return NULL;
    theApp.m_pMainWnd = pFrame;
    // A fixed size keeps the layout of the bars the same from run to run.
    pFrame->SetWindowPos(NULL, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->InitialUpdateFrame(NULL, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    PumpMessages();
    return pFrame;
}

void CBarsFrame::OnBuy()
{
    ++m_nBuy;
}

void CBarsFrame::OnSell()
{
}

// Empty but needed: MFC disables a command without a handler, and the update handler only sets the
// check mark.
void CBarsFrame::OnChart()
{
}

void CBarsFrame::OnUpdateSell(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CBarsFrame::OnUpdateChart(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(1);
}

// --- View -------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBarsView, CView)

BEGIN_MESSAGE_MAP(CBarsView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

BOOL CBarsView::s_bMetafilePrinter = FALSE;

void CBarsView::OnDraw(CDC* pDC)
{
    pDC->FillSolidRect(10, 10, 40, 30, RGB(255, 0, 0));
}

BOOL CBarsView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (!s_bMetafilePrinter)
        return DoPreparePrinting(pInfo);
    // A "printer" of three pages.
    pInfo->SetMaxPage(3);
    // The metafile DC takes the place of a printer's, so no dialog appears. If it cannot be
    // created, the FALSE returned cancels the printing.
    pInfo->m_pPD->m_pd.hDC = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
    pInfo->m_pPD->m_pd.nFromPage = 1;
    pInfo->m_pPD->m_pd.nToPage = 3;
    return pInfo->m_pPD->m_pd.hDC != NULL;
}

void CBarsView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    ++g_print.nBegin;
}

void CBarsView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    g_print.pages.push_back(pInfo->m_nCurPage);
    // Overwritten by each page, so the log keeps the rectangle of the last one.
    g_print.rectDraw = pInfo->m_rectDraw;
    // Page n: a square n * 10 wide.
    pDC->FillSolidRect(0, 0, (int)pInfo->m_nCurPage * 10, 10, RGB(0, 0, 255));
}

void CBarsView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    ++g_print.nEnd;
    // Preview and ordinary printers are left alone: only a metafile DC can be closed into a
    // metafile. The handle then belongs to the log until Reset deletes it.
    if (s_bMetafilePrinter && pDC->IsPrinting() && !pInfo->m_bPreview &&
        ::GetObjectType(pDC->m_hDC) == OBJ_ENHMETADC)
    {
        // The printout is kept; the DC is no longer the print info's.
        g_print.hPrinted = ::CloseEnhMetaFile(pDC->Detach());
        pInfo->m_pPD->m_pd.hDC = NULL;
    }
}
