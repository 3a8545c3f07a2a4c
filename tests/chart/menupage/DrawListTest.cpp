// The drawn list and title: the grid of cells in both item orders, the
// arrow keys' wrapping, a list wider than its view fitted again, and in a
// real view window the multiple selection under Enter and Alt+C, the thin
// red frame of the current cell and a title whose text is taken away.
#include <gtest/gtest.h>
#include "chart/menupage/MenuPageTestSupport.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/objects/DrawList.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/side/DrawTitle.h"
#include "support/ArchiveRoundTrip.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include <memory>

using menutest::HostView;

namespace {

// The array is one static object refilled on each call, so a reference from an earlier call shows
// the latest texts. Texts repeat after nine: item 9 equals item 0.
CStringArray& Texts(int nCount)
{
    static CStringArray s_texts;
    s_texts.RemoveAll();
    static const char* const s_apszTexts[] = { "上证指数", "深证成指", "A", "BB", "CCC", "DDDD", "EEEEE", "FF", "G" };
    for (int i = 0; i < nCount; i++)
        s_texts.Add(s_apszTexts[i % 9]);
    return s_texts;
}

// Points into the display settings, so InitDefaultItems must have run first; each test or its
// fixture sees to that.
FontStyleItem* ListFont()
{
    return GetDisplaySettings()->GetFontMember(0);
}

// Fixture with a real main frame, child frame and view, for the tests that need a client area,
// keys or painted pixels. The geometry tests do without it and pass a NULL view.
class DrawListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        m_pApp.reset(new CWinApp("Torqu"));
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        // The qualified name calls the base class's Create directly, past whatever CKqChildFrame
        // declares under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        m_pView = new HostView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // Destroying the main window takes the child windows with it while the application object
        // still exists. m_list is freed later, with the fixture, so the figure added to the view
        // is still alive during destruction.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // A list hosted by the view (the view destroys nothing: the test does).
    CDrawList* Host(CDrawList* pList, int nCount)
    {
        // The fixture takes ownership, so callers pass a new list and do not delete it. Call this
        // once per test: a second call would free a list that was added to the view.
        m_list.reset(pList);
        pList->SetView(m_pView);
        m_pView->AddFigure(pList);
        pList->SetItems(Texts(nCount), m_pView);
        return pList;
    }

    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    HostView* m_pView = NULL;
    std::unique_ptr<CDrawList> m_list;
};

// A count of 0 for columns or rows leaves it to be worked out from the other and the number of
// items. A cell of -1, -1 means no cell.
struct CellCase
{
    const char* pszName;
    DWORD dwStyle;
    int nColumns, nRows, nCount, nIndex;
    POINT cell;
};

// In row order with three columns, index 6 is at column 6 % 3 = 0, row 6 / 3 = 2. In column order
// with three rows, index 4 is at column 4 / 3 = 1, row 4 % 3 = 1. The index equal to the item
// count still has a cell; one more does not.
TEST(DrawListGeometry, ItemsFindTheirCellsInBothOrders)
{
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    (void)s_bItems;
    const CellCase cases[] = {
        { "rows follow from three columns", 0, 3, 0, 7, 6, { 0, 2 } },
        { "the cell after the last item", 0, 3, 0, 7, 7, { 1, 2 } },
        { "column-major with three rows", DRAWLIST_COLUMN_MAJOR, 0, 3, 7, 4, { 1, 1 } },
        { "column-major, last item", DRAWLIST_COLUMN_MAJOR, 0, 3, 7, 6, { 2, 0 } },
        { "both counts below 1 make one column", 0, 0, 0, 3, 2, { 0, 2 } },
        { "past the cell after the last item", 0, 3, 0, 7, 8, { -1, -1 } },
        { "a negative index", 0, 3, 0, 7, -1, { -1, -1 } },
    };
    for (const CellCase& c : cases)
    {
        const CRect rect(0, 0, 600, 300);
        CDrawList list(&rect, c.nColumns, c.nRows, ListFont(), NULL, c.dwStyle);
        ASSERT_EQ(c.nCount, list.SetItems(Texts(c.nCount), NULL)) << c.pszName;
        const POINT cell = list.IndexToCell(c.nIndex);
        EXPECT_EQ(c.cell.x, cell.x) << c.pszName;
        EXPECT_EQ(c.cell.y, cell.y) << c.pszName;
        // The way back is checked just for real cells, as -1, -1 has no index to return to.
        if (c.cell.x >= 0)
            EXPECT_EQ(c.nIndex, list.CellToIndex(cell.x, cell.y)) << c.pszName;
        EXPECT_EQ(-1, list.CellToIndex(-1, 0)) << c.pszName;
    }
}

