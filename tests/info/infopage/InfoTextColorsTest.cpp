// The information text pane on its page: the colours of the profile
// ([system] F10前景颜色 and F10背景颜色) on the stock-profile page only, read
// off what the pane draws.
#include "features/blocks/BlocksTestSupport.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "base/PublicData.h"
#include "controls/DisplayColors.h"
#include "fw/WinApp.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include <richedit.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// A page frame of a given page type (the type is known before its view is
// made, as the program's frames know it).
class TypedFrame : public CKqChildFrame
{
public:
    explicit TypedFrame(long lPageType) { m_nPageType = lPageType; }
};

// The information page in a frame of the page type, made the active page.
class TypedInfoPage
{
public:
    explicit TypedInfoPage(long lPageType)
    {
        m_pMain = new CMDIFrameWnd;
        m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500));
        m_pFrame = new TypedFrame(lPageType);
        m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       CRect(0, 0, 640, 440), m_pMain);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pView = new CViewInfo;
        m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrame, 1001, NULL);
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pView->OnInitialUpdate();
    }
    ~TypedInfoPage()
    {
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
    }
    CInfoTextCtrl* Pane() const { return m_pView->GetTextView(); }

    CMDIFrameWnd* m_pMain = NULL;
    TypedFrame* m_pFrame = NULL;
    CViewInfo* m_pView = NULL;
};

// The two profile entries, removed again at the end.
class F10Colors
{
public:
    F10Colors(const char* pszText, const char* pszBack)
    {
        Write(INFOTEXT_TEXT_COLOR_KEY, pszText);
        Write(INFOTEXT_BACK_COLOR_KEY, pszBack);
    }
    ~F10Colors()
    {
        Write(INFOTEXT_TEXT_COLOR_KEY, NULL);
        Write(INFOTEXT_BACK_COLOR_KEY, NULL);
    }

private:
    static void Write(const char* pszKey, const char* pszValue)
    {
        AfxGetApp()->WriteProfileString(INFOTEXT_COLOR_SECTION, pszKey, pszValue);
    }
};

// 0x00RRGGBB as the captures give pixels.
DWORD Pixel(COLORREF cr)
{
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

class InfoTextOnItsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != FALSE;
        (void)s_bItems;
        blockstest::AddBlockMarkets();
    }
};

} // namespace

TEST_F(InfoTextOnItsPage, TheProfilesColoursPaintTheStockProfilePageOnly)
{
    const DWORD dwDisplayText = Pixel(DisplayColorMember(KIT_COLOR_INFO_TEXT));
    const DWORD dwDisplayBack = Pixel(DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    struct Case
    {
        long lPageType;
        const char* pszText;   // the profile's entries (NULL: none)
        const char* pszBack;
        DWORD dwText;          // what the pane draws
        DWORD dwBack;
    };
    const Case cases[] = {
        // A missing part is 0; each part keeps its low byte.
        {28491, "255,0", "300,0,0", 0xFF0000, 0x2C0000},
        {28491, "0,128,255", "16,32,48", 0x0080FF, 0x102030},
        // Empty entries: the display settings' colours.
        {28491, NULL, NULL, dwDisplayText, dwDisplayBack},
        // Another information page ignores the profile's colours.
        {28691, "255,0", "300,0,0", dwDisplayText, dwDisplayBack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.lPageType) + " " + (c.pszText != NULL ? c.pszText : "(none)"));
        F10Colors colors(c.pszText, c.pszBack);
        TypedInfoPage page(c.lPageType);
        CInfoTextCtrl* pPane = page.Pane();
        ASSERT_TRUE(pPane != NULL && pPane->GetSafeHwnd() != NULL);
        pPane->ShowWindow(SW_SHOW);
        pPane->MoveWindow(0, 0, 400, 200);
        pPane->SetInfoText("浦发银行 个股资料 公司概况 股本结构");
        RepaintAndWait(pPane->GetSafeHwnd());
        int nWidth = 0, nHeight = 0;
        const std::vector<DWORD> pixels = CaptureWindow(pPane->GetSafeHwnd(), false, nWidth, nHeight);
        ASSERT_FALSE(pixels.empty());
        // Below the one line of text: the background.
        EXPECT_EQ(c.dwBack, pixels[(size_t)(nHeight - 10) * nWidth + nWidth / 2]);
        size_t nTextPixels = 0;
        for (DWORD dw : pixels)
            nTextPixels += dw == c.dwText ? 1 : 0;
        EXPECT_GT(nTextPixels, 50u) << "the text's own colour";
    }
}
