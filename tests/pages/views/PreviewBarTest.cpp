// The preview bar of a page view's print preview: the margins and the own
// print title typed there are stored at once and show on the page image,
// the left margin stays for later previews, the title lasts for one
// preview; a view whose text may not be edited gets the left, top and title
// edits disabled. Escape in the preview view or in its frame closes both,
// the starting view hears "PIM PRINT ONPRINT" once and the main window gets
// the focus back. Real keys and clicks under the display.
#include "PageViewFixture.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/KqPreviewFrame.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/ControlsRes.h"
#include "controls/PimNewsPreView.h"
#include "controls/PrintMargins.h"
#include "fw/DialogBar.h"
#include "fw/PrintDialog.h"
#include "fw/PrintInfo.h"
#include "fw/WinApp.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <memory>
#include <string>
#include <vector>

using namespace pagetest;
using testsupport::PumpUntil;

namespace {

// A page view that prints into a metafile of the screen (this machine has
// no printer), counts "PIM PRINT ONPRINT" and may refuse edited settings.
class BarTestView : public CViewCutPage
{
public:
    static BOOL s_bAllowEdit;
    int m_nPrintMessages = 0;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(1);
        pInfo->m_pPD->m_pd.hDC = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
        return pInfo->m_pPD->m_pd.hDC != NULL;
    }
    BOOL AllowsPrintEditing() override { return s_bAllowEdit; }
    int OnPrintMessage(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_nPrintMessages++;
        return CViewCutPage::OnPrintMessage(pDC, pInfo);
    }
    CString GetPrintTitle() override { return "OWNTITLE"; }
};
BOOL BarTestView::s_bAllowEdit = TRUE;

