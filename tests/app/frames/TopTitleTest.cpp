// The title bar of TopTitleButton.cfg and the hypertext strip: buttons read
// from the file, the current command's highlight, address actions, and the
// web page each bar was asked to show.
#include <gtest/gtest.h>
#include "info/webview/HtmlInfoDlg.h"
#include "info/webview/KqHtmlView.h"
#include "app/CaptionPaint.h"
#include "app/MainFrmTopTitle.h"
#include "app/StatusBarRes.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "support/BmpBytes.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include "html/HtmlWnd.h"

#include <string>
#include <vector>

namespace {

// Creates a real title bar in a popup host window and checks what it makes of its configuration
// file, its messages and its web address. SetUp prepares the picture folder, a blue bitmap and the
// host. A test in title mode writes the configuration before it calls MakeBar, because the buttons
// are read from there. Addresses the bar opens go through a static function pointer, swapped for
// NoteOpened, into s_opened; TearDown restores that pointer, which outlives the fixture.
std::vector<std::string> s_opened;

void NoteOpened(LPCSTR lpszUrl)
{
    s_opened.push_back(lpszUrl);
}

// Binary mode keeps "\r\n" and the bitmap's bytes as given. A failed ASSERT returns from this
// helper only, so the caller still runs on.
void WriteFile(const CString& strPath, const std::string& bytes)
{
    FILE* f = fopen(strPath, "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class TopTitle : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strImages = GetFaceFolder(TOPTITLE_FACE) + "images\\";
        ::CreateDirectoryA(GetExeFolder() + "Face", NULL);
        ::CreateDirectoryA(GetFaceFolder(TOPTITLE_FACE), NULL);
        ::CreateDirectoryA(m_strImages, NULL);
        WriteFile(m_strImages + "btn.bmp", testsupport::MakeBmpBytes(12, 10, 24, RGB(0, 0, 255)));
        m_pHost = new CWnd;
        ASSERT_TRUE(m_pHost->CreateEx(0, AfxRegisterWndClass(0), "标题", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 600, 30), NULL, 0));
        s_opened.clear();
        m_pfnOldOpen = CMainFrmTopTitle::s_pfnOpenInBrowser;
        CMainFrmTopTitle::s_pfnOpenInBrowser = &NoteOpened;
        CMainFrmTopTitle::s_pClicked = NULL;
        CMainFrmTopTitle::s_nCurrentCommand = 0;
    }
    // The bar goes before its host window. A test that deletes the bar itself must leave m_pBar
    // null or pointing to a new one.
    void TearDown() override
    {
        if (m_pBar != nullptr)
        {
            m_pBar->DestroyWindow();
            delete m_pBar;
        }
        m_pHost->DestroyWindow();
        delete m_pHost;
        CMainFrmTopTitle::s_pfnOpenInBrowser = m_pfnOldOpen;
        ::DeleteFileA(CMainFrmTopTitle::GetConfigFile());
        ::DeleteFileA(m_strImages + "btn.bmp");
    }
    // m_pBar is set before Create, so TearDown also frees a bar whose creation failed. The forced
    // redraw paints it before the test reads anything.
    CMainFrmTopTitle* MakeBar(int nMode, LPCSTR lpszText, UINT nId)
    {
        m_pBar = new CMainFrmTopTitle(nMode, lpszText);
        if (!m_pBar->Create(m_pHost, nId, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS, nId))
            return nullptr;
        m_pBar->MoveWindow(0, 0, 600, 30);
        m_pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return m_pBar;
    }
    static bool Lit(const TitleButton* p) { return (p->flags & TOPTITLE_BUTTON_HIGHLIGHT) != 0; }

    CString m_strImages;
    CWnd* m_pHost = nullptr;
    CMainFrmTopTitle* m_pBar = nullptr;
    void (*m_pfnOldOpen)(LPCSTR) = nullptr;
};

} // namespace

TEST_F(TopTitle, ButtonsComeFromTheFileInTheirGroups)
{
    // The fields run picture, a number, command, text1, text2, tip: "左边" is the sixth after two
    // empty ones, "12" the fourth. For the right button text1 is the action code 101 and text2 the
    // address.
    WriteFile(CMainFrmTopTitle::GetConfigFile(),
              "[Left]\r\na=btn.bmp,0,29800,,,左边\r\n"
              "[Middle]\r\nm1=btn.bmp,0,29810\r\nm2=btn.bmp,0,28508,12\r\nshort=btn.bmp,0\r\n"
              "missing=none.bmp,0,29811\r\n"
              "[Right]\r\nr=btn.bmp,128,1,101,http://127.0.0.1/u=%username%&v\r\n");
    CMainFrmTopTitle* pBar = MakeBar(TOPTITLE_MODE_TITLE, "TopTitleButton.cfg", IDD_TOP_TITLE);
    ASSERT_NE(nullptr, pBar);
    ASSERT_EQ(1, pBar->m_groups[0].buttons.GetSize());
    ASSERT_EQ(2, pBar->m_groups[1].buttons.GetSize());   // two fields, or no picture: no button
    ASSERT_EQ(1, pBar->m_groups[2].buttons.GetSize());
    const TitleButton* pLeft = pBar->m_groups[0].At(0);
    TitleButton* pFirst = pBar->m_groups[1].At(0);
    TitleButton* pSecond = pBar->m_groups[1].At(1);
    TitleButton* pRight = pBar->m_groups[2].At(0);
    EXPECT_EQ("左边", std::string(pLeft->tip));
    EXPECT_EQ(28508, pSecond->command);
    EXPECT_EQ("12", std::string(pSecond->text1));
    EXPECT_TRUE(pBar->m_strPanelUrl.IsEmpty());

    // Left from the left edge, middle after it, right ending at the right edge.
    EXPECT_EQ(CRect(0, 10, 12, 20), pLeft->rect);
    // Pictures are 12 wide with one pixel between them: 0 to 12, 13 to 25, then 26. The right
    // button ends one pixel short of the 600. A height of 10 centred in 30 gives 10 to 20.
    EXPECT_EQ(13, pFirst->rect.left);
    EXPECT_EQ(26, pSecond->rect.left);
    EXPECT_EQ(599, pRight->rect.right);

    // The page frame's commands move the highlight among the middle buttons.
    pBar->SetCurrentTitleCommand(29810);
    EXPECT_TRUE(Lit(pFirst));
    pBar->SetCurrentTitleCommand(28508);
    EXPECT_FALSE(Lit(pFirst));
    EXPECT_TRUE(Lit(pSecond));
    // The pointer leaving the bar keeps it; without a highlighted picture the
    // button has a red frame.
    pBar->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(Lit(pSecond));
    EXPECT_FALSE(Lit(pFirst));
    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels = testsupport::CaptureWindow(pBar->m_hWnd, false, cx, cy);
    ASSERT_GT(cx, pSecond->rect.right);
    // Captured pixels are 0xRRGGBB, not in COLORREF order, so the frame's red is 0xFF0000 and the
    // bitmap's RGB(0, 0, 255) is 0x0000FF. Three pixels in, the frame has ended.
    EXPECT_EQ(0xFF0000u, pixels[(size_t)pSecond->rect.top * cx + pSecond->rect.left]);
    EXPECT_EQ(0x0000FFu, pixels[(size_t)(pSecond->rect.top + 3) * cx + pSecond->rect.left + 3]);

    // An address button opens its address with the user's id in the browser.
    const CPoint pt = pRight->rect.CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The user's id is empty here, so "u=%username%&v" becomes "u=&v". The button press alone
    // opens it, without a release.
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/u=&v"}, s_opened);
}

