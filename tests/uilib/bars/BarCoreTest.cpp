/*
 * Checks the docking bars on real windows: what creating a bar does to the frame, how a bar
 * behaves under a plain host window, where its caption comes from and how bars in one dock row
 * divide its length. The row tests mostly write the docked widths and the dock bar's layout
 * rectangle directly, then call CalcDynamicLayout on the first bar. That call redistributes the
 * whole row, so the results are read back from m_sizeDockedH of each bar.
 */
#include "BarsFixture.h"
#include "../UxTestApp.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "base/RegisteredMessages.h"

UX_TEST_APP()

TEST_F(BarsTest, FirstBarReplacesTheFourDockBarsOnce)
{
    CTestResizableBar* pBar = NewBar("甲", 0x1001);
    ASSERT_TRUE(pBar != NULL);
    // Each dock bar's id is paired with the style bits expected of it under the mask 0xFF00, for
    // example 0x2800 for 59419. Bits outside the mask are not compared.
    const struct { UINT nID; DWORD dwStyle; } sides[] = {{59419, 0x2800}, {59422, 0x8200}, {59420, 0x1400},
        {59421, 0x4100}};
    // Keeps the four pointers so that the end of the test can tell the same objects from equal
    // replacements.
    CControlBar* before[4];
    for (int i = 0; i < 4; i++)
    {
        CControlBar* p = m_pFrame->GetControlBar(sides[i].nID);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CUxDockOuterBar)));
        EXPECT_EQ(p->GetBarStyle() & 0xFF00, sides[i].dwStyle);
        char szClass[64];
        ::GetClassNameA(p->m_hWnd, szClass, sizeof(szClass));
        EXPECT_STREQ(szClass, "Tavlo-DockBar");
        before[i] = p;
    }
    char szClass[64];
    ::GetClassNameA(pBar->m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "Tavlo-ControlBar");
    // A second bar and a second enabling change nothing.
    CTestResizableBar* pSecond = NewBar("乙", 0x1002);
    ASSERT_TRUE(pSecond != NULL);
    EXPECT_TRUE(CUxControlBar::FrameEnableDocking(m_pFrame));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(m_pFrame->GetControlBar(sides[i].nID), before[i]);
    // WM_CLOSE answers 0 and the bar lives on.
    EXPECT_EQ(pBar->SendMessage(WM_CLOSE), 0);
    EXPECT_TRUE(::IsWindow(pBar->m_hWnd));
}

TEST_F(BarsTest, BarInADialogWorksInChildMode)
{
    CWnd host;
    // The host is a popup without a parent and not a frame window, so the bar has no dock bars to
    // attach to.
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), NULL, 0));
    CTestResizableBar bar;
    ASSERT_TRUE(bar.Create("子", &host, 0x1009, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER));
    EXPECT_TRUE(bar.IsChildMode());
    // The CBRS bits must agree in the bar's own m_dwStyle and in the window style.
    EXPECT_EQ(bar.m_dwStyle, (bar.GetStyle() & CBRS_ALL));
    // The frame of the fixture must be left alone by a child-mode bar. Either outcome passes: no
    // bar with this id, or one that is not a CUxDockOuterBar.
    EXPECT_EQ(m_pFrame->GetControlBar(59419) != NULL && m_pFrame->GetControlBar(59419)->IsKindOf(RUNTIME_CLASS(
        CUxDockOuterBar)), false);
    bar.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(BarsTest, CaptionComesFromTheCommandText)
{
    CUxCommandManager* pManager = UxCommandManager();
    // Commands are stored per profile, so the item goes into the profile of the frame that will
    // own the bars, and before any bar asks for its text.
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_pFrame->m_hWnd);
    CUxCommandItem item(0x1201);
    // The expected caption shows both edits made to a menu text: the ampersand goes, and so does
    // everything from the line break on.
    item.m_strMenuText = "资讯(&I)\n第二行";
    ASSERT_TRUE(pManager->SetupCommand(lpszProfile, item, true));
    const struct { UINT nID; const char* pszExpected; } cases[] = {{0x1201, "资讯(I)"}, {0, ""}, {(UINT)-1, ""}};
    for (const auto& c : cases)
    {
        CTestResizableBar* pBar = Own(new CTestResizableBar);
        // With NULL for the title the caption has to come from the command with the bar's id. The
        // ids 0 and -1 must give an empty caption.
        ASSERT_TRUE(pBar->CreateIn(m_pFrame, NULL, c.nID));
        CString str;
        pBar->GetWindowText(str);
        EXPECT_STREQ(str, c.pszExpected) << c.nID;
    }
}

