// The colour selection control: its colour models, and the cell views
// under real clicks as the parent hears of them.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"
#include "uilib/theme/UxColorCtrl.h"
#include "uilib/theme/UxColorCtrlCellView.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include <vector>

// Checks the colour control's conversions between colour models as plain static calls, and its
// cell views through real clicks. For the clicks the fixture creates a parent frame, and
// MakeControl sets the view and colours and then creates the control in it. A click on a cell
// changes m_clrCurrent and sends one message to the parent, which copies the colours for the test
// to compare.
UX_TEST_APP()

namespace {

using namespace UxInput;

// Laid over the memory that the notification's lParam points to, so the order and type of the
// fields must match what the control sends; swapping two would mix up the colours without any
// error.
struct ColorBlock
{
    COLORREF clrReference, clrCurrent, clrPrevious;
};

// The control's parent: records the three colours of every notification.
class CColorParent : public CFrameWnd
{
public:
    std::vector<ColorBlock> m_notes;
    // Runs parallel to m_notes: m_from[i] is the window that sent m_notes[i].
    std::vector<HWND> m_from;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0 && message == g_nMsgUxColorCtrlColorChanged)
        {
            // Copies the block while the message is being handled, so the test does not depend on
            // the sender's memory afterwards.
            m_notes.push_back(*(const ColorBlock*)lParam);
            m_from.push_back((HWND)wParam);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ColorCtrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        m_pParent = new CColorParent;
        ASSERT_TRUE(m_pParent->Create(NULL, "颜色控件", WS_OVERLAPPEDWINDOW, CRect(20, 20, 520, 420)));
        m_pParent->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pParent->GetSafeHwnd());
        Pump();
    }
    void TearDown() override
    {
        // A test that never calls MakeControl has no control window to destroy.
        if (m_ctrl.GetSafeHwnd() != NULL)
            m_ctrl.DestroyWindow();
        m_pParent->DestroyWindow();
        Pump();
    }
    // Sets the view and both colours before CreateEx, so the control has them from its first
    // layout and painting on. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void MakeControl(int nView, COLORREF clrReference, COLORREF clrCurrent)
    {
        m_ctrl.m_nView = nView;
        m_ctrl.m_clrReference = clrReference;
        m_ctrl.m_clrCurrent = clrCurrent;
        ASSERT_TRUE(m_ctrl.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), "",
            WS_CHILD | WS_VISIBLE, CRect(10, 10, 370, 310), m_pParent, 100));
        m_ctrl.UpdateWindow();
        Pump();
    }
    // The cast is unchecked: call this only while the control shows a view made of cells.
    CUxColorCtrl::CellView* View() { return static_cast<CUxColorCtrl::CellView*>(m_ctrl.GetCurrentView()); }
    POINT CellPoint(int n)
    {
        const RECT& rc = View()->GetCell(n).rc;
        return ScreenCentre(&m_ctrl, rc);
    }

    CColorParent* m_pParent = NULL;
    CUxColorCtrl m_ctrl;
};

} // namespace

TEST(ColorModels, GreysHaveNoSaturationAndWhiteIsFullLightness)
{
    struct Case
    {
        COLORREF clr;
        // Lightness runs from 0 to 1, so a grey of 128 gives 128 / 255, about 0.502.
        double L;
    } greys[] = {{RGB(255, 255, 255), 1.0}, {RGB(0, 0, 0), 0.0}, {RGB(128, 128, 128), 128 / 255.0},
        {RGB(7, 7, 7), 7 / 255.0}};
    for (const Case& c : greys)
    {
        const CUxColorCtrl::Hls hls = CUxColorCtrl::RGBtoHLS(c.clr);
        EXPECT_EQ(hls.S, 0.0) << c.clr;
        EXPECT_EQ(hls.H, 0.0) << c.clr;
        EXPECT_NEAR(hls.L, c.L, 1e-12) << c.clr;
    }
    // with no saturation the lightness gives a truncated grey
    EXPECT_EQ(CUxColorCtrl::HLStoRGB(0.3, 0.5, 0), RGB(127, 127, 127));
    EXPECT_EQ(CUxColorCtrl::HLStoRGB(0, 1, 0), RGB(255, 255, 255));
    // pure colours
    const CUxColorCtrl::Hls red = CUxColorCtrl::RGBtoHLS(RGB(255, 0, 0));
    EXPECT_EQ(red.H, 0.0);
    EXPECT_EQ(red.S, 1.0);
    EXPECT_EQ(red.L, 0.5);
    const CUxColorCtrl::Hls blue = CUxColorCtrl::RGBtoHLS(RGB(0, 0, 255));
    // Hue is a fraction of the full circle: blue lies at 240 of 360 degrees, which is 4 / 6.
    EXPECT_NEAR(blue.H, 4 / 6.0, 1e-12);
    EXPECT_EQ(CUxColorCtrl::HLStoRGB(blue.H, blue.L, blue.S), RGB(0, 0, 255));
    // Each channel is the complement to 255: 255 - 10 = 245, 255 - 200 = 55 and 255 - 255 = 0. The
    // same step applied again restores the colour.
    EXPECT_EQ(CUxColorCtrl::RGBtoCMY(RGB(10, 200, 255)), RGB(245, 55, 0));
    EXPECT_EQ(CUxColorCtrl::CMYtoRGB(RGB(245, 55, 0)), RGB(10, 200, 255));
}

