// Measuring and layout of toolbar buttons, the chevron and its menu.
#include "ToolbarFixture.h"
#include "uilib/docking/UxMenuControlBar.h"

UX_TEST_APP()

namespace {

// The working edge of a child-mode bar W wide: the client less the right
// border, the chevron and the look's button offset.
int WidthForEdge(int nEdge)
{
    CSize off(0, 0);
    CUxPaintManagerPtr::Instance()->GetToolbarButtonOffset(off);
    return nEdge + 5 + 13 + off.cx + 1;
}

} // namespace

TEST_F(ToolbarTest, ButtonsMeasureAsTheLookAndTheirContentAsk)
{
    CUxToolControlBar* pBar = ChildBar(600);
    ASSERT_TRUE(pBar->LoadToolBar(IDR_TOOLBAR1));
    ASSERT_EQ(pBar->GetButtonsCount(), 8);   // seven and the chevron
    struct Case
    {
        const char* what;
        int nIndex;
        bool bHorz;
        CSize expected;
    } cases[] = {
        {"separator across a horizontal bar", 1, true, CSize(6, 20)},
        {"separator along a vertical bar", 1, false, CSize(23, 6)},
        {"16 by 16 icon without text", 0, true, CSize(24, 24)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Measure(pBar, c.nIndex, c.bHorz), c.expected) << c.what;

    CUxToolControlBar::g_bLargeIcons = true;
    EXPECT_EQ(Measure(pBar, 0), CSize(40, 40)) << "large icons";
    CUxToolControlBar::g_bLargeIcons = false;

    const CSize sizePlain = Measure(pBar, 2);
    HMENU hMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DROPMENU));
    ASSERT_TRUE(pBar->SetButtonMenu(2, hMenu, true, true));
    EXPECT_EQ(Measure(pBar, 2).cx, sizePlain.cx + 11) << "drop-down on a toolbar";

    CClientDC dc(pBar);
    CUxBarButton* pChevron = pBar->GetButton(pBar->GetButtonsCount() - 1);
    EXPECT_EQ(pChevron->CalculateLayout(&dc, CSize(23, 20), true), CSize(13, 22)) << "chevron";
    EXPECT_EQ(pChevron->CalculateLayout(&dc, CSize(23, 20), false), CSize(25, 13)) << "vertical chevron";

    // The mnemonic: "&File && Co" measures as "File & Co".
    SetToolbarText(ID_TOOL_C, "&File && Co");
    CFont* pOld = dc.SelectObject(&CUxPaintManagerPtr::Instance()->GetFont(CUxPaintManager::FONT_NORMAL));
    const int tw = dc.GetTextExtent("File & Co").cx;
    dc.SelectObject(pOld);
    EXPECT_EQ(Measure(pBar, 3).cx, std::max(23, 18 + tw + 10 + 2 + 6));
    SetToolbarText(ID_TOOL_C, "");
}

TEST_F(ToolbarTest, MenuBarTitlesAndBarSizes)
{
    // A drop-down title on a menu bar gets no arrow; the bar is 2 pixels
    // higher than its titles, whose default size is 23 by 18.
    CUxToolControlBar* pHostBar = ChildBar(600);
    (void)pHostBar;
    CUxMenuControlBar* pMenuBar = new CUxMenuControlBar;
    m_bars.push_back(pMenuBar);
    ASSERT_TRUE(pMenuBar->Create(NULL, &m_host, 0xE902, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    pMenuBar->m_dwStyle |= CBRS_ALIGN_TOP;
    const UINT ids[] = {ID_TOOL_A, ID_TOOL_B};
    ASSERT_TRUE(pMenuBar->SetButtons(ids, 2));
    CSize sizeDef;
    pMenuBar->GetButtonDefaultSize(&sizeDef);
    EXPECT_EQ(sizeDef, CSize(23, 18));
    const CSize sizeTitle = Measure(pMenuBar, 0);
    ASSERT_TRUE(pMenuBar->SetButtonMenu(0, ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DROPMENU))));
    EXPECT_EQ(Measure(pMenuBar, 0), sizeTitle);

    CUxToolControlBar* pPlain = ChildBar(600);
    ASSERT_TRUE(pPlain->SetButtons(ids, 2));
    EXPECT_EQ(pMenuBar->CalcFixedLayout(FALSE, TRUE).cy, pPlain->CalcFixedLayout(FALSE, TRUE).cy + 2);

    CUxToolControlBar* pEmpty = ChildBar(600);
    EXPECT_EQ(pEmpty->CalcSize(false), CSize(23, 20)) << "no buttons";
    pPlain->SetFixedSize(137, 31);
    EXPECT_EQ(pPlain->CalcFixedLayout(FALSE, TRUE), CSize(137, 31)) << "fixed size";
    EXPECT_EQ(pPlain->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK), CSize(137, 31));
}

