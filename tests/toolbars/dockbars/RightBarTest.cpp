// The right-hand bar (kind 4096): its hosted view, the widths it keeps per
// market class in the profile, and the right-bar option bit.
#include "DockBarsFixture.h"
#include "toolbars/DlgToolBarRight.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/LetterPairs.h"

namespace {

// The view hooks are plain function pointers without a context argument, so what they return and
// record has to live at file level.
StockEntry* s_pShown = NULL;
std::vector<std::pair<CWnd*, CWnd*>> s_links;

// Plays the shell's part of making the hosted view. If the window cannot be created the object is
// deleted here, so a NULL result leaves nothing to free; otherwise DeleteView frees it.
CWnd* CreateView(CDlgToolBarRight* pBar)
{
    CWnd* pView = new CWnd;
    if (!pView->Create(NULL, "右侧", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pBar, AFX_IDW_PANE_FIRST))
    {
        delete pView;
        return NULL;
    }
    return pView;
}

const StockEntry* ShownStock(CWnd*)
{
    return s_pShown;
}

void DeleteView(CWnd* pView)
{
    // A plain CWnd does not delete itself with its window, so the window is destroyed first and
    // the object after it.
    pView->DestroyWindow();
    delete pView;
}

void LinkView(CWnd* pPage, CWnd* pRight)
{
    s_links.push_back({pPage, pRight});
}

// Reads the profile file directly, past the bar's own code. A missing key gives an empty string.
CString WidthsValue(LPCSTR lpszKey)
{
    char sz[64] = "";
    ::GetPrivateProfileString("右小图宽度", lpszKey, "", sz, sizeof(sz), CDlgToolBarRight::GetWidthsFile());
    return sz;
}

// Undoes the stored form: two 32-bit numbers, width first and height second, written as letters.
SIZE StoredWidth(LPCSTR lpszKey)
{
    int32_t record[2] = {};
    DecodeLetterPairs(WidthsValue(lpszKey), record, sizeof(record));
    return SIZE{record[0], record[1]};
}

} // namespace

class RightBar : public DockBars
{
protected:
    // Runs after the base SetUp, which puts MakeTestBar in place for this kind. The original maker
    // was saved there before that, so the base TearDown still restores the right one.
    void SetUp() override
    {
        DockBars::SetUp();
        // The cache's own maker of kind 4096.
        SetDockBarMaker(DOCKBAR_KIND_RIGHT, &MakeRightDockBar);
        g_rightBarViewHooks = RightBarViewHooks{&CreateView, &ShownStock, &DeleteView, NULL, NULL, &LinkView};
        ::WritePrivateProfileString("右小图宽度", NULL, NULL, CDlgToolBarRight::GetWidthsFile());
        // Two markets of different classes. Their widths are stored under the class: 0x1201
        // belongs to "4096" (0x1000) and 0x2001 to "8192" (0x2000).
        m_shenzhen.m_key.wMarketType = 0x1201;
        m_hongKong.m_key.wMarketType = 0x2001;
        s_pShown = &m_shenzhen;
        s_links.clear();
    }
    void TearDown() override
    {
        // The base goes first because it destroys the bars, and the hook that deletes their views
        // must still be in place then.
        DockBars::TearDown();
        g_rightBarViewHooks = RightBarViewHooks{};
        s_pShown = NULL;
    }
    // The cast relies on the maker installed in SetUp. The underscore is needed because a member
    // named like its class would be read as a constructor.
    CDlgToolBarRight* RightBar_() { return (CDlgToolBarRight*)Bar(DOCKBAR_KIND_RIGHT); }

    StockEntry m_shenzhen, m_hongKong;
};

TEST_F(RightBar, WithoutItsViewTheBarIsNotMade)
{
    g_rightBarViewHooks.pfnCreateView = NULL;
    EXPECT_EQ(nullptr, Bar(DOCKBAR_KIND_RIGHT));
    // A bar that could not be completed must not leave an entry behind, or the next request would
    // find it.
    EXPECT_EQ(0, m_pFrame->GetDockBarMap()->GetCount());
}

TEST_F(RightBar, HostsTheViewInsideItsEdgeLine)
{
    CDlgToolBarRight* pBar = RightBar_();
    ASSERT_NE(nullptr, pBar);
    ASSERT_NE(nullptr, pBar->m_pView);
    ASSERT_EQ(1u, s_links.size());
    // The link hook ran once, with the page view first and the bar's hosted view second.
    EXPECT_EQ(m_pView, s_links[0].first);
    EXPECT_EQ(pBar->m_pView, s_links[0].second);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(CRect(800 - 226, 0, 800, 600), BarRect(pBar));
    // The view begins at 575 while the bar begins at 574; the pixel between them is the edge line.
    EXPECT_EQ(CRect(800 - 225, 0, 800, 600), BarRect(pBar->m_pView));
}