TEST_F(ColorCtrlTest, AClickOnGreenRow128SetsOnlyGreen)
{
    MakeControl(CUxColorCtrl::VIEW_RGB_BARS, RGB(255, 255, 255), RGB(10, 20, 30));
    // Three bars of 256 cells, one cell for each channel value. A cell's index is the bar's number
    // times 256 plus the value, so green 128 is cell 256 + 128 = 384.
    ASSERT_EQ(View()->GetCellCount(), 768);
    RunInput({Move(CellPoint(256 + 128)), LClick()});
    EXPECT_EQ(m_ctrl.m_clrCurrent, RGB(10, 128, 30));
    ASSERT_EQ(m_pParent->m_notes.size(), 1u);
    EXPECT_EQ(m_pParent->m_notes[0].clrCurrent, RGB(10, 128, 30));
    EXPECT_EQ(m_pParent->m_notes[0].clrPrevious, RGB(10, 20, 30));
    EXPECT_EQ(m_pParent->m_notes[0].clrReference, RGB(255, 255, 255));
    EXPECT_EQ(m_pParent->m_from[0], m_ctrl.GetSafeHwnd());
    EXPECT_FALSE(m_ctrl.IsTracking());
    // the three channel cells are marked
    CArray<int, int> marked;
    View()->GetMarkedCells(marked);
    ASSERT_EQ(marked.GetSize(), 3);
    EXPECT_EQ(marked[0], 10);
    EXPECT_EQ(marked[1], 256 + 128);
    EXPECT_EQ(marked[2], 512 + 30);
}

TEST_F(ColorCtrlTest, ThePreviewsLowerHalfMakesTheReferenceCurrent)
{
    MakeControl(CUxColorCtrl::VIEW_PREVIEW, RGB(0, 0, 200), RGB(200, 0, 0));
    CRect rc;
    m_ctrl.GetClientRect(&rc);
    // painted: the current colour above, the reference below
    {
        // The braces release the window's DC before the click is played.
        CClientDC dc(&m_ctrl);
        EXPECT_EQ(dc.GetPixel(rc.Width() / 2, rc.Height() / 4), RGB(200, 0, 0));
        EXPECT_EQ(dc.GetPixel(rc.Width() / 2, rc.Height() * 3 / 4), RGB(0, 0, 200));
    }
    RunInput({Move(ScreenCentre(&m_ctrl, CRect(0, rc.Height() / 2, rc.Width(), rc.Height()))), LClick()});
    EXPECT_EQ(m_ctrl.m_clrCurrent, RGB(0, 0, 200));
    ASSERT_EQ(m_pParent->m_notes.size(), 1u);
    EXPECT_EQ(m_pParent->m_notes[0].clrCurrent, RGB(0, 0, 200));
    EXPECT_EQ(m_pParent->m_notes[0].clrPrevious, RGB(200, 0, 0));
    // the upper half is the current colour: nothing changes, nothing told
    RunInput({Move(ScreenCentre(&m_ctrl, CRect(0, 0, rc.Width(), rc.Height() / 2))), LClick()});
    // Still the one note from the first click, as the notes were not cleared.
    EXPECT_EQ(m_pParent->m_notes.size(), 1u);
}

TEST_F(ColorCtrlTest, TheHexagonPaletteMarksBothWhiteCells)
{
    MakeControl(CUxColorCtrl::VIEW_HEXAGON, RGB(255, 255, 255), RGB(255, 255, 255));
    ASSERT_EQ(View()->GetCellCount(), 144);
    CArray<int, int> marked;
    View()->GetMarkedCells(marked);
    ASSERT_EQ(marked.GetSize(), 2);
    EXPECT_EQ(marked[0], 0);     // the centre
    EXPECT_EQ(marked[1], 127);   // the row's white cell
    // a ring cell picks its colour
    const COLORREF clrCell = View()->GetCell(10).clr;
    RunInput({Move(CellPoint(10)), LClick()});
    EXPECT_EQ(m_ctrl.m_clrCurrent, clrCell);
    // a grey cell of the row
    RunInput({Move(CellPoint(128 + 4)), LClick()});
    // Cell 132 is five places after the row's white cell 127 and 75 darker, which makes RGB(180,
    // 180, 180).
    EXPECT_EQ(m_ctrl.m_clrCurrent, RGB(255 - 75, 255 - 75, 255 - 75));
}

TEST_F(ColorCtrlTest, AnEmptyAreaCountsAsOnePixel)
{
    // The view is built on its own, without a control, and laid out with null arguments and a size
    // of 0 by 0; each side must come out as 1.
    CUxColorCtrl::CellView view(CUxColorCtrl::VIEW_GREY);
    view.Layout(NULL, NULL, 0, 0, false);
    EXPECT_EQ(view.m_cx, 1);
    EXPECT_EQ(view.m_cy, 1);
}
