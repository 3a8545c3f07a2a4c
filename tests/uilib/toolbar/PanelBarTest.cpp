// The panel bar in a test frame (no code of the program makes one): its
// size around the hosted child, the child's place and the focus.
#include "ToolbarFixture.h"
#include "fw/Edit.h"
#include "uilib/docking/UxPanelControlBar.h"
#include "uilib/theme/UxPaintManagerXP.h"

using namespace UxInput;

namespace {

class PanelBarTest : public ToolbarTest
{
protected:
    CUxPanelControlBar* DockedPanel(bool bWithChild)
    {
        CUxPanelControlBar* p = new CUxPanelControlBar;
        m_bars.push_back(p);
        EXPECT_TRUE(p->Create("面板", m_pFrame, 0xE910, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER
            | CBRS_SIZE_DYNAMIC));
        if (bWithChild)
        {
            EXPECT_TRUE(m_child.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(30, 40, 230, 140), p,
                4000));
        }
        p->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(p, UX_DOCKBAR_TOP);
        m_pFrame->RecalcLayout();
        m_pFrame->RecalcLayout();
        Pump();
        return p;
    }
    CEdit m_child;
};

} // namespace

TEST_F(PanelBarTest, DockedInARowItIsTheChildAndItsMarginsBesideTheCaption)
{
    CUxPanelControlBar* p = DockedPanel(true);
    ASSERT_TRUE(p->IsDockedHorizontally());
    BOOL bCaptionAtTop = TRUE;
    ASSERT_TRUE(p->QueryGripper(&bCaptionAtTop, NULL));
    ASSERT_FALSE(bCaptionAtTop) << "the caption runs along the left";
    CSize sizeDesired;
    p->GetDesiredSize(&sizeDesired, CUxPanelControlBar::KIND_HORZ);
    EXPECT_EQ(sizeDesired, CSize(210, 110));
    const CSize size = p->CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(size, CSize(p->m_rcGripper.Width() + 212, 112));
    EXPECT_GT(p->m_rcGripper.Width(), 0);
    EXPECT_EQ(p->m_sizeDockedH, size);

    // the child sits at (5, 5) of the client area, its size kept
    CRect rcChild;
    m_child.GetWindowRect(&rcChild);
    p->ScreenToClient(&rcChild);
    EXPECT_EQ(rcChild, CRect(5, 5, 205, 105));
    CRect rcBar;
    p->GetWindowRect(&rcBar);
    p->SetWindowPos(NULL, 0, 0, rcBar.Width() + 40, rcBar.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    m_child.GetWindowRect(&rcChild);
    p->ScreenToClient(&rcChild);
    EXPECT_EQ(rcChild, CRect(5, 5, 205, 105));

    // the focus given to the bar goes to its child
    p->SetFocus();
    Pump();
    EXPECT_EQ(::GetFocus(), m_child.GetSafeHwnd());
}

TEST_F(PanelBarTest, WithoutAChildOnlyTheMargins)
{
    CUxPanelControlBar* p = DockedPanel(false);
    for (int nKind : {CUxPanelControlBar::KIND_FLOATING, CUxPanelControlBar::KIND_HORZ, CUxPanelControlBar::KIND_VERT})
    {
        CSize size;
        p->GetDesiredSize(&size, nKind);
        EXPECT_EQ(size, CSize(10, 10)) << nKind;
    }
    // under a look without a docker background its client area shows the
    // look's face colour
    UxInstallLook(RUNTIME_CLASS(CUxPaintManagerXP));
    ASSERT_FALSE(CUxPaintManagerPtr::Instance()->HasDockerBackground(p, 0));
    p->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect rc;
    p->GetClientRect(&rc);
    CClientDC dc(p);
    EXPECT_EQ(dc.GetPixel(rc.CenterPoint().x, rc.CenterPoint().y),
        CUxPaintManagerPtr::Instance()->GetColor(1000) & 0xFFFFFF);
}