struct KeyCase
{
    POINT from;
    UINT nKey;
    POINT to;
};

// Moves stay in their row or column and wrap over the cells that hold items. From column 1, row 1,
// Down would meet index 2 * 3 + 1 = 7, which is past the last item, and so goes to row 0.
TEST(DrawListGeometry, ArrowKeysWrapAroundTheItems)
{
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    (void)s_bItems;
    // Seven items in three columns: the last row holds one item.
    const KeyCase cases[] = {
        { { 0, 2 }, VK_RIGHT, { 0, 2 } },   // from the last item back to column 0 of its row
        { { 2, 1 }, VK_DOWN, { 2, 0 } },    // past the last item of the last column
        { { 1, 1 }, VK_DOWN, { 1, 0 } },    // the cell after the last item is skipped
        { { 0, 0 }, VK_LEFT, { 2, 0 } },
        { { 0, 2 }, VK_LEFT, { 0, 2 } },    // the last row has one column
        { { 0, 0 }, VK_UP, { 0, 2 } },
        { { 2, 0 }, VK_UP, { 2, 1 } },      // column 2 ends in row 1
        { { 1, 0 }, VK_RIGHT, { 2, 0 } },
        { { 2, 0 }, VK_RIGHT, { 0, 0 } },
    };
    for (const KeyCase& c : cases)
    {
        const CRect rect(0, 0, 600, 300);
        CDrawList list(&rect, 3, 0, ListFont(), NULL, 0);
        list.SetItems(Texts(7), NULL);
        // The start cell is written straight into the members, so a case does not depend on Select
        // or on earlier keys.
        list.m_nCurrentColumn = c.from.x;
        list.m_nCurrentRow = c.from.y;
        // A handled arrow returns 1 even when wrapping leads back to the same cell, as with Right
        // from 0, 2.
        EXPECT_EQ(1, list.OnKey(c.nKey, 1, 0, NULL));
        EXPECT_EQ(c.to.x, list.GetCurrentCell().x) << c.from.x << "," << c.from.y << " key " << c.nKey;
        EXPECT_EQ(c.to.y, list.GetCurrentCell().y) << c.from.x << "," << c.from.y << " key " << c.nKey;
    }
    // Enter belongs to the caller unless the list selects several items.
    const CRect rect(0, 0, 600, 300);
    CDrawList list(&rect, 3, 0, ListFont(), NULL, 0);
    list.SetItems(Texts(7), NULL);
    EXPECT_EQ(0, list.OnKey(VK_RETURN, 1, 0, NULL));
    EXPECT_EQ(0, list.OnKey('X', 1, 0, NULL));
    CDrawList empty(&rect, 3, 0, ListFont(), NULL, 0);
    EXPECT_EQ(0, empty.OnKey(VK_DOWN, 1, 0, NULL)) << "no items, no move";
    EXPECT_EQ(-1, empty.Select(0, NULL));
}

TEST_F(DrawListTest, AListWiderThanTheViewIsFittedToTheHeightLessTheScrollBar)
{
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    // Thirty columns of the widest text cannot fit 800 pixels.
    const CRect rect(0, 0, rcClient.Width(), rcClient.Height());
    // Sixty items fill the 30 by 2 grid exactly. The fixed-width style keeps each column as wide
    // as the widest text, which takes the list past the view's width.
    CDrawList* pList = Host(new CDrawList(&rect, 30, 2, ListFont(), NULL, DRAWLIST_FIXED_WIDTH), 60);
    EXPECT_GT(pList->m_rect.Width(), rcClient.Width());
    // The scroll bar's height comes off before dividing by the two rows: 500 pixels less a
    // 17-pixel bar give 241. The text height is the lower limit, so rows do not become too low for
    // their text.
    const int nExpected = (rcClient.Height() - ::GetSystemMetrics(SM_CYHSCROLL)) / 2;
    EXPECT_EQ(std::max(nExpected, pList->m_nTextHeight), pList->m_nCellHeight);
    EXPECT_EQ(pList->m_nTextWidth, pList->m_nCellWidth) << "CDF: the widest text";
}

