// The drop-down colour palette under real mouse and keys: what its owner
// receives for each way of leaving it, the arrow keys at the ends, the
// selected cell and the swatch as painted, its place by the work area, and
// the settings list opening it from a colour cell.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestInput.h"
#include "base/PublicData.h"
#include "controls/KqListBox.h"
#include "controls/KqListBoxItem.h"
#include "controls/KitPageLink.h"
#include "base/LineStyleItem.h"
#include "pages/PageKitLink.h"
#include "toolbars/ColorPalettePopupWnd.h"
#include "support/WindowCapture.h"
#include <string>
#include <vector>

// Opens the colour palette through the page link for a test-owned window and works it with
// simulated mouse and key input. The owner window stores the palette's messages with their colour,
// and the tests compare that record, the painted pixels and the window's position. Input reaches
// the palette only while it is in front and has the focus, so opening waits for both. A test that
// opens several palettes closes one, clears the pointer and brings the owner forward before it
// opens the next.
UX_TEST_APP()

namespace {

using namespace UxInput;

// Where the pictures a test takes go: beside the test program.
std::string PicturePath(const char* pszName)
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string str(sz);
    // Without a backslash in the path find_last_of gives npos, and npos + 1 is 0, so the bare file
    // name is returned.
    return str.substr(0, str.find_last_of('\\') + 1) + pszName;
}

// One message from the palette, with the colour that came in its wParam.
struct PalRecord
{
    UINT nMsg;
    COLORREF clr;
};

// The owner: records what the palette tells it.
class COwnerWnd : public CWnd
{
public:
    std::vector<PalRecord> m_records;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The whole range is taken, including messages no test expects, so an unexpected one shows
        // up in the record. Handled messages stop here; the rest go on to MFC.
        if (message >= WM_USER + 220 && message <= WM_USER + 224)
        {
            m_records.push_back({message, (COLORREF)wParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const COLORREF kRed = RGB(255, 0, 0);          // cell 17
const COLORREF kNext = RGB(255, 192, 0);       // cell 18, right of it
const COLORREF kOutside = RGB(10, 20, 30);     // none of the 48

class PaletteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1)),
            "调色板", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 520), NULL, 0));
        ::SetForegroundWindow(m_owner.m_hWnd);
        Pump();
        // Parks the pointer right of and below the place where the palette opens, so it does not
        // start out over a cell.
        RunInput({Move(600, 500)});
    }
    void TearDown() override
    {
        // The palette goes before its owner window. A test that closed it already has set the
        // pointer to NULL.
        if (m_pPalette != NULL)
            m_link.CloseColorPalette(m_pPalette);
        m_pPalette = NULL;
        m_owner.DestroyWindow();
        Pump();
    }
    // Opens the palette below an item-sized anchor at (40, 60) of the
    // owner, as the settings list does, and waits until it has the focus.
    CColorPalettePopupWnd* Open(COLORREF clr, bool bLineStyle, CRect rcAnchor = CRect(40, 60, 240, 76))
    {
        // The anchor is a by-value copy, so converting it to screen coordinates leaves the
        // caller's rectangle alone.
        m_owner.ClientToScreen(&rcAnchor);
        m_pPalette = static_cast<CColorPalettePopupWnd*>(m_link.OpenColorPalette(&m_owner, rcAnchor, clr, bLineStyle));
        EXPECT_NE(m_pPalette, (CColorPalettePopupWnd*)NULL);
        if (m_pPalette != NULL)
        {
            HWND h = m_pPalette->m_hWnd;
            // Simulated keys go to whichever window has the focus, so a test that typed earlier
            // could lose its first key.
            EXPECT_TRUE(testsupport::PumpUntil([h] { return ::GetFocus() == h && ::GetForegroundWindow() == h; },
                "the palette focused"));
            m_pPalette->UpdateWindow();
        }
        return m_pPalette;
    }
    POINT CellPoint(int n)
    {
        // Screen coordinates, as the simulated mouse needs them; Pixel below takes client
        // coordinates.
        return ScreenCentre(m_pPalette, m_pPalette->GetControl()->GetCellRect(n));
    }
    COLORREF Pixel(int x, int y)
    {
        // Repaints at once, so the pixel shows the present state and not an earlier one.
        m_pPalette->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        CClientDC dc(m_pPalette);
        return dc.GetPixel(x, y);
    }

    CPageKitLink m_link;
    COwnerWnd m_owner;
    // NULL whenever no palette is open. Whoever closes it must clear this, or TearDown closes it a
    // second time.
    CColorPalettePopupWnd* m_pPalette = NULL;
};

} // namespace