// The main window: counts the print commands it gets and the title they
// would print with.
class MainRecorder : public CFrameWnd
{
public:
    std::vector<std::string> m_printTitles;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_FILE_PRINT)
        {
            m_printTitles.push_back((LPCSTR)GetPrintMargins()->strTitle);
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

void SendKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> in;
    for (WORD wKey : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = wKey;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// Keys that empty a short edit holding the caret and type the text
// (digits and small letters).
std::vector<WORD> ReplaceKeys(const std::string& strText)
{
    std::vector<WORD> keys = { VK_END };
    for (int i = 0; i < 8; i++)
        keys.push_back(VK_BACK);
    for (char c : strText)
        keys.push_back((WORD)toupper((unsigned char)c));
    return keys;
}

std::string TextOf(HWND hWnd)
{
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

// The texts a page image draws: the page played into a metafile, its text
// records read back.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    if (pRecord->iType == EMR_EXTTEXTOUTW)
    {
        const EMREXTTEXTOUTW* pText = (const EMREXTTEXTOUTW*)pRecord;
        const WCHAR* pChars = (const WCHAR*)((const BYTE*)pRecord + pText->emrtext.offString);
        std::wstring text(pChars, pText->emrtext.nChars);
        ((std::vector<std::wstring>*)lParam)->push_back(text);
    }
    return 1;
}

std::vector<std::wstring> PageTexts(CPimNewsPreView* pPreview)
{
    HDC hMeta = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
    CDC dc;
    dc.Attach(hMeta);
    pPreview->DrawPage(&dc, pPreview->m_nCurrentPage, CRect(0, 0, 400, 560));
    HENHMETAFILE hEmf = ::CloseEnhMetaFile(dc.Detach());
    std::vector<std::wstring> texts;
    ::EnumEnhMetaFile(NULL, hEmf, CollectText, &texts, NULL);
    ::DeleteEnhMetaFile(hEmf);
    return texts;
}

bool Draws(const std::vector<std::wstring>& texts, const wchar_t* pszText)
{
    for (const std::wstring& t : texts)
        if (t == pszText)
            return true;
    return false;
}

// The first column inside the page image (past its black frame) that holds
// a dark pixel: where the printed header line begins.
int FirstDarkColumn(CPimNewsPreView* pPreview)
{
    CRect rect = pPreview->GetPageRect(0);
    HDC hDC = ::GetDC(pPreview->m_hWnd);
    int nFound = -1;
    for (int x = rect.left + 2; x < rect.right - 2 && nFound < 0; x++)
        for (int y = rect.top + 2; y < rect.bottom - 2; y++)
        {
            COLORREF cr = ::GetPixel(hDC, x, y);
            if (cr != CLR_INVALID && GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 300)
            {
                nFound = x;
                break;
            }
        }
    ::ReleaseDC(pPreview->m_hWnd, hDC);
    return nFound;
}

bool Painted(HWND hWnd)
{
    return !::GetUpdateRect(hWnd, NULL, FALSE);
}

class PreviewBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *GetPrintMargins() = PrintMargins();
        BarTestView::s_bAllowEdit = TRUE;
        m_pMain = new MainRecorder;
        ASSERT_TRUE(m_pMain->Create(NULL, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        m_app.reset(new CWinApp("Torqu"));
        m_app->m_pMainWnd = m_pMain;
        m_pView = new BarTestView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pMain,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pMain->SetActiveView(m_pView);
    }
    void TearDown() override
    {
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();   // the view and its preview go with it
        m_app->m_pMainWnd = NULL;
        m_app.reset();
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        *GetPrintMargins() = PrintMargins();
    }

    // Opens the preview and waits until its bar shows; its preview view.
    CPimNewsPreView* Open()
    {
        m_pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        CKqPreviewFrame* pFrame = m_pView->m_pPreviewFrame;
        if (pFrame == NULL)
            return NULL;
        m_pPreviewFrame = pFrame;
        m_hPreviewFrame = pFrame->m_hWnd;
        CPimNewsPreView* pPreview = pFrame->GetPreviewView();
        if (pPreview == NULL || pPreview->m_pToolBar == NULL)
            return NULL;
        m_hBar = pPreview->m_pToolBar->m_hWnd;
        if (!PumpUntil([&] { return ::IsWindowVisible(m_hBar) && Painted(pPreview->m_hWnd); }, "the preview shown"))
            return NULL;
        return pPreview;
    }
    HWND Item(UINT nID) const { return ::GetDlgItem(m_hBar, (int)nID); }
    // A real click into the bar's control.
    ::testing::AssertionResult ClickItem(UINT nID)
    {
        HWND hItem = Item(nID);
        return testsupport::ClickWhenReady(hItem, [hItem](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hItem, &rc);
            pt = testsupport::Centre(rc);
            return true;
        }, "bar control " + std::to_string(nID));
    }
    ::testing::AssertionResult TypeInto(UINT nID, const std::string& strText)
    {
        ::testing::AssertionResult clicked = ClickItem(nID);
        if (!clicked)
            return clicked;
        if (!PumpUntil([&] { return ::GetFocus() == Item(nID); }, "the focus in the edit"))
            return ::testing::AssertionFailure() << "no focus in " << nID;
        SendKeys(ReplaceKeys(strText));
        return PumpUntil([&] { return testsupport::InputTaken() && TextOf(Item(nID)) == strText; },
                         "'" + strText + "' typed");
    }
    ::testing::AssertionResult WaitClosed()
    {
        HWND hFrame = m_hPreviewFrame;
        return PumpUntil([hFrame] { return !::IsWindow(hFrame); }, "the preview frame closed");
    }

    std::unique_ptr<CWinApp> m_app;
    MainRecorder* m_pMain = NULL;
    BarTestView* m_pView = NULL;
    CKqPreviewFrame* m_pPreviewFrame = NULL;
    HWND m_hPreviewFrame = NULL;
    HWND m_hBar = NULL;
};

} // namespace

TEST_F(PreviewBar, TypedLeftMarginMovesThePageAtOnceAndStaysForTheNextPreview)
{
    CPimNewsPreView* pPreview = Open();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ("0", TextOf(Item(IDC_PREVIEW_LEFT)));
    EXPECT_EQ("0", TextOf(Item(IDC_PREVIEW_TOP)));
    const int xBefore = FirstDarkColumn(pPreview);
    ASSERT_GT(xBefore, 0) << "the page image draws its header";

    ASSERT_TRUE(TypeInto(IDC_PREVIEW_LEFT, "20"));
    EXPECT_EQ(20, GetPrintMargins()->nLeft);
    // The page image is repainted by itself, with the content further right.
    ASSERT_TRUE(PumpUntil([&] { return Painted(pPreview->m_hWnd); }, "the page repainted"));
    const int xAfter = FirstDarkColumn(pPreview);
    EXPECT_GE(xAfter, xBefore + 3) << "before " << xBefore << ", after " << xAfter;
    testsupport::SaveWindowPicture(m_hPreviewFrame, "preview-bar.png");

    // Closed and opened again: the edit holds 20.
    ::SendMessage(m_hPreviewFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitClosed());
    pPreview = Open();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ("20", TextOf(Item(IDC_PREVIEW_LEFT)));
    EXPECT_EQ(xAfter, FirstDarkColumn(pPreview));
}