TEST_F(DrawListTest, EnterTogglesAndAltCEmptiesTheSelectionOfAMultipleList)
{
    const CRect rect(10, 10, 600, 300);
    CDrawList* pList = Host(new CDrawList(&rect, 3, 3, ListFont(), NULL, DRAWLIST_MULTIPLE), 7);
    menutest::FocusWindow(m_pView->m_hWnd);
    // The keys are meant for the focused window, so messages are pumped until the view has the
    // focus; going on earlier could lose the first Enter.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == m_pView->m_hWnd; }, "the view's focus"));

    menutest::Key(VK_RETURN);
    ASSERT_EQ(1, pList->GetSelectionCount());
    // IsSelected answers 0 for this selected item and -1 for one that is not, so its result must
    // not be read as true or false.
    EXPECT_EQ(0, pList->IsSelected(0));
    menutest::Key(VK_RIGHT);
    EXPECT_EQ(1, pList->GetCurrentCell().x);
    // Enter twice on the current item leaves the selection as it was.
    menutest::Key(VK_RETURN);
    // The first Enter adds item 1 and this one takes it out again, leaving item 0 alone.
    menutest::Key(VK_RETURN);
    ASSERT_EQ(1, pList->GetSelectionCount());
    EXPECT_EQ(0, pList->IsSelected(0));
    EXPECT_EQ(-1, pList->IsSelected(1));
    EXPECT_EQ(-1, pList->GetCurrentIndex()) << "no single current index";

    // A selected item is drawn on the selected background.
    RECT rcText;
    ASSERT_TRUE(pList->TextRect(0, &rcText));
    const COLORREF crBack = *pList->m_pSelectedBackColor;
    // A COLORREF is 0x00BBGGRR while the picture's pixels are 0x00RRGGBB, so red and blue change
    // places: RGB(10, 20, 30) becomes 0x0A141E.
    const DWORD dwBack = (GetRValue(crBack) << 16) | (GetGValue(crBack) << 8) | GetBValue(crBack);
    menutest::Picture before = menutest::Capture(m_pView->m_hWnd);
    EXPECT_EQ(dwBack, before.At(rcText.left, rcText.top));

    menutest::Keys({ VK_MENU }, 'C');
    EXPECT_EQ(0, pList->GetSelectionCount());
    EXPECT_EQ(-1, pList->GetCurrentIndex());
    menutest::Picture after = menutest::Capture(m_pView->m_hWnd);
    // The same pixel must have lost the selected colour, so the emptied selection shows on the
    // screen and not just in the count.
    EXPECT_NE(dwBack, after.At(rcText.left, rcText.top));
}

TEST_F(DrawListTest, TheCurrentCellWithoutAnIconHasAThinRedFrame)
{
    const CRect rect(10, 10, 600, 300);
    CDrawList* pList = Host(new CDrawList(&rect, 3, 3, ListFont(), NULL, 0), 7);
    // Index 4 in three columns is column 1, row 1, the middle of the grid, so neighbouring cells
    // lie on all sides of the frame.
    pList->Select(4, m_pView);
    RECT rcText;
    ASSERT_TRUE(pList->TextRect(4, &rcText));
    const menutest::Picture picture = menutest::Capture(m_pView->m_hWnd);
    const DWORD dwRed = 0xFF0000;
    const int nMidX = (rcText.left + rcText.right) / 2, nMidY = (rcText.top + rcText.bottom) / 2;
    // One pixel outside the text on each side, and nothing further out.
    EXPECT_EQ(dwRed, picture.At(rcText.left - 1, nMidY));
    // The right and bottom of a RECT are exclusive, so they already name the first pixel beyond
    // the text, while left and top need the - 1. The checks for no red go one pixel further out in
    // the same way.
    EXPECT_EQ(dwRed, picture.At(rcText.right, nMidY));
    EXPECT_EQ(dwRed, picture.At(nMidX, rcText.top - 1));
    EXPECT_EQ(dwRed, picture.At(nMidX, rcText.bottom));
    EXPECT_NE(dwRed, picture.At(rcText.left - 2, nMidY));
    EXPECT_NE(dwRed, picture.At(rcText.right + 1, nMidY));
    EXPECT_NE(dwRed, picture.At(nMidX, rcText.top - 2));
    EXPECT_NE(dwRed, picture.At(nMidX, rcText.bottom + 1));
    // The other items have no frame.
    RECT rcOther;
    ASSERT_TRUE(pList->TextRect(0, &rcOther));
    EXPECT_NE(dwRed, picture.At(rcOther.left - 1, (rcOther.top + rcOther.bottom) / 2));
}