TEST_F(PaletteTest, EachWayOutTellsTheOwnerOnce)
{
    enum Action { ESC, ENTER, CLICK_CELL, DEACTIVATE, LINE_STYLE_HALF, MORE_HALF };
    struct Case
    {
        Action action;
        UINT nMsg;
        COLORREF clr;
        // All cases start on red, cell 17. Esc reports that starting colour although it is also
        // the cancel message. Enter and a click outside both report the colour Right has moved to,
        // cell 18, so losing activation accepts the choice. The two button halves report the
        // starting colour under messages of their own.
        const char* pszWhat;
    } cases[] = {
        {ESC, WM_USER + 221, kRed, "Esc"},
        {ENTER, WM_USER + 220, kNext, "Enter after Right"},
        {CLICK_CELL, WM_USER + 220, RGB(192, 192, 255), "a click on cell 6"},
        {DEACTIVATE, WM_USER + 220, kNext, "a click outside after Right"},
        {LINE_STYLE_HALF, WM_USER + 224, kRed, "the left half of the button row"},
        {MORE_HALF, WM_USER + 222, kRed, "the right half of the button row"},
    };
    for (const Case& c : cases)
    {
        m_owner.m_records.clear();
        CColorPalettePopupWnd* p = Open(kRed, true);
        ASSERT_NE(p, (CColorPalettePopupWnd*)NULL);
        CKqPalDropColorPaletteControl* pControl = p->GetControl();
        const CRect rcRow = pControl->GetButtonRowRect();
        // A quarter and three quarters of the width are the middles of the two halves: in a row
        // 200 wide, 50 and 150 from its left.
        const CPoint ptLeftHalf(rcRow.left + rcRow.Width() / 4, rcRow.CenterPoint().y);
        const CPoint ptRightHalf(rcRow.left + rcRow.Width() * 3 / 4, rcRow.CenterPoint().y);
        switch (c.action)
        {
        case ESC: RunInput({Key(VK_ESCAPE)}); break;
        case ENTER: RunInput({Key(VK_RIGHT), Key(VK_RETURN)}); break;
        case CLICK_CELL: RunInput({Move(CellPoint(6)), LClick()}); break;
        case DEACTIVATE:
        {
            CRect rc;
            m_owner.GetWindowRect(&rc);
            // A point near the owner's lower right corner, clear of the palette, so the click
            // takes the activation away from it.
            RunInput({Key(VK_RIGHT), Move(rc.right - 30, rc.bottom - 30), LClick()});
            break;
        }
        // A rectangle of size zero has the point itself as its centre, so this just turns the
        // client point into a screen point.
        case LINE_STYLE_HALF: RunInput({Move(ScreenCentre(p, CRect(ptLeftHalf, CSize(0, 0)))), LClick()}); break;
        case MORE_HALF: RunInput({Move(ScreenCentre(p, CRect(ptRightHalf, CSize(0, 0)))), LClick()}); break;
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !m_owner.m_records.empty(); }, c.pszWhat));
        // The wait above ends at the first message; this lets a second one arrive before the count
        // is checked.
        ASSERT_TRUE(testsupport::PumpThroughQueue(Pump));   // nothing more follows
        ASSERT_EQ(m_owner.m_records.size(), 1u) << c.pszWhat;
        EXPECT_EQ(m_owner.m_records[0].nMsg, c.nMsg) << c.pszWhat;
        EXPECT_EQ(m_owner.m_records[0].clr, c.clr) << c.pszWhat;
        // The palette is hidden but its object still exists, so this must stay ahead of the close
        // call below.
        EXPECT_FALSE(p->IsWindowVisible()) << c.pszWhat;
        m_link.CloseColorPalette(m_pPalette);
        m_pPalette = NULL;
        ::SetForegroundWindow(m_owner.m_hWnd);
        // Puts the owner in front again, so the next round starts from the same state as the
        // first.
        Pump();
    }
}

TEST_F(PaletteTest, WithoutTheLineStylePartTheWholeRowAsksForMoreColours)
{
    CColorPalettePopupWnd* p = Open(kRed, false);
    const CRect rcRow = p->GetControl()->GetButtonRowRect();
    // Clicks 15 pixels from the left end, well inside what would be the line-style half. The
    // answer is 222 and not 224.
    RunInput({Move(ScreenCentre(p, CRect(rcRow.left + 10, rcRow.top, rcRow.left + 20, rcRow.bottom))), LClick()});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !m_owner.m_records.empty(); }, "the owner told"));
    ASSERT_EQ(m_owner.m_records.size(), 1u);
    EXPECT_EQ(m_owner.m_records[0].nMsg, (UINT)(WM_USER + 222));
}