TEST_F(BarsTest, RowSharingTable)
{
    CTestResizableBar* a = NewBar("A", 0x1101);
    CTestResizableBar* b = NewBar("B", 0x1102);
    ASSERT_TRUE(a != NULL && b != NULL);
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    MakeRow(pTop, {a, b});
    // One pass places the windows, which measures their non-client areas.
    pTop->m_rectLayout.SetRect(0, 0, 500, 40);
    a->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    // Read only after the pass above, because the minimum widths depend on the measured non-client
    // areas.
    const int nMinA = a->GetMinWidth(), nMinB = b->GetMinWidth();
    // Columns are the starting widths, the length available and the widths wanted. In the first
    // case 505 - 500 leaves 5 pixels, dealt out one at a time: three to a and two to b. In the
    // second the row is 5 too long and b cannot shrink, so a drops from 200 to 195.
    struct Case { int a, b, avail, wantA, wantB; } cases[] = {
        {200, 300, 505, 203, 302},                            // grows: first, second, first, second, first
        {200, nMinB, 200 + nMinB - 5, 195, nMinB},            // second at its minimum: all from the first
        {nMinA, nMinB, nMinA + nMinB + 4, nMinA, nMinB + 4},  // all at minimum: the last takes it
    };
    const int nMin = nMinA;
    for (const Case& c : cases)
    {
        // Every pass overwrites the docked widths, so each case has to set both again.
        a->m_sizeDockedH.cx = c.a;
        b->m_sizeDockedH.cx = c.b;
        pTop->m_rectLayout.SetRect(0, 0, c.avail, 40);
        a->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        EXPECT_EQ(a->m_sizeDockedH.cx, c.wantA) << c.avail;
        EXPECT_EQ(b->m_sizeDockedH.cx, c.wantB) << c.avail;
        // The second bar only reports what the first left it.
        EXPECT_EQ(b->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx, c.wantB);
    }
    // Minimums that no longer fit: the row breaks at the bar that overflows.
    a->m_sizeDockedH.cx = 100;
    b->m_sizeDockedH.cx = 100;
    // One and a half minimums hold one bar but not two. If both minimums were 40, the bars would
    // need 80 of the 60 available.
    pTop->m_rectLayout.SetRect(0, 0, nMin + nMin / 2, 40);
    a->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    // NULL entries delimit the rows, so the broken row reads NULL, a, NULL, b, NULL: five entries,
    // with the new break at index 2.
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5);
    EXPECT_EQ(pTop->m_arrBars[2], nullptr);
    // A single bar takes the whole length.
    pTop->m_rectLayout.SetRect(0, 0, 640, 40);
    // The break above has moved b to a row of its own, which leaves a alone in the first one.
    a->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(a->m_sizeDockedH.cx, 640);
}

TEST_F(BarsTest, FloatingLengthAndHiddenLength)
{
    CTestResizableBar* pFree = NewBar("浮", 0x1301);
    ASSERT_TRUE(pFree != NULL);
    // LM_LENGTHY marks the length as a height, so 150 has to arrive in cy.
    pFree->CalcDynamicLayout(150, LM_LENGTHY);
    EXPECT_EQ(pFree->m_sizeFloated.cy, 150);

    CTestResizableBar* a = NewBar("A", 0x1302);
    CTestResizableBar* b = NewBar("B", 0x1303);
    CTestResizableBar* c = NewBar("C", 0x1304);
    ASSERT_TRUE(a != NULL && b != NULL && c != NULL);
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    MakeRow(pTop, {a, b, c});
    a->m_sizeDockedH.cx = 300;
    b->m_sizeDockedH.cx = 120;
    c->m_sizeDockedH.cx = a->GetMinWidth() + 10;
    // The available length is exactly the sum of the three widths, so the pass has nothing to
    // share out and b keeps its 120.
    pTop->m_rectLayout.SetRect(0, 0, 300 + 120 + c->m_sizeDockedH.cx, 40);
    a->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    ASSERT_EQ(b->m_sizeDockedH.cx, 120);
    // Shown and hidden without a new frame layout, which would share the
    // row out afresh.
    b->ShowWindow(SW_HIDE);
    EXPECT_EQ(b->m_nHiddenLength, 120);
    b->ShowWindow(SW_SHOWNA);
    EXPECT_EQ(b->m_nHiddenLength, 0);
    // Showing b takes its 120 back from a and c. No layout ran while it was hidden, so they never
    // received that length and their sum ends 120 below its start. With a minimum of 40 for a, the
    // sum goes from 350 to 230.
    EXPECT_EQ(a->m_sizeDockedH.cx + c->m_sizeDockedH.cx, 300 + a->GetMinWidth() + 10 - 120);
    // c starts only 10 above a's minimum, so an even split of the 120 could push it too low. The
    // bar with room to spare has to give the rest.
    EXPECT_GE(c->m_sizeDockedH.cx, c->GetMinWidth());
}

TEST_F(BarsTest, ExpandThenContractKeepsTheRowFilled)
{
    CTestResizableBar* a = NewBar("A", 0x1b01);
    CTestResizableBar* b = NewBar("B", 0x1b02);
    CTestResizableBar* c = NewBar("C", 0x1b03);
    ASSERT_TRUE(a != NULL && b != NULL && c != NULL);
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    MakeRow(pTop, {a, b, c});
    // Here the frame's own layout shares out the row, so the widths must add up to the client
    // width of the dock bar.
    m_pFrame->RecalcLayout();
    CRect rcDock;
    pTop->GetClientRect(&rcDock);
    auto total = [&] { return a->m_sizeDockedH.cx + b->m_sizeDockedH.cx + c->m_sizeDockedH.cx; };
    const int nRow = total();
    EXPECT_EQ(nRow, rcDock.Width());
    // b takes whatever the others can spare, which puts them at their minimums without changing
    // the sum.
    b->ExpandInRow();
    EXPECT_TRUE(b->AreOthersMinimizedInRow());
    EXPECT_EQ(a->m_sizeDockedH.cx, a->GetMinWidth());
    EXPECT_EQ(total(), nRow);
    // The reverse: b falls to its minimum and the length it gives up goes to its neighbours, so
    // they are no longer all at theirs.
    b->ContractInRow();
    EXPECT_TRUE(b->IsMinimizedInRow());
    EXPECT_FALSE(b->AreOthersMinimizedInRow());
    EXPECT_EQ(total(), nRow);
}
