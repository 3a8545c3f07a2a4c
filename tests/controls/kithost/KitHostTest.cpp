// The kit together in one host window, and an XP popup menu opened for
// real through the window's menu messages. Saves controls-kit.png and
// controls-menu.png in the test's folder.
#include "controls/ControlsTest.h"
#include "controls/MenuXP.h"
#include "controls/KqSplitterWnd.h"
#include "controls/PimDrawTabCtrl.h"
#include "controls/ColorListCtrl.h"
#include "controls/TextProgressCtrl.h"
#include "controls/ToolBarXP.h"
#include "controls/FlatMenuButton.h"
#include "controls/HlsColor.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"

// Builds one popup window with a flat button, a two-pane splitter, a tab strip, two lists and a
// progress bar, saves its picture, and then opens a popup menu over it. The host window hands the
// menu messages to CMenuXP and counts the items measured and drawn. TrackPopupMenu does not return
// while the menu is open, so a timer set beforehand takes the screen picture from inside the
// menu's own message loop and then ends the menu. Its result comes back through namespace
// variables, which the test reads only after the menu has closed.
CONTROLS_TEST_APP()

namespace {

class CNoteView : public CView
{
    // CreateView receives only RUNTIME_CLASS(CNoteView), so the view must be creatable from its
    // run-time class; this pairs with IMPLEMENT_DYNCREATE below.
    DECLARE_DYNCREATE(CNoteView)
public:
    virtual void OnDraw(CDC* pDC)
    {
        CRect rc;
        GetClientRect(rc);
        pDC->FillSolidRect(rc, RGB(0, 0, 0));
        pDC->SetTextColor(RGB(255, 255, 0));
        pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText("拆分窗格", rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

class CSheetTabs : public CPimDrawTabCtrl
{
public:
    // The colours are members because the overrides hand out pointers to them, which must stay
    // valid while the control paints.
    COLORREF m_crBack = RGB(0, 0, 0), m_crTab = RGB(40, 40, 40), m_crSel = RGB(0, 0, 128);
    COLORREF m_crText = RGB(192, 192, 192), m_crSelText = RGB(255, 255, 0);
    COLORREF* GetTabTextColor() override { return &m_crText; }
    COLORREF* GetTabBkColor() override { return &m_crTab; }
    COLORREF* GetCtrlBkColor() override { return &m_crBack; }
    COLORREF* GetSelTextColor() override { return &m_crSelText; }
    COLORREF* GetSelBkColor() override { return &m_crSel; }
    void CreateBorderPen(CPen* pPen) override { pPen->CreatePen(PS_SOLID, 1, RGB(255, 0, 0)); }
};

// A window that routes its menus to the XP look.
class CKitHost : public CWnd
{
public:
    // An item may be drawn more than once, so these counts are only good for lower bounds.
    int nMeasured = 0;
    int nDrawn = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_INITMENUPOPUP:
        {
            // The default handling runs first, so PrepareMenu works on the popup as that handling
            // leaves it.
            LRESULT l = CWnd::WindowProc(message, wParam, lParam);
            CMenuXP::PrepareMenu(this, (HMENU)wParam, CMenuXP::IsXPLookEnabled(this), false);
            return l;
        }
        case WM_MEASUREITEM:
            // Owner-drawn controls send this message too; only menu items belong to CMenuXP, the
            // rest go on to CWnd.
            if (((MEASUREITEMSTRUCT*)lParam)->CtlType == ODT_MENU)
            {
                CMenuXP::MeasureItem((MEASUREITEMSTRUCT*)lParam);
                ++nMeasured;
                return TRUE;
            }
            break;
        case WM_DRAWITEM:
            // DrawItem returns false for anything but a menu item, so the owner-drawn button in
            // this window falls through to CWnd.
            if (CMenuXP::DrawItem((DRAWITEMSTRUCT*)lParam, m_hWnd))
            {
                ++nDrawn;
                return TRUE;
            }
            break;
        case WM_MENUCHAR:
            // The system cannot search owner-drawn items for a mnemonic, so the character in the
            // low word and the menu flags in the high word are looked up here. Other menus keep
            // the default search.
            if (CMenuXP::IsOwnerDrawMenu((HMENU)lParam))
                return CMenuXP::FindMenuChar((HMENU)lParam, LOWORD(wParam), HIWORD(wParam));
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void SaveWindow(HWND hWnd, const char* pszName)
{
    testsupport::SaveWindowPicture(hWnd, testsupport::ModuleFolder() + pszName);
}

HWND g_hMenuOwner = NULL;
// A timer procedure gets no user pointer, so the area to capture goes in and the outcome comes out
// through these variables.
bool g_bMenuSaved = false;
RECT g_rcMenuShot = {0, 0, 0, 0};

// Called from the menu's message loop. Killing the timer first makes it fire once, and EndMenu is
// what lets TrackPopupMenu return to the test.
void CALLBACK CaptureMenu(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(NULL, nTimer);
    // The popup is a window of its own, so it is read from the screen and not from the host's DC.
    HDC hScreen = ::GetDC(NULL);
    g_bMenuSaved = testsupport::SaveDCAreaAsPng(hScreen, g_rcMenuShot, testsupport::ModuleFolder() + "controls-menu.png");
    ::ReleaseDC(NULL, hScreen);
    ::EndMenu();
}

} // namespace

TEST(KitHost, ControlsTogetherAndARealXPPopup)
{
    CKitHost host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_BTNFACE + 1)), "控件",
                              WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, CRect(20, 20, 660, 420), NULL, 0));
    // Must come before the menu opens: WM_INITMENUPOPUP asks for this setting to decide whether to
    // prepare the popup.
    CMenuXP::EnableXPLook(&host, true);