TEST_F(PaletteTest, ArrowsAtTheEndsOfThePalette)
{
    // The ends are not symmetrical: Right goes on from the last cell to the first, but Left stops
    // at cell 0. Up and Down wrap within the column; the Down case ends on RGB(192, 192, 255),
    // which is cell 6 in the click case of the first test.
    struct Case
    {
        COLORREF clrStart;
        int vk;
        COLORREF clrAfter;
    } cases[] = {
        {RGB(64, 0, 64), VK_RIGHT, RGB(255, 255, 255)},     // cell 47 wraps to cell 0
        {RGB(255, 255, 255), VK_LEFT, RGB(255, 255, 255)},  // cell 0 stays
        {RGB(255, 255, 255), VK_UP, RGB(0, 0, 0)},          // top row to the bottom row
        {RGB(0, 0, 64), VK_DOWN, RGB(192, 192, 255)},       // bottom row to the top row
        {RGB(255, 128, 255), VK_RIGHT, RGB(192, 192, 192)}, // the last column to the next row
    };
    for (const Case& c : cases)
    {
        CColorPalettePopupWnd* p = Open(c.clrStart, true);
        RunInput({Key(c.vk)});
        // Read from the control, because the owner is not told about a move.
        EXPECT_EQ(p->GetControl()->GetSelectedColor(), c.clrAfter);
        EXPECT_TRUE(p->IsWindowVisible());
        EXPECT_TRUE(m_owner.m_records.empty()) << "moving tells the owner nothing";
        m_link.CloseColorPalette(m_pPalette);
        m_pPalette = NULL;
        ::SetForegroundWindow(m_owner.m_hWnd);
        Pump();
    }
}

TEST_F(PaletteTest, ASelectedCellOrElseTheSwatchIsPainted)
{
    CColorPalettePopupWnd* p = Open(kRed, true);
    CKqPalDropColorPaletteControl* pControl = p->GetControl();
    CRect rc17 = pControl->GetCellRect(17);
    // One pixel in from the corner lies on the selection frame, while the centre shows the cell's
    // own colour.
    EXPECT_EQ(Pixel(rc17.left + 1, rc17.top + 1), RGB(255, 255, 255)) << "the white selection frame";
    EXPECT_EQ(Pixel(rc17.CenterPoint().x, rc17.CenterPoint().y), kRed);
    // A colour that has a cell needs no swatch, so its rectangle is empty.
    EXPECT_TRUE(pControl->GetSwatchRect().IsRectEmpty());
    testsupport::SaveWindowPicture(p->GetSafeHwnd(), PicturePath("palette-line-style.png"));
    m_link.CloseColorPalette(m_pPalette);
    m_pPalette = NULL;

    p = Open(kOutside, true);
    pControl = p->GetControl();
    rc17 = pControl->GetCellRect(17);
    // The same pixel that was white before now has the cell's colour, so the frame is gone.
    EXPECT_EQ(Pixel(rc17.left + 1, rc17.top + 1), kRed) << "no cell is selected";
    for (int i = 0; i < CKqPalDropColorPaletteControl::CELL_COUNT; i++)
    {
        const CRect rc = pControl->GetCellRect(i);
        // On a white cell the frame and the fill look alike, so the pixel could not show whether
        // the cell is selected.
        if (pControl->GetCellColor(i) != RGB(255, 255, 255))
        {
            EXPECT_EQ(Pixel(rc.left + 1, rc.top + 1), pControl->GetCellColor(i)) << "cell " << i;
        }
    }
    const CRect rcSwatch = pControl->GetSwatchRect();
    ASSERT_FALSE(rcSwatch.IsRectEmpty());
    EXPECT_EQ(Pixel(rcSwatch.CenterPoint().x, rcSwatch.CenterPoint().y), kOutside);
    EXPECT_LT(pControl->GetButtonRect().right, rcSwatch.left) << "the swatch is no part of the button";
    testsupport::SaveWindowPicture(p->GetSafeHwnd(), PicturePath("palette-swatch.png"));
}