TEST_F(PreviewBar, EachEditStoresItsNumberAndLettersStoreZero)
{
    CPimNewsPreView* pPreview = Open();
    ASSERT_NE(nullptr, pPreview);
    struct Case
    {
        UINT nID;
        const char* pszText;
        int PrintMargins::*pField;
        int nExpected;
    };
    const Case cases[] = {
        { IDC_PREVIEW_LEFT, "35", &PrintMargins::nLeft, 35 },
        { IDC_PREVIEW_LEFT, "ab", &PrintMargins::nLeft, 0 },
        { IDC_PREVIEW_TOP, "12", &PrintMargins::nTop, 12 },
        { IDC_PREVIEW_TOP, "x9", &PrintMargins::nTop, 0 },
        { IDC_PREVIEW_RIGHT, "7x", &PrintMargins::nRight, 7 },
        { IDC_PREVIEW_BOTTOM, "41", &PrintMargins::nBottom, 41 },
        { IDC_PREVIEW_BOTTOM, "-", &PrintMargins::nBottom, 0 },
    };
    for (const Case& c : cases)
    {
        GetPrintMargins()->*c.pField = -99;
        ::SetWindowTextA(Item(c.nID), c.pszText);
        EXPECT_EQ(c.nExpected, GetPrintMargins()->*c.pField) << c.nID << " '" << c.pszText << "'";
    }
    ::SetWindowTextA(Item(IDC_PREVIEW_TITLE), "我的标题");
    EXPECT_EQ(CString("我的标题"), GetPrintMargins()->strTitle);

    // Typed letters, as a user types them.
    GetPrintMargins()->nTop = 5;
    ASSERT_TRUE(TypeInto(IDC_PREVIEW_TOP, "qx"));
    EXPECT_EQ(0, GetPrintMargins()->nTop);
}

TEST_F(PreviewBar, TypedTitlePrintsInThatPreviewAndItsPrintOnly)
{
    CPimNewsPreView* pPreview = Open();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_TRUE(Draws(PageTexts(pPreview), L"OWNTITLE"));
    EXPECT_EQ("", TextOf(Item(IDC_PREVIEW_TITLE)));

    ASSERT_TRUE(TypeInto(IDC_PREVIEW_TITLE, "mypage"));
    EXPECT_EQ(CString("mypage"), GetPrintMargins()->strTitle);
    std::vector<std::wstring> texts = PageTexts(pPreview);
    EXPECT_TRUE(Draws(texts, L"mypage"));
    EXPECT_FALSE(Draws(texts, L"OWNTITLE"));

    // 打印: the main window prints with that title, and the preview closes.
    ASSERT_TRUE(ClickItem(AFX_ID_PREVIEW_PRINT));
    ASSERT_TRUE(WaitClosed());
    ASSERT_EQ(1u, m_pMain->m_printTitles.size());
    EXPECT_EQ("mypage", m_pMain->m_printTitles[0]);

    // The next preview starts with an empty title and the view's own.
    pPreview = Open();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ("", TextOf(Item(IDC_PREVIEW_TITLE)));
    EXPECT_TRUE(GetPrintMargins()->strTitle.IsEmpty());
    texts = PageTexts(pPreview);
    EXPECT_TRUE(Draws(texts, L"OWNTITLE"));
    EXPECT_FALSE(Draws(texts, L"mypage"));
}

