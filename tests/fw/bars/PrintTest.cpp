// Printing and print preview. This machine has no printer: printing and
// previewing say so and leave the frame as it was. The print loop and the
// preview run against a view whose "printer" is a metafile of the screen.
#include "BarsTestApp.h"
#include "fw/PreviewView.h"
#include "fw/PrintInfo.h"
#include "fw/PrintPreviewState.h"
#include "fw/DialogBar.h"
#include <winspool.h>

namespace {

// Passes no buffer, so the call only reports the size it would need. It fails when there is
// something to list, which is why its result is ignored: a size above zero means a local or
// connected printer.
BOOL PrinterInstalled()
{
    DWORD cbNeeded = 0, nReturned = 0;
    ::EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 2, NULL, 0, &cbNeeded, &nReturned);
    return cbNeeded > 0;
}

// Gives each test a frame of its own with an active CBarsView. The metafile printer is off at the
// start, so a test that wants pages switches it on before it sends a print command.
class Printing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The print log, the printer switch and the message box counters are globals that outlive
        // a frame, so they are put back before the new frame is made.
        g_print.Reset();
        CBarsView::s_bMetafilePrinter = FALSE;
        TestApp().m_nMessageBoxes = 0;
        TestApp().m_nLastPromptID = 0;
        m_pFrame = CBarsFrame::Make(RUNTIME_CLASS(CBarsView));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the frame
        // and view without checking them again.
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = m_pFrame->GetActiveView();
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        CBarsView::s_bMetafilePrinter = FALSE;
        DestroyFrame(m_pFrame);
        // Cleared after the frame is destroyed, so that nothing logged while it closes reaches the
        // next test.
        g_print.Reset();
    }
    // The frame as it is outside a preview.
    void ExpectFrameAsBefore()
    {
        // During a preview the preview view holds this pane id, so the original view must have got
        // it back and not merely be visible again.
        EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST), m_pView);
        EXPECT_TRUE(m_pView->IsWindowVisible());
        EXPECT_EQ(m_pFrame->GetActiveView(), m_pView);
        EXPECT_NE(::GetMenu(m_pFrame->m_hWnd), (HMENU)NULL);
        EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
        EXPECT_TRUE(m_pFrame->m_wndToolBar.IsWindowVisible());
        EXPECT_TRUE(m_pFrame->m_wndStatusBar.IsWindowVisible());
        EXPECT_EQ(m_pFrame->m_lpfnCloseProc, nullptr);
        EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    }
    CBarsFrame* m_pFrame = nullptr;
    CView* m_pView = nullptr;
};

// A preview view that makes its preview bar itself while it is created.
class COwnBarPreview : public CPreviewView
{
    // DoPrintPreview is given a runtime class and not an object, so the view must be creatable
    // from its class.
    DECLARE_DYNCREATE(COwnBarPreview)
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CPreviewView::OnCreate(lpCreateStruct) == -1)
            return -1;
        m_pToolBar = new CDialogBar;
        if (!CreatePreviewBar(m_pToolBar, GetParentFrame(), 0))
        {
            // The bar does not delete itself yet, so it is deleted here. The view is still
            // created, and the NULL pointer tells the test that the bar is missing.
            delete m_pToolBar;
            m_pToolBar = NULL;
            return 0;
        }
        // From here the bar deletes itself with its window. Set before CreatePreviewBar, a window
        // lost in a failed creation would take the object along and the delete above would free it
        // twice.
        m_pToolBar->m_bAutoDelete = TRUE;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(COwnBarPreview, CPreviewView)
