// The resizable property sheet and page in a test window (no code of the
// program makes one): the sheet anchors its tab control, page and buttons
// one message after it is made, and they follow its size.
#include "uilib/UxTestInput.h"
#include "ResizableTestRes.h"
#include "fw/TabCtrl.h"
#include "uilib/docking/UxResizablePropertyPage.h"
#include "uilib/docking/UxResizablePropertySheet.h"
#include "uilib/theme/UxButton.h"
#include "uilib/theme/UxPaintManagerPtr.h"

using namespace UxInput;

TEST(ResizableSheet, AnchorsItsChildrenOnceMadeAndTheyFollowItsSize)
{
    // Both pages use the same template. They are declared before the sheet and so destroyed after
    // it, which keeps the sheet from outliving the pages it points to.
    CUxResizablePropertyPage page1(IDD_PAGE), page2(IDD_PAGE);
    EXPECT_FALSE(page1.IsSizeGripShown());
    CUxResizablePropertySheet sheet("可调属性表");
    EXPECT_TRUE(sheet.IsSizeGripShown());
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    // The anchors are set by a message that arrives after Create returns, so nothing about them
    // can be checked before the queue has been pumped.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sheet.IsSheetInitialized(); }, "the sheet initialised"));
    // The style was not passed to Create, so the sheet has added the sizing frame itself.
    EXPECT_NE(sheet.GetStyle() & WS_THICKFRAME, 0u);
    CTabCtrl* pTab = sheet.GetTabControl();
    ASSERT_NE(pTab, (CTabCtrl*)NULL);
    EXPECT_TRUE(sheet.HasAnchor(pTab->GetSafeHwnd()));
    // Only the first page is checked: a property sheet creates the window of a page when that page
    // is first shown.
    EXPECT_TRUE(sheet.HasAnchor(page1.GetSafeHwnd()));
    CWnd* pOK = sheet.GetDlgItem(IDOK);
    ASSERT_NE(pOK, (CWnd*)NULL);
    EXPECT_TRUE(sheet.HasAnchor(pOK->GetSafeHwnd()));
    // GetDlgItem can return a temporary CWnd for a plain button. The permanent map holds only
    // objects attached to their window, so it shows which class really stands behind the handle.
    CWnd* pPermanent = CWnd::FromHandlePermanent(pOK->GetSafeHwnd());
    EXPECT_TRUE(pPermanent != NULL && pPermanent->IsKindOf(RUNTIME_CLASS(CUxButton))) << "the library's button";

    CRect rcWindow, rcClient0, rcTab0, rcOK0;
    sheet.GetWindowRect(&rcWindow);
    sheet.GetClientRect(&rcClient0);
    auto InClient = [&](CWnd* p) {
        CRect rc;
        p->GetWindowRect(&rc);
        sheet.ScreenToClient(&rc);
        return rc;
    };
    rcTab0 = InClient(pTab);
    rcOK0 = InClient(pOK);
    // laid out for its client area from the start (a modeless sheet hides
    // its OK button below it; the button still follows the layout)
    EXPECT_LE(rcTab0.right, rcClient0.right);
    EXPECT_LE(rcTab0.bottom, rcClient0.bottom);
    // The frame keeps its thickness, so 80 by 50 more outside is also 80 by 50 more client area.
    sheet.SetWindowPos(NULL, 0, 0, rcWindow.Width() + 80, rcWindow.Height() + 50, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const CRect rcTab = InClient(pTab), rcOK = InClient(pOK);
    EXPECT_EQ(rcTab.Width(), rcTab0.Width() + 80);
    EXPECT_EQ(rcTab.Height(), rcTab0.Height() + 50);
    EXPECT_EQ(rcOK.Size(), rcOK0.Size());
    // The button moves by the whole growth and keeps its size: from (300, 200) it would go to
    // (380, 250).
    EXPECT_EQ(rcOK.TopLeft(), rcOK0.TopLeft() + CPoint(80, 50));
    // never smaller than when it was made
    sheet.SetWindowPos(NULL, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect rcSmall;
    sheet.GetWindowRect(&rcSmall);
    // rcWindow was measured before the first resize, so the limit is the size at creation and not
    // the enlarged one.
    EXPECT_EQ(rcSmall.Size(), rcWindow.Size());
    sheet.DestroyWindow();
    Pump();
}

TEST(ResizableSheet, EachLayerAnswersTheControlColoursWithItsOwnBrush)
{
    CUxResizablePropertyPage page(IDD_PAGE);
    CUxResizablePropertySheet sheet("可调属性表");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sheet.IsSheetInitialized(); }, "the sheet initialised"));
    CClientDC dc(&sheet);
    const COLORREF clr = CUxPaintManagerPtr::Instance()->GetColor(1000);
    HBRUSH hSheet = (HBRUSH)sheet.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)sheet.GetSafeHwnd());
    HBRUSH hPage = (HBRUSH)page.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)page.GetSafeHwnd());
    ASSERT_NE(hSheet, (HBRUSH)NULL);
    ASSERT_NE(hPage, (HBRUSH)NULL);
    // Both layers use the same colour, so only the handles can show that the brushes are separate.
    EXPECT_NE(hSheet, hPage) << "one brush per layer";
    for (HBRUSH h : {hSheet, hPage})
    {
        LOGBRUSH lb;
        ASSERT_TRUE(::GetObject(h, sizeof(lb), &lb));
        EXPECT_EQ(lb.lbColor, clr);
    }
    // Asking again must return the same handle; a new brush for each message would use up GDI
    // objects.
    EXPECT_EQ((HBRUSH)sheet.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)sheet.GetSafeHwnd()), hSheet);
    sheet.DestroyWindow();
    Pump();
}