    CFlatMenuButton close(0);
    ASSERT_TRUE(close.Create("X", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(600, 4, 630, 26), &host, 512));

    CKqSplitterWnd split;
    ASSERT_TRUE(split.CreateStatic(&host, 1, 2));
    COLORREF crPanel = RGB(0, 160, 0);
    split.SetSplitterStyle(KQSPLIT_PAGE_FRAME, &crPanel);
    ASSERT_TRUE(split.CreateView(0, 0, RUNTIME_CLASS(CNoteView), CSize(200, 100), NULL));
    ASSERT_TRUE(split.CreateView(0, 1, RUNTIME_CLASS(CNoteView), CSize(100, 100), NULL));
    split.MoveWindow(0, 30, 640, 120);
    // The first column asks for 400 of the 640 pixels and may shrink to 10; the numbers take
    // effect only with RecalcLayout.
    split.SetColumnInfo(0, 400, 10);
    split.RecalcLayout();

    CSheetTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 150, 640, 172), &host, 2));
    const char* const apszTabs[] = {"上证A股", "深证A股", "创业板", "基金"};
    for (int i = 0; i < 4; ++i)
        tabs.InsertItem(i, apszTabs[i]);
    tabs.SetItemState(1, TCIS_BUTTONPRESSED, TCIS_BUTTONPRESSED);

    CColorListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 176, 400, 340), &host, 3));
    list.InsertColumn(0, "代码", LVCFMT_LEFT, 90);
    list.InsertColumn(1, "名称", LVCFMT_LEFT, 120);
    list.InsertColumn(2, "价格", LVCFMT_RIGHT, 90);
    const char* const apszNames[] = {"模拟股份001", "模拟股份002", "模拟股份003"};
    for (int i = 0; i < 3; ++i)
    {
        char szCode[16];
        wsprintfA(szCode, "60000%d", i + 1);
        list.InsertItem(i, szCode);
        list.SetItemText(i, 1, apszNames[i]);
        // The values are 10.5, 11.5 and 12.5; only the middle row, i == 1, is green, the others
        // are red.
        list.SetItemTextNumber(i, 2, 10.5f + i, 2, i == 1 ? RGB(0, 160, 0) : RGB(220, 0, 0), (COLORREF)-1);
    }
    CColorListCtrl empty;
    ASSERT_TRUE(empty.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(404, 176, 640, 340), &host, 4));
    empty.InsertColumn(0, "空列表", LVCFMT_LEFT, 200);

    CTextProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 350, 630, 372), &host, 5));
    progress.SetPos(37);

    SaveWindow(host.m_hWnd, "controls-kit.png");
    EXPECT_TRUE(testsupport::PathExists(testsupport::ModuleFolder() + "controls-kit.png"));

    // A popup opened for real: WM_INITMENUPOPUP makes it owner-drawn, the
    // system measures and draws its items through the kit.
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 100, "打开页面(&O)\tCtrl+O");
    ::AppendMenuA(hMenu, MF_STRING | MF_CHECKED, 101, "显示工具栏(&T)");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hMenu, MF_STRING | MF_GRAYED | MF_DISABLED, 102, "页面另存为(&A)");
    ::AppendMenuA(hMenu, MF_STRING, 103, "退出(&X)");
    ::SetRect(&g_rcMenuShot, 100, 100, 360, 260);
    g_hMenuOwner = host.m_hWnd;
    ::SetTimer(NULL, 0, 400, CaptureMenu);
    ::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, host.m_hWnd, NULL);
    EXPECT_TRUE(CMenuXP::IsOwnerDrawMenu(hMenu));
    // Five entries were appended, the separator included, so each must have been measured and
    // drawn at least once by now.
    EXPECT_GE(host.nMeasured, 5);
    EXPECT_GE(host.nDrawn, 5);
    EXPECT_TRUE(g_bMenuSaved);
    ::DestroyMenu(hMenu);
    // The child windows go with the host, while their C++ objects are still in scope for the last
    // messages.
    host.DestroyWindow();
}