TEST_F(PreviewBar, WithoutEditingRightsLeftTopAndTitleAreDisabled)
{
    struct Case
    {
        BOOL bAllow;
        UINT nID;
        BOOL bEnabled;
    };
    const Case cases[] = {
        { FALSE, IDC_PREVIEW_LEFT, FALSE },  { FALSE, IDC_PREVIEW_TOP, FALSE },
        { FALSE, IDC_PREVIEW_TITLE, FALSE }, { FALSE, IDC_PREVIEW_RIGHT, TRUE },
        { FALSE, IDC_PREVIEW_BOTTOM, TRUE }, { TRUE, IDC_PREVIEW_LEFT, TRUE },
        { TRUE, IDC_PREVIEW_TOP, TRUE },     { TRUE, IDC_PREVIEW_TITLE, TRUE },
    };
    for (BOOL bAllow : { FALSE, TRUE })
    {
        BarTestView::s_bAllowEdit = bAllow;
        CPimNewsPreView* pPreview = Open();
        ASSERT_NE(nullptr, pPreview);
        EXPECT_EQ(bAllow, pPreview->m_bAllowEdit);
        for (const Case& c : cases)
            if (c.bAllow == bAllow)
                EXPECT_EQ(c.bEnabled, ::IsWindowEnabled(Item(c.nID))) << "allow " << bAllow << ", edit " << c.nID;
        // The frame's own update pass leaves them so.
        m_pPreviewFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        pPreview->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        for (const Case& c : cases)
            if (c.bAllow == bAllow)
                EXPECT_EQ(c.bEnabled, ::IsWindowEnabled(Item(c.nID))) << "after an update, edit " << c.nID;
        ::SendMessage(m_hPreviewFrame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitClosed());
    }
}

TEST_F(PreviewBar, EscapeInTheViewOrTheFrameClosesBothAndTellsTheViewOnce)
{
    for (bool bInFrame : { false, true })
    {
        m_pView->m_nPrintMessages = 0;
        CPimNewsPreView* pPreview = Open();
        ASSERT_NE(nullptr, pPreview);
        HWND hPreview = pPreview->m_hWnd;
        // A click on the page puts the preview frame in front, the focus in
        // its view.
        ASSERT_TRUE(testsupport::ClickWhenReady(hPreview, [hPreview](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hPreview, &rc);
            pt = { rc.right - 10, rc.bottom - 10 };
            return true;
        }, "the preview view"));
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hPreview; }, "the focus in the preview"));
        if (bInFrame)
        {
            // The frame hands the focus on to its view whenever it gets
            // it: its key arrives as the message itself.
            ::SendMessage(m_hPreviewFrame, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        }
        else
            SendKeys({ VK_ESCAPE });
        ASSERT_TRUE(WaitClosed()) << (bInFrame ? "Escape in the frame" : "Escape in the view");
        EXPECT_FALSE(::IsWindow(hPreview));
        EXPECT_EQ(nullptr, m_pView->m_pPreviewFrame) << "the view's pointer cleared";
        // what the closing posted has run: a second print message would have come
        ASSERT_TRUE(testsupport::PumpThroughQueue());
        EXPECT_EQ(1, m_pView->m_nPrintMessages) << (bInFrame ? "frame" : "view");
        HWND hFocus = ::GetFocus();
        EXPECT_TRUE(hFocus == m_pMain->m_hWnd || ::IsChild(m_pMain->m_hWnd, hFocus))
            << "the main window has the focus back, not " << hFocus;
        EXPECT_EQ(m_pView, m_pMain->GetActiveView());
    }
}

TEST(PimPrintWnd, ClearsTheCreatorsPointerAndFallsBackToItsParent)
{
    CFrameWnd* pOwner = new CFrameWnd;
    ASSERT_TRUE(pOwner->Create(NULL, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CPimPrintWnd* pCreatorVar = NULL;
    CPimPrintWnd* pFrame = new CPimPrintWnd(NULL, &pCreatorVar, NULL);
    pCreatorVar = pFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "preview", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), pOwner));
    // Without an owner, the parent (for a top-level window: its owner window).
    EXPECT_EQ(pFrame->GetParent(), pFrame->GetOwnerWnd());
    EXPECT_EQ(0, pFrame->SendMessage(WM_ACTIVATETOPLEVEL, TRUE, 0));
    pFrame->DestroyWindow();   // deletes the frame
    EXPECT_EQ(nullptr, pCreatorVar);

    CPimPrintWnd withOwner(pOwner, NULL, NULL);
    EXPECT_EQ(pOwner, withOwner.GetOwnerWnd());
    pOwner->DestroyWindow();
}
