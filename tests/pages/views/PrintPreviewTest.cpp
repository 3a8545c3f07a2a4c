// A page view's print preview runs in a frame of its own over the page
// frame: the page frame keeps its view, a second command shows the same
// preview frame, closing it ends the preview, and the preview goes with the
// view. This machine has no printer: the view's "printer" is a metafile.
#include "PageViewFixture.h"
#include "chart/pageview/KqPreviewFrame.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/PreviewView.h"
#include "fw/PrintDialog.h"
#include "fw/PrintInfo.h"
#include <string>
#include <vector>

// The program's own g_pfnViewPrompt, put back after a test replaced it.
static const ViewPromptFn s_pfnProgramViewPrompt = g_pfnViewPrompt;

using namespace pagetest;

namespace {

std::vector<std::string> g_prompts;
void NotePrompt(LPCSTR lpszText) { g_prompts.push_back(lpszText); }

class MetafilePrinterView : public CViewCutPage
{
public:
    static BOOL s_bPrinter;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        if (!s_bPrinter)
            return CViewCutPage::OnPreparePrinting(pInfo);
        pInfo->SetMaxPage(1);
        pInfo->m_pPD->m_pd.hDC = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
        return pInfo->m_pPD->m_pd.hDC != NULL;
    }
};
BOOL MetafilePrinterView::s_bPrinter = TRUE;

void Pump()
{
    MSG msg;
    for (int i = 0; i < 20; i++)
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
}

class PrintPreview : public PageViews
{
protected:
    void SetUp() override
    {
        PageViews::SetUp();
        g_prompts.clear();
        g_pfnViewPrompt = NotePrompt;
        MetafilePrinterView::s_bPrinter = TRUE;
    }
    void TearDown() override
    {
        g_pfnViewPrompt = s_pfnProgramViewPrompt;
        PageViews::TearDown();
        Pump();
    }
};

} // namespace

TEST_F(PrintPreview, RunsInItsOwnFrameWhichIsReusedAndGoesWhenClosed)
{
    MetafilePrinterView* pView = MakeView<MetafilePrinterView>();
    ASSERT_NE(nullptr, pView);
    m_pFrame->SetActiveView(pView);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    CKqPreviewFrame* pPreview = pView->m_pPreviewFrame;
    ASSERT_NE(nullptr, pPreview);
    ASSERT_TRUE(::IsWindow(pPreview->m_hWnd));
    EXPECT_TRUE(g_prompts.empty());

    // Its own top-level frame, titled with the program's name, over the page frame.
    EXPECT_NE(pPreview->m_hWnd, m_pFrame->m_hWnd);
    char szTitle[64] = "";
    ::GetWindowTextA(pPreview->m_hWnd, szTitle, sizeof szTitle);
    CString strAppTitle;
    strAppTitle.LoadString(AFX_IDS_APP_TITLE);
    EXPECT_EQ(std::string((LPCSTR)strAppTitle), szTitle);
    CView* pPreviewView = pPreview->GetActiveView();
    ASSERT_NE(nullptr, pPreviewView);
    EXPECT_TRUE(pPreviewView->IsKindOf(RUNTIME_CLASS(CPreviewView)));
    EXPECT_NE(nullptr, pPreview->GetDlgItem(AFX_IDW_PREVIEW_BAR)) << "the preview bar";
    // The page frame is left as it was.
    EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST), pView);
    EXPECT_TRUE(pView->IsWindowVisible());
    EXPECT_EQ(m_pFrame->GetActiveView(), pView);

    // The command again shows the same frame.
    pPreview->ShowWindow(SW_HIDE);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pPreview, pView->m_pPreviewFrame);
    EXPECT_TRUE(pPreview->IsWindowVisible());

    // Closing the frame ends the preview; the frame goes.
    HWND hPreview = pPreview->m_hWnd;
    ::SendMessage(hPreview, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(hPreview));
    EXPECT_EQ(nullptr, pView->m_pPreviewFrame);
    EXPECT_EQ(m_pFrame->GetActiveView(), pView);

    // A new preview, then the view goes first: the preview goes with it.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, pView->m_pPreviewFrame);
    hPreview = pView->m_pPreviewFrame->m_hWnd;
    pView->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(hPreview));
}

TEST_F(PrintPreview, WithoutPrinterSaysSoAndLeavesNoFrame)
{
    MetafilePrinterView::s_bPrinter = FALSE;
    DWORD cbNeeded = 0, nReturned = 0;
    ::EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 2, NULL, 0, &cbNeeded, &nReturned);
    if (cbNeeded > 0)
        GTEST_SKIP() << "a printer is installed";
    MetafilePrinterView* pView = MakeView<MetafilePrinterView>();
    ASSERT_NE(nullptr, pView);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    ASSERT_EQ(1u, g_prompts.size());
    EXPECT_EQ("指定的打印机不能打开，请检查打印机安装是否正确！", g_prompts[0]);
    EXPECT_EQ(nullptr, pView->m_pPreviewFrame);
    EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST), pView);
}
