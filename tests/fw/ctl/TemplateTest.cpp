// Controls of a dialog template taken over by the wrappers: a bitmap button
// loading its images by caption and a check list box, drawn through the
// dialog's reflection of WM_DRAWITEM.
#include "CtlTest.h"
#include "CtlTestRes.h"

namespace {
const COLORREF kUp = RGB(200, 0, 0);
const COLORREF kDown = RGB(0, 160, 0);
const COLORREF kFocus = RGB(0, 0, 200);
const COLORREF kDisabled = RGB(128, 128, 128);

class TemplateTest : public CtlTest
{
protected:
    CDialog m_dlg;

    void SetUp() override
    {
        CtlTest::SetUp();
        ASSERT_TRUE(m_dlg.Create(IDD_CONTROLS, &m_parent));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_dlg.m_hWnd != NULL)
            m_dlg.DestroyWindow();
        CtlTest::TearDown();
    }

    // The colour at (x, y) of the window's client area once it is painted.
    static COLORREF PixelOf(CWnd& wnd, int x, int y)
    {
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        HDC hDC = ::GetDC(wnd.m_hWnd);
        COLORREF cr = ::GetPixel(hDC, x, y);
        ::ReleaseDC(wnd.m_hWnd, hDC);
        return cr;
    }
};
}

TEST_F(TemplateTest, BitmapButtonLoadsItsImagesByCaptionAndDrawsTheStateOnes)
{
    CBitmapButton play;
    ASSERT_TRUE(play.AutoLoad(IDC_PLAY, &m_dlg));
    CRect rc;
    play.GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(40, 20));   // sized to the bitmap

    m_dlg.GetDlgItem(IDC_OTHER)->SetFocus();
    EXPECT_EQ(PixelOf(play, 10, 10), kUp);
    play.SetFocus();
    EXPECT_EQ(PixelOf(play, 10, 10), kFocus);
    play.SetState(TRUE);
    EXPECT_EQ(PixelOf(play, 10, 10), kDown);
    play.SetState(FALSE);
    m_dlg.GetDlgItem(IDC_OTHER)->SetFocus();
    play.EnableWindow(FALSE);
    EXPECT_EQ(PixelOf(play, 10, 10), kDisabled);

    // Missing images: the normal one is required.
    CBitmapButton other;
    EXPECT_FALSE(other.LoadBitmaps(_T("NOSUCHU")));
    EXPECT_TRUE(other.LoadBitmaps(_T("PLAYU"), _T("PLAYD")));
    EXPECT_FALSE(other.LoadBitmaps(_T("PLAYU"), _T("NOSUCHD")));
}

TEST_F(TemplateTest, CheckListBoxOnATemplateTogglesAndDraws)
{
    CCheckListBox lb;
    ASSERT_TRUE(lb.SubclassDlgItem(IDC_LAYERS, &m_dlg));
    EXPECT_GE(lb.GetItemHeight(0), 15);
    lb.AddString("主图");
    lb.AddString("副图");
    CRect rc1;
    lb.GetItemRect(1, &rc1);
    ClickAt(lb.m_hWnd, 6, rc1.CenterPoint().y);
    EXPECT_EQ(lb.GetCheck(1), 1);
    EXPECT_EQ(lb.GetCheck(0), 0);

    // The check mark inside the box of the checked item only.
    int top = rc1.top + (rc1.Height() - 13) / 2;
    int nDark1 = 0, nDark0 = 0;
    CRect rc0;
    lb.GetItemRect(0, &rc0);
    int top0 = rc0.top + (rc0.Height() - 13) / 2;
    lb.Invalidate(FALSE);
    lb.UpdateWindow();
    HDC hDC = ::GetDC(lb.m_hWnd);
    for (int y = 3; y < 10; ++y)
        for (int x = 5; x < 13; ++x) {
            COLORREF a = ::GetPixel(hDC, x, top + y), b = ::GetPixel(hDC, x, top0 + y);
            nDark1 += GetRValue(a) + GetGValue(a) + GetBValue(a) < 3 * 96;
            nDark0 += GetRValue(b) + GetGValue(b) + GetBValue(b) < 3 * 96;
        }
    ::ReleaseDC(lb.m_hWnd, hDC);
    EXPECT_GT(nDark1, 5);
    EXPECT_EQ(nDark0, 0);
}