TEST_F(DrawListTest, ATitleGivenNoTextShowsNone)
{
    // The title is given the colour's address, so the variable has to outlive it; static storage
    // sees to that.
    static COLORREF s_crTitle = RGB(255, 255, 0);
    const CRect rect(20, 20, 400, 60);
    CDrawTitle title(&rect, "主菜单标题", &s_crTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    title.SetView(m_pView);
    // The view is handed a pointer to a local object, so RemoveFigure has to run before the
    // function returns. The checks use EXPECT, which carries on after a failure; a failed ASSERT
    // would leave early and skip the removal.
    m_pView->AddFigure(&title);
    // Pixels of the title's colour family on the black view (the glyphs'
    // edges are blended).
    auto textPixels = [&] {
        const menutest::Picture picture = menutest::Capture(m_pView->m_hWnd);
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
            {
                const DWORD dw = picture.At(x, y);
                // Yellow is low blue, in the lowest byte, with high red and green: 0xFFFF00 counts
                // and so does a blended 0x909000, but black does not.
                n += (dw & 0xFF) < 0x40 && ((dw >> 16) & 0xFF) > 0x80 && ((dw >> 8) & 0xFF) > 0x80 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(textPixels(), 20) << "the title shows";
    title.SetText(NULL, m_pView);
    EXPECT_TRUE(title.GetText().IsEmpty());
    EXPECT_EQ(0, textPixels()) << "an empty title";
    CDrawTitle none(&rect, NULL, &s_crTitle, 0);
    EXPECT_TRUE(none.GetText().IsEmpty());
    m_pView->RemoveFigure(&title);
}

} // namespace

namespace {

// Items are not archived: four are set before saving, yet the list read back has none, while its
// rectangle and style return. Items must be set again after loading.
TEST(DrawListArchive, TheListKeepsTheDrawablesBytesAndTheTitleNone)
{
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    (void)s_bItems;
    const CRect rect(5, 6, 305, 206);
    CDrawList list(&rect, 2, 3, ListFont(), NULL, DRAWLIST_MULTIPLE);
    list.SetItems(Texts(4), NULL);
    CDrawList read;
    ULONGLONG nListBytes = 0;
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { list.Serialize(ar); },
                                  [&](CArchive& ar) {
                                      // The length is taken in the loading step, when the writing
                                      // is complete.
                                      nListBytes = ar.GetFile()->GetLength();
                                      read.Serialize(ar);
                                  });
    EXPECT_EQ(49u, nListBytes) << "the drawable's own bytes, no items";
    EXPECT_EQ(list.m_rect, read.m_rect);
    EXPECT_EQ(list.GetStyle(), read.GetStyle());
    EXPECT_EQ(0, read.GetCount());

    static COLORREF s_crTitle = RGB(255, 255, 0);
    CDrawTitle title(&rect, "标题", &s_crTitle, DT_CENTER);
    // Starts at 1 so that the expected 0 can come just from the loading step having run.
    ULONGLONG nTitleBytes = 1;
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { title.Serialize(ar); },
                                  [&](CArchive& ar) { nTitleBytes = ar.GetFile()->GetLength(); });
    EXPECT_EQ(0u, nTitleBytes) << "the title writes nothing";
}

} // namespace