TEST_F(PaletteTest, PlacedBesideTheAnchorWithinTheWorkArea)
{
    // A made-up work area keeps the expected positions independent of the screen the test runs on.
    const CRect rcWork(0, 0, 1000, 700);
    CRect rcFrame(0, 0, 300, 200);
    ::AdjustWindowRectEx(&rcFrame, WS_POPUP | WS_VISIBLE | KQPAL_BELOW_ANCHOR, FALSE, 0);
    // The outer size including the frame; 300 by 200 is the client size asked for.
    const int w = rcFrame.Width(), h = rcFrame.Height();
    struct Case
    {
        DWORD dwStyle;
        CRect rcAnchor;
        CPoint ptExpected;
    } cases[] = {
        {KQPAL_BELOW_ANCHOR, CRect(100, 100, 300, 116), CPoint(100, 116)},
        {0, CRect(100, 100, 300, 116), CPoint(300, 116)},
        {KQPAL_BELOW_ANCHOR, CRect(100, 650, 300, 666), CPoint(100, 650 - h)},   // above the anchor
        {KQPAL_BELOW_ANCHOR, CRect(800, 100, 990, 116), CPoint(990 - w, 116)},   // right-aligned
        {0, CRect(800, 100, 990, 116), CPoint(800 - w, 116)},
    };
    for (const Case& c : cases)
    {
        const CRect rc = CColorPalettePopupWnd::PlacePopup(c.dwStyle | WS_POPUP | WS_VISIBLE, c.rcAnchor, 300, 200,
            rcWork);
        EXPECT_EQ(rc.TopLeft(), c.ptExpected) << c.rcAnchor.left << "," << c.rcAnchor.top;
        EXPECT_EQ(rc.Size(), CSize(w, h));
    }
    // a real popup at the bottom of the real work area opens above its anchor
    RECT rcReal;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcReal, 0);
    // Only 4 pixels remain below this anchor. It is given in screen coordinates already, so the
    // fixture's Open, which converts from the owner's client area, is not used.
    const CRect rcAnchor(100, rcReal.bottom - 20, 300, rcReal.bottom - 4);
    m_pPalette = static_cast<CColorPalettePopupWnd*>(m_link.OpenColorPalette(&m_owner, rcAnchor, kRed, true));
    ASSERT_NE(m_pPalette, (CColorPalettePopupWnd*)NULL);
    CRect rcShown;
    m_pPalette->GetWindowRect(&rcShown);
    EXPECT_EQ(rcShown.bottom, rcAnchor.top);
    EXPECT_EQ(rcShown.left, rcAnchor.left);
    CRect rcClient;
    m_pPalette->GetClientRect(&rcClient);
    // The size applies to the client area; the frame comes on top of it.
    EXPECT_EQ(rcClient.Size(), CSize(300, 200));
}

TEST_F(PaletteTest, TheSettingsListOpensItFromAColourCell)
{
    GetDisplaySettings()->InitDefaultItems();
    // Set before the click, as the list opens its palette through this link.
    SetKitPageLink(&m_link);
    CKqListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(10, 40, 310, 240), &m_owner,
        100));
    KqListBoxItem colour;
    colour.nKind = KQLB_COLOR;
    colour.nSubKind = 0;
    // Ties the row to the settings entry that is looked up by the same number further down.
    colour.nValue = 9;   // colour item 9: "上涨"
    colour.crColor = RGB(255, 0, 0);
    colour.strText = "上涨";
    // The row and the settings entry start with the same red, so both checks at the end can only
    // pass after a real change.
    GetDisplaySettings()->FindColorItem(9)->m_crColor = RGB(255, 0, 0);
    ASSERT_EQ(list.InsertItem(0, &colour), 0);
    list.UpdateWindow();
    CRect rcItem;
    list.GetItemRect(0, &rcItem);
    RunInput({Move(ScreenCentre(&list, CRect(rcItem.left + 15, rcItem.top, rcItem.left + 25, rcItem.bottom))),
        LClick()});
    // This palette is opened by the list and is not stored in the fixture's pointer, so TearDown
    // does not close it.
    CColorPalettePopupWnd* p = static_cast<CColorPalettePopupWnd*>(list.GetPalette());
    ASSERT_NE(p, (CColorPalettePopupWnd*)NULL);
    ASSERT_TRUE(testsupport::PumpUntil([p] { return ::GetFocus() == p->m_hWnd; }, "the palette focused"));
    CRect rcShown, rcItemScreen(rcItem);
    p->GetWindowRect(&rcShown);
    list.ClientToScreen(&rcItemScreen);
    EXPECT_EQ(rcShown.TopLeft(), CPoint(rcItemScreen.left, rcItemScreen.bottom)) << "below the item";
    // the line-style half shows when the colour item has a line style
    EXPECT_EQ(!p->GetControl()->GetLineStyleRect().IsRectEmpty(),
        GetDisplaySettings()->FindColorItem(9)->m_nPenStyle >= 0);
    // Read before the click, while the palette is still open.
    const COLORREF clrCell = p->GetControl()->GetCellColor(20);
    RunInput({Move(ScreenCentre(p, p->GetControl()->GetCellRect(20))), LClick()});
    // The row changes some time after the click, so the test pumps messages until it has. The
    // settings entry must then hold the same colour.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return list.GetRowItem(0)->crColor == clrCell; }, "the item recoloured"));
    EXPECT_EQ(GetDisplaySettings()->FindColorItem(9)->m_crColor, clrCell);
    list.DestroyWindow();
    // The link is a member of the fixture and ends with the test, so the global pointer must not
    // outlive it. The list is destroyed first, while the link is still set.
    SetKitPageLink(NULL);
}