// Follows two classes through one bar: Shenzhen at 400, Hong Kong taking over 400 and then set to
// 240, back to 400, and again to 240. Each switch must bring back the width of the class it
// enters.
TEST_F(RightBar, HongKongTakesTheWidthLastUsedForItsClass)
{
    CDlgToolBarRight* pBar = RightBar_();
    ASSERT_NE(nullptr, pBar);
    pBar->OnMarketChanged(0x1201);
    pBar->OnBarCommand(BARCMD_ZOOM50);   // Shenzhen at 400

    // The first Hong Kong security keeps the present width and remembers it.
    s_pShown = &m_hongKong;
    pBar->OnMarketChanged(0x2001);
    EXPECT_EQ(400, pBar->m_sizeDefault.cx);
    pBar->OnBarCommand(BARCMD_ZOOM30);   // Hong Kong at 240

    s_pShown = &m_shenzhen;
    pBar->OnMarketChanged(0);   // the shown security's market
    EXPECT_EQ(400, pBar->m_sizeDefault.cx);
    EXPECT_EQ(CRect(400, 0, 800, 600), BarRect(pBar));

    s_pShown = &m_hongKong;
    pBar->OnMarketChanged(0x2001);
    EXPECT_EQ(240, pBar->m_sizeDefault.cx);
    // A market change sets the present size alone. The saved size still holds the 400 from the
    // visit to the other class.
    EXPECT_EQ(400, pBar->m_sizeSaved.cx);
    EXPECT_EQ(CRect(560, 0, 800, 600), BarRect(pBar));

    // The widths survive the bar as letter pairs under the market class.
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
    // Two 32-bit numbers are 8 bytes, and at two letters a byte that makes 16.
    EXPECT_EQ(16, WidthsValue("4096").GetLength());
    EXPECT_EQ(400, StoredWidth("4096").cx);
    EXPECT_EQ(240, StoredWidth("8192").cx);
    EXPECT_EQ(200, StoredWidth("8192").cy);

    // A bar object without a window stands for the next program start; what it knows of the widths
    // comes from the profile.
    CDlgToolBarRight restarted;
    SIZE size;
    EXPECT_EQ(240, restarted.GetMarketSize(&size, 0x2001)->cx);
    EXPECT_EQ(400, restarted.GetMarketSize(&size, 0x1201)->cx);
}

// Of the three stored values one is usable: "ABCD" has 4 letters where 16 are needed, and class 0
// is refused although its record is well formed.
TEST_F(RightBar, StoredValuesOfAnotherLengthAndClassZeroAreIgnored)
{
    const CString strFile = CDlgToolBarRight::GetWidthsFile();
    const int32_t record[2] = {300, 200};
    ::WritePrivateProfileString("右小图宽度", "8192", "ABCD", strFile);
    ::WritePrivateProfileString("右小图宽度", "0", EncodeLetterPairs(record, sizeof(record), FALSE), strFile);
    ::WritePrivateProfileString("右小图宽度", "20480", EncodeLetterPairs(record, sizeof(record), FALSE), strFile);
    CDlgToolBarRight bar;
    EXPECT_EQ(1, bar.m_mapMarketSize.GetCount());
    SIZE size;
    // 0x5001 is of class 0x5000, which is the key "20480" written above.
    EXPECT_EQ(300, bar.GetMarketSize(&size, 0x5001)->cx);
    EXPECT_EQ(226, bar.GetMarketSize(&size, 0x2001)->cx);   // no stored width: the present one
    bar.FreeMarketSizes();   // nothing written back by this test's bar
}

TEST_F(RightBar, ClosingClearsAndOpeningSetsTheOptionBit)
{
    CDlgToolBarRight* pBar = RightBar_();
    ASSERT_NE(nullptr, pBar);
    pBar->ShowBar(DOCKBAR_SHOW_CLOSE);
    // The bit is shared display state, not a member of the bar, so it is read from the settings
    // after each step.
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
    pBar->ShowBar(DOCKBAR_SHOW_OPEN);
    EXPECT_NE(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
    EXPECT_EQ(226, pBar->m_sizeDefault.cx);
    pBar->OnBarCommand(BARCMD_CLOSE);   // the menu's close: the layout pass clears it
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
}