BEGIN_MESSAGE_MAP(COwnBarPreview, CPreviewView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CountChildren(HWND hParent, int nID)
{
    // Walks the direct children, hidden ones included. GetDlgItem stops at the first match and so
    // could not reveal a second bar with the same id.
    int n = 0;
    for (HWND h = ::GetWindow(hParent, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        n += ::GetDlgCtrlID(h) == nID ? 1 : 0;
    return n;
}

} // namespace

TEST_F(Printing, WithoutPrinterPreviewSaysSoAndEndsCleanly)
{
    if (PrinterInstalled())
        GTEST_SKIP() << "a printer is installed";
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    EXPECT_EQ(TestApp().m_nLastPromptID, (UINT)AFX_IDP_NO_PRINTER);
    EXPECT_NE(TestApp().m_strLastPrompt.Find("打印机"), -1);
    // The preview must give up before the view is asked to begin printing.
    EXPECT_EQ(g_print.nBegin, 0);
    ExpectFrameAsBefore();

    // And again: nothing was left behind.
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpMessages();
    // The counter was not reset in between, so 2 means exactly one more box for the second try.
    EXPECT_EQ(TestApp().m_nMessageBoxes, 2);
    ExpectFrameAsBefore();
}

TEST_F(Printing, WithoutPrinterPrintSaysSo)
{
    if (PrinterInstalled())
        GTEST_SKIP() << "a printer is installed";
    for (UINT nID : { (UINT)ID_FILE_PRINT, (UINT)ID_FILE_PRINT_DIRECT })
    {
        SCOPED_TRACE(nID);
        // Reset for each command, so that both must show one box of their own.
        TestApp().m_nMessageBoxes = 0;
        m_pFrame->SendMessage(WM_COMMAND, nID);
        EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
        EXPECT_EQ(TestApp().m_nLastPromptID, (UINT)AFX_IDP_NO_PRINTER);
        EXPECT_TRUE(g_print.pages.empty());
        EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    }
}

TEST_F(Printing, PageLoopPrintsEveryPage)
{
    CBarsView::s_bMetafilePrinter = TRUE;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // On failure the last prompt is printed, which tells why printing stopped.
    EXPECT_EQ(TestApp().m_nMessageBoxes, 0) << (LPCTSTR)TestApp().m_strLastPrompt;
    EXPECT_EQ(g_print.nBegin, 1);
    EXPECT_EQ(g_print.nEnd, 1);
    EXPECT_EQ(g_print.pages, (std::vector<UINT>{ 1, 2, 3 }));
    HDC hScreen = ::GetDC(NULL);
    // The metafile takes the screen as its device, so the drawing area is the screen's full size
    // in pixels.
    EXPECT_EQ(g_print.rectDraw, CRect(0, 0, ::GetDeviceCaps(hScreen, HORZRES), ::GetDeviceCaps(hScreen, VERTRES)));
    ::ReleaseDC(NULL, hScreen);
    ASSERT_NE(g_print.hPrinted, (HENHMETAFILE)NULL);

    // What the pages drew: three fills, 10, 20 and 30 wide.
    HDC hMem = ::CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 40;
    // A negative height puts the top row first in memory, so a pixel is found at row * 40 +
    // column.
    bmi.bmiHeader.biHeight = -20;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hbm = ::CreateDIBSection(hMem, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hbm);
    ::PatBlt(hMem, 0, 0, 40, 20, WHITENESS);
    ENHMETAHEADER header;
    ::GetEnhMetaFileHeader(g_print.hPrinted, sizeof(header), &header);
    // The header's bounds include their last column and row, while a RECT leaves out its right and
    // bottom edge. Hence the 1 added: bounds 0 to 29 become 0 to 30.
    RECT rcPlay = { header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                    header.rclBounds.bottom + 1 };
    ::PlayEnhMetaFile(hMem, g_print.hPrinted, &rcPlay);
    ::GdiFlush();
    const DWORD* px = (const DWORD*)pBits;
    // Row 5, column 5 is index 205, inside even the narrowest fill. The bitmap keeps blue in the
    // low byte, unlike a COLORREF, and the mask drops the unused high byte.
    EXPECT_EQ(px[5 * 40 + 5] & 0xFFFFFF, 0x0000FFu);    // blue, from the pages
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hMem);
}

TEST_F(Printing, PreviewShowsPagesAndGivesTheFrameBack)
{
    CBarsView::s_bMetafilePrinter = TRUE;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 0) << (LPCTSTR)TestApp().m_strLastPrompt;

    CWnd* pPane = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pPane, nullptr);
    ASSERT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CPreviewView)));
    CPreviewView* pPreview = (CPreviewView*)pPane;
    EXPECT_EQ(m_pFrame->GetActiveView(), pPreview);
    EXPECT_FALSE(m_pView->IsWindowVisible());
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), (HMENU)NULL);
    EXPECT_FALSE(m_pFrame->m_wndToolBar.IsWindowVisible());
    CWnd* pBar = m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_NE(pBar->GetDlgItem(AFX_ID_PREVIEW_NEXT), nullptr);
    EXPECT_NE(m_pFrame->m_lpfnCloseProc, nullptr);

    // The first page drawn; the buttons follow the page.
    pPreview->UpdateWindow();
    EXPECT_EQ(g_print.nBegin, 1);
    // Searched for and not compared with a whole list, as a repaint may log a page more than once.
    EXPECT_NE(std::find(g_print.pages.begin(), g_print.pages.end(), 1u), g_print.pages.end());
    EXPECT_EQ(pPreview->m_nCurrentPage, 1u);
    // Button states change only on an idle update, so the test sends one itself before looking at
    // them.
    pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(pBar->GetDlgItem(AFX_ID_PREVIEW_PREV)->IsWindowEnabled());
    EXPECT_TRUE(pBar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled());
    pBar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                      (LPARAM)pBar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->m_hWnd);
    EXPECT_EQ(pPreview->m_nCurrentPage, 2u);
    // Emptied so that a 2 found below comes from the repaint after the page change.
    g_print.pages.clear();
    pPreview->UpdateWindow();
    EXPECT_NE(std::find(g_print.pages.begin(), g_print.pages.end(), 2u), g_print.pages.end());
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(pPreview->m_nZoomState, 1u);

    // Closing gives everything back.
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    PumpMessages();
    // One end for the one beginning above: turning the page and zooming did not start a new print
    // job.
    EXPECT_EQ(g_print.nEnd, 1);
    ExpectFrameAsBefore();
}