// Buttons of IDR_TOOLBAR1 are 24 wide, separators 6, starting at x 5:
// A 5-29, sep 29-35, B 35-59, C 59-83, sep 83-89, D 89-113, E 113-137.
TEST_F(ToolbarTest, WhatDoesNotFitGoesBehindTheChevron)
{
    struct Case
    {
        const char* what;
        int nEdge;            // the working edge
        bool bWideD;          // D gets a long text
        bool bHideA;          // A is hidden by style
        const char* visible;  // per entry A,s,B,C,s,D,E: 1 shown
        const char* hidden;   // the chevron's list: letters, '-' a separator
    } cases[] = {
        {"everything fits", 200, false, false, "1111111", ""},
        {"ending exactly at the edge stays", 137, false, false, "1111111", ""},
        {"one pixel short", 136, false, false, "1111110", "E"},
        {"the next button is tried in place of a wide one", 113, true, false, "1111101", "D"},
        {"trailing separator hidden", 88, false, false, "1111000", "DE"},
        {"leading separator hidden after a hidden first entry", 60, false, true, "0011000", "DE"},
        {"the separator after a hidden first entry shows while all fits", 200, false, true, "0111111", ""},
    };
    for (const Case& c : cases)
    {
        SetToolbarText(ID_TOOL_D, c.bWideD ? "一段很长的按钮文字" : "");
        CUxToolControlBar* pBar = ChildBar(WidthForEdge(c.nEdge));
        ASSERT_TRUE(pBar->LoadToolBar(IDR_TOOLBAR1));
        if (c.bHideA)
            pBar->SetButtonStyle(0, TBBS_HIDDEN);
        pBar->RecalcButtonPositions();
        std::string vis;
        for (int i = 0; i < 7; i++)
            vis += pBar->GetButton(i)->IsVisible() && !(pBar->GetButtonStyle(i) & TBBS_HIDDEN) ? '1' : '0';
        EXPECT_EQ(vis, c.visible) << c.what;
        std::string hidden;
        for (INT_PTR i = 0; i < pBar->GetRightButton()->m_arrHidden.GetSize(); i++)
        {
            CUxBarButton* p = pBar->GetRightButton()->m_arrHidden[i];
            hidden += p->IsSeparator() ? '-' : (char)('A' + (p->GetCmdID(false) - ID_TOOL_A));
        }
        EXPECT_EQ(hidden, c.hidden) << c.what;
        if (std::string(c.what) == "the next button is tried in place of a wide one")
        {
            EXPECT_EQ(ButtonRect(pBar, 6).left, 89) << c.what;
        }
        pBar->DestroyWindow();
    }
    SetToolbarText(ID_TOOL_D, "");
}

TEST_F(ToolbarTest, ChevronMenuSeparatesGroupsAndOffersTheBarsList)
{
    // B wide and hidden, C shown in its place, D and E hidden: B and D were
    // not neighbours, so the separator between them comes along.
    SetToolbarText(ID_TOOL_B, "一段很长的按钮文字");
    CUxToolControlBar* pBar = ChildBar(WidthForEdge(60));
    ASSERT_TRUE(pBar->LoadToolBar(IDR_TOOLBAR1));
    pBar->RecalcButtonPositions();
    CUxBarContentExpandButton* pChevron = pBar->GetRightButton();
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    pPopup->MakeRootMenu(m_host.m_hWnd);
    ASSERT_TRUE(pChevron->BuildMenu(pPopup));
    std::vector<int> ids;
    for (int i = 0; i < pPopup->GetItemCount(); i++)
        ids.push_back(pPopup->GetItem(i)->nCmdID);
    EXPECT_EQ(ids, (std::vector<int>{ID_TOOL_B, 0, ID_TOOL_D, ID_TOOL_E}));
    delete pPopup;
    SetToolbarText(ID_TOOL_B, "");

    // A docked bar with nothing hidden still offers the bars list.
    CUxToolControlBar* pDocked = DockedBar(IDR_TOOLBAR1);
    ASSERT_EQ(pDocked->GetRightButton()->m_arrHidden.GetSize(), 0);
    pPopup = new CUxPopupMenuWnd;
    pPopup->MakeRootMenu(m_hFrame);
    ASSERT_TRUE(pDocked->GetRightButton()->BuildMenu(pPopup));
    ASSERT_EQ(pPopup->GetItemCount(), 1);
    EXPECT_STREQ(pPopup->GetItemText(0), "显示/隐藏");
    delete pPopup;
}

TEST_F(ToolbarTest, CommandUiAndTips)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    // Enable(FALSE) from the command-update handler greys a style-0 button.
    m_pFrame->m_nDisabledID = ID_TOOL_B;
    ASSERT_EQ(pBar->GetButtonStyle(2), 0u);
    pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_TRUE(pBar->GetButtonStyle(2) & TBBS_DISABLED);
    EXPECT_FALSE(pBar->GetButtonStyle(0) & TBBS_DISABLED);
    EXPECT_FALSE(UxCommandManager()->GetCommand("Torquelin", ID_TOOL_B)->IsEnabled());
    EXPECT_EQ(pBar->CommandToIndex(ID_TOOL_B), 2);
    pBar->GetButton(2)->SetCmdID(ID_TOOL_C, true);
    EXPECT_EQ(pBar->CommandToIndex(ID_TOOL_B), 2) << "found by its own command";

    // A tip with the shortcut: "tip (Ctrl+O)"; the text is a heap copy.
    ASSERT_TRUE(pBar->InsertButton(-1, ID_FILE_OPEN_CMD));
    const int n = pBar->CommandToIndex(ID_FILE_OPEN_CMD);
    ASSERT_GE(n, 0);
    struct Case
    {
        bool bShortcuts;
        const char* tip;
    } cases[] = {{false, "打开"}, {true, "打开 (Ctrl+O)"}};
    for (const Case& c : cases)
    {
        CUxToolControlBar::g_bShowShortcutsInTips = c.bShortcuts;
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        EXPECT_EQ(pBar->GetButton(n)->OnToolHitTest(CPoint(0, 0), &ti), (INT_PTR)ID_FILE_OPEN_CMD);
        ASSERT_NE(ti.lpszText, LPSTR_TEXTCALLBACK);
        EXPECT_STREQ(ti.lpszText, c.tip);
        free(ti.lpszText);
    }
}