TEST_F(TopTitle, AddressActionsByCode)
{
    WriteFile(CMainFrmTopTitle::GetConfigFile(), "[Left]\r\n");
    CMainFrmTopTitle* pBar = MakeBar(TOPTITLE_MODE_TITLE, "TopTitleButton.cfg", IDD_TOP_TITLE);
    ASSERT_NE(nullptr, pBar);
    struct Case
    {
        const char* pszCode;
        size_t nOpened;
    };
    for (const Case& c : {Case{"101", 1u}, Case{"7", 0u}, Case{"", 0u}})
    {
        s_opened.clear();
        TitleButton record;
        record.text1 = c.pszCode;
        record.text2 = "http://127.0.0.1/%password%";
        // SendMessage returns after the bar has handled the record, so a local one will do. Only
        // the count of opened addresses is checked.
        pBar->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)&record);
        EXPECT_EQ(c.nOpened, s_opened.size()) << c.pszCode;
    }
    EXPECT_EQ(0, pBar->SendMessage(g_nMsgHtmlClickUrl, 0, 0));
}

TEST_F(TopTitle, TheStripShowsThePageOfTheAddress)
{
    CMainFrmTopTitle* pBar = MakeBar(TOPTITLE_MODE_STRIP, "http://127.0.0.1/start", IDD_INFO_STRIP);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ("http://127.0.0.1/start", std::string(pBar->GetShownUrl()));
    pBar->ShowWebPage("http://127.0.0.1/m?id=123");
    EXPECT_EQ("http://127.0.0.1/m?id=123", std::string(pBar->GetShownUrl()));
    // The panel's page window shows the page: its background and its text.
    const CString strPage = GetSysPath(SYSPATH_SETTING) + "strip.htm";
    // The space after \xB6 also ends that escape; a hexadecimal digit in its place would be read
    // as part of it.
    WriteFile(strPage, "<body bgcolor=#336699 text=#FFFF00 topmargin=2>\xD7\xCA\xD1\xB6 news</body>");
    pBar->ShowWebPage(strPage);
    // The panel is a featured-information panel: its page view shows it.
    ASSERT_NE(nullptr, pBar->GetWebPanel());
    CKqHtmlView* pPanel = pBar->GetWebPanel()->GetView();
    ASSERT_NE(nullptr, pPanel);
    // Not being busy is not enough, as that also holds for a page loaded earlier; the address must
    // match too.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !pPanel->GetBusy() && pPanel->GetLocationURL() == strPage && pBar->GetWebPanel()->IsPageReady(); },
        "the strip's page loaded"));
    pPanel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels = testsupport::CaptureWindow(pPanel->GetBrowser().m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    size_t nBack = 0, nText = 0;
    for (DWORD dw : pixels)
    {
        nBack += dw == 0x336699 ? 1 : 0;
        // Text pixels need full red and green but may have some blue, which allows for smoothed
        // edges: 0xFFFF20 counts, the background 0x336699 does not.
        nText += (dw & 0xFFFF00) == 0xFFFF00 && (dw & 0xFF) < 0x40 ? 1 : 0;
    }
    EXPECT_GT(nBack, pixels.size() / 2);
    EXPECT_GT(nText, 10u);
    ::DeleteFileA(strPage);

    // A title bar without a web panel ignores the call.
    m_pBar->DestroyWindow();
    // The fixture keeps one bar, so the strip is freed before MakeBar overwrites the pointer.
    delete m_pBar;
    m_pBar = nullptr;
    WriteFile(CMainFrmTopTitle::GetConfigFile(), "[Left]\r\n");
    pBar = MakeBar(TOPTITLE_MODE_TITLE, "TopTitleButton.cfg", IDD_TOP_TITLE);
    ASSERT_NE(nullptr, pBar);
    pBar->ShowWebPage("http://127.0.0.1/x");
    EXPECT_TRUE(pBar->GetShownUrl().IsEmpty());
}