TEST_F(Printing, PreviewPageKeepsWhatThePageDrewInItsPlace)
{
    // Page 1 draws a 10-pixel square in the printer page's corner: the
    // preview shows it small in the corner, the rest of the page white
    // (it is not stretched over the page).
    CBarsView::s_bMetafilePrinter = TRUE;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpMessages();
    CWnd* pPane = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pPane, nullptr);
    ASSERT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CPreviewView)));
    CPreviewView* pPreview = (CPreviewView*)pPane;
    // Paints before it returns, so the pixels read below are those of the finished page.
    pPreview->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect rect = pPreview->GetPageRect(0);
    // Keeps the quarter point clear of the square. At a width of 41 it lies 10 pixels in, just
    // past a square of columns 0 to 9 even if that were not shrunk at all.
    ASSERT_GT(rect.Width(), 40);
    HDC hDC = ::GetDC(pPreview->m_hWnd);
    EXPECT_EQ(::GetPixel(hDC, rect.left + 1, rect.top + 1), RGB(0, 0, 255)) << "the square in the corner";
    EXPECT_EQ(::GetPixel(hDC, rect.CenterPoint().x, rect.CenterPoint().y), RGB(255, 255, 255));
    // Near the top edge but to the right of the square: this point would turn blue if the drawing
    // were stretched across the page.
    EXPECT_EQ(::GetPixel(hDC, rect.left + rect.Width() / 4, rect.top + 2), RGB(255, 255, 255));
    ::ReleaseDC(pPreview->m_hWnd, hDC);
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    PumpMessages();
    ExpectFrameAsBefore();
}

TEST_F(Printing, APreviewViewsOwnBarIsTheOnlyOne)
{
    CBarsView::s_bMetafilePrinter = TRUE;
    // The preview goes on after DoPrintPreview returns, so its state cannot be a local object of
    // this test.
    CPrintPreviewState* pState = new CPrintPreviewState;
    // Called directly because the test needs its own preview class. The usual toolbar id is passed
    // as well, which gives the framework the chance to make a second bar.
    ASSERT_TRUE(m_pView->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, m_pView, RUNTIME_CLASS(COwnBarPreview), pState));
    PumpMessages();
    CWnd* pPane = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pPane, nullptr);
    ASSERT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(COwnBarPreview)));
    CPreviewView* pPreview = (CPreviewView*)pPane;
    ASSERT_NE(pPreview->m_pToolBar, nullptr);
    EXPECT_EQ(1, CountChildren(m_pFrame->m_hWnd, AFX_IDW_PREVIEW_BAR));
    // The single bar must also be the one the view made, not a replacement for it.
    EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR), pPreview->m_pToolBar);
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    PumpMessages();
    ExpectFrameAsBefore();
}
