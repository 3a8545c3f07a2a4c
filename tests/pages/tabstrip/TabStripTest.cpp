// The page tab strip: clicks and right clicks as notifications to the
// parent, item rules, the stored tab list, the market buttons, the tab-list
// and push-button actions, the raised look of the current tab, and the
// themed popup menu's test hook.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "pages/PimCoolTab.h"
#include "pages/CoolTabButton.h"
#include "pages/ThemedPopupMenu.h"
#include "support/ArchiveRoundTrip.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace {

struct Note
{
    UINT nMessage;
    WPARAM wParam;
    int nCode;
};

// The parent window: records both notifications.
class NoteParent : public CWnd
{
public:
    std::vector<Note> m_notes;
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message == g_nMsgTabActiveChange || message == g_nMsgTabRButtonUp) && lParam != 0)
        {
            m_notes.push_back({message, wParam, ((CoolTabNotify*)lParam)->nCode});
            return 0;
        }
        if (message == WM_COMMAND)
            m_commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The menus the hook saw, with their items, and the choice it gives.
struct SeenMenu
{
    std::vector<std::string> items;
    std::vector<UINT> ids;
    std::vector<bool> checks;
    DWORD dwFlags;
};
std::vector<SeenMenu> s_menus;
UINT s_nChoice = 0;

UINT RecordMenu(CWnd*, HMENU hMenu, int, int, DWORD dwFlags)
{
    SeenMenu seen;
    seen.dwFlags = dwFlags;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char sz[256] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        seen.items.push_back(sz);
        seen.ids.push_back(::GetMenuItemID(hMenu, i));
        seen.checks.push_back((::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_CHECKED) != 0);
    }
    s_menus.push_back(seen);
    return s_nChoice;
}

// The market menus the buttons asked for.
struct StockMenuCall
{
    int nMode;
    std::vector<DWORD> types, second;
    std::string text;
};
std::vector<StockMenuCall> s_stockMenus;

BOOL RecordStockMenu(int nMode, int, int, CKqChildFrame*, const CDWordArray* pTypes, const CDWordArray* pSecond,
                     LPCSTR lpszText)
{
    StockMenuCall call;
    call.nMode = nMode;
    for (INT_PTR i = 0; pTypes != NULL && i < pTypes->GetSize(); ++i)
        call.types.push_back(pTypes->GetAt(i));
    for (INT_PTR i = 0; pSecond != NULL && i < pSecond->GetSize(); ++i)
        call.second.push_back(pSecond->GetAt(i));
    call.text = lpszText != NULL ? lpszText : "";
    s_stockMenus.push_back(call);
    return TRUE;
}

std::vector<std::string> s_runs;
BOOL RecordRun(LPCSTR lpszTarget)
{
    s_runs.push_back(lpszTarget);
    return TRUE;
}

class TabStrip : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        s_menus.clear();
        s_stockMenus.clear();
        s_runs.clear();
        s_nChoice = 0;
        SetThemedMenuHook(RecordMenu);
        SetCoolTabStockMenu(RecordStockMenu);
        SetCoolTabActionHooks(NULL, RecordRun);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "strip parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 800, 60), NULL, 0));
    }
    void TearDown() override
    {
        delete m_pStrip;
        m_pStrip = NULL;
        if (m_parent.m_hWnd != NULL)
            m_parent.DestroyWindow();
        SetThemedMenuHook(NULL);
        SetCoolTabStockMenu(NULL);
        SetCoolTabActionHooks(NULL, NULL);
    }
    // A strip across the parent with the tabs; painted so that the
    // entries have their rectangles.
    void MakeStrip(DWORD dwStyle, std::vector<DWORD> tabFlags)
    {
        m_pStrip = CPimCoolTab::CreateTabBar(&m_parent, dwStyle);
        ASSERT_NE(nullptr, m_pStrip);
        m_pStrip->MoveWindow(0, 0, 800, 30);
        for (size_t i = 0; i < tabFlags.size(); ++i)
        {
            CString str;
            str.Format("页面%d", (int)i + 1);
            m_pStrip->InsertItem(tabFlags[i], (int)i, str, (int)i, NULL, 0);
        }
        Repaint();
    }
    void Repaint()
    {
        m_pStrip->Invalidate(FALSE);
        m_pStrip->UpdateWindow();
    }
    CPoint Centre(const CoolTabItem* p) const
    {
        return CPoint((p->m_rect.left + p->m_rect.right) / 2, (p->m_rect.top + p->m_rect.bottom) / 2);
    }
    void Click(UINT nMessage, CPoint pt) { m_pStrip->SendMessage(nMessage, 0, MAKELPARAM(pt.x, pt.y)); }

    NoteParent m_parent;
    CPimCoolTab* m_pStrip = NULL;
};

TEST_F(TabStrip, ClickingTheCurrentTabNotifiesOnlyWithTheRenotifyFlag)
{
    MakeStrip(0, {9, 9, 9 | COOLTAB_ITEM_RENOTIFY});
    ASSERT_GT(m_pStrip->GetTabItem(1)->m_rect.right, 0);
    Click(WM_LBUTTONDOWN, Centre(m_pStrip->GetTabItem(1)));
    ASSERT_EQ(1u, m_parent.m_notes.size());
    EXPECT_EQ(g_nMsgTabActiveChange, m_parent.m_notes[0].nMessage);
    EXPECT_EQ(1u, m_parent.m_notes[0].wParam);
    EXPECT_EQ(-1, m_parent.m_notes[0].nCode);
    EXPECT_EQ(1, m_pStrip->GetCurSel());
    // Again on the same (plain) tab: nothing.
    Repaint();
    Click(WM_LBUTTONDOWN, Centre(m_pStrip->GetTabItem(1)));
    EXPECT_EQ(1u, m_parent.m_notes.size());
    // The tab with 0x2000 notifies every time.
    Click(WM_LBUTTONDOWN, Centre(m_pStrip->GetTabItem(2)));
    Repaint();
    Click(WM_LBUTTONDOWN, Centre(m_pStrip->GetTabItem(2)));
    ASSERT_EQ(3u, m_parent.m_notes.size());
    EXPECT_EQ(2u, m_parent.m_notes[2].wParam);
    EXPECT_EQ(-1, m_parent.m_notes[2].nCode);
    // A double click notifies -2.
    Click(WM_LBUTTONDBLCLK, Centre(m_pStrip->GetTabItem(0)));
    ASSERT_EQ(4u, m_parent.m_notes.size());
    EXPECT_EQ(0u, m_parent.m_notes[3].wParam);
    EXPECT_EQ(-2, m_parent.m_notes[3].nCode);
}

TEST_F(TabStrip, RightClicksReportThePreviousIndexOrMinusSeven)
{
    MakeStrip(0, {9, 9, 9});
    m_pStrip->SetCurSel(0, FALSE);
    Repaint();
    Click(WM_RBUTTONDOWN, Centre(m_pStrip->GetTabItem(2)));
    ASSERT_EQ(1u, m_parent.m_notes.size());
    EXPECT_EQ(g_nMsgTabRButtonUp, m_parent.m_notes[0].nMessage);
    EXPECT_EQ(2u, m_parent.m_notes[0].wParam);
    EXPECT_EQ(0, m_parent.m_notes[0].nCode);
    EXPECT_EQ(2, m_pStrip->GetCurSel());
    Click(WM_RBUTTONDOWN, CPoint(700, 15));
    ASSERT_EQ(2u, m_parent.m_notes.size());
    EXPECT_EQ((WPARAM)(INT_PTR)-7, m_parent.m_notes[1].wParam);
    EXPECT_EQ(-7, m_parent.m_notes[1].nCode);
}

TEST_F(TabStrip, ItemRules)
{
    MakeStrip(0, {9, 9});
    // An empty text becomes "未知"; the id travels in iImage.
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>("");
    item.iImage = 77;
    ASSERT_TRUE(m_pStrip->SetItem(1, &item));
    EXPECT_STREQ("未知", m_pStrip->GetTabItem(1)->m_strText);
    char sz[3] = "";
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    item.iImage = 0;
    EXPECT_EQ(1, m_pStrip->FindItemById(77, &item));
    EXPECT_EQ(77, item.iImage);
    EXPECT_EQ('\0', sz[2]);
    EXPECT_EQ(-1, m_pStrip->FindItemById(78, NULL));
    EXPECT_EQ(0, m_pStrip->FindItemByText("页面1"));
    EXPECT_FALSE(m_pStrip->SetItem(5, &item));
    EXPECT_EQ(nullptr, m_pStrip->GetTabItem(-1));
    // SetCurSel of the current tab without force: -1.
    EXPECT_EQ(1, m_pStrip->SetCurSel(1, FALSE));
    EXPECT_EQ(-1, m_pStrip->SetCurSel(1, FALSE));
    EXPECT_EQ(1, m_pStrip->SetCurSel(1, TRUE));
    // Default buttons twice: no duplicates; a fixed button of the same id
    // and text is refused.
    m_pStrip->AddDefaultTabs(0x1 | 0x10 | 0x2000 | 0x4000 | 0x100000, NULL);
    const INT_PTR nFixed = m_pStrip->GetFixedItems().GetSize(), nRight = m_pStrip->GetRightItems().GetSize();
    EXPECT_EQ(2, nFixed);
    EXPECT_EQ(2, nRight);
    m_pStrip->AddDefaultTabs(0x1 | 0x10 | 0x2000 | 0x4000, NULL);
    EXPECT_EQ(nFixed, m_pStrip->GetFixedItems().GetSize());
    EXPECT_EQ(nRight, m_pStrip->GetRightItems().GetSize());
    EXPECT_EQ(0, m_pStrip->InsertItem(COOLTAB_INSERT_FIXED, 0, "外汇", 0x10, NULL, 0));
    EXPECT_EQ(nFixed, m_pStrip->GetFixedItems().GetSize());
    EXPECT_EQ((DWORD)COOLTAB_ITEM_SECOND_LIST, ((CoolTabItem*)m_pStrip->GetFixedItems()[0])->m_dwFlags);
    // DeleteAllItems keeps the buttons and clears the selection.
    EXPECT_EQ(1, m_pStrip->DeleteAllItems());
    EXPECT_EQ(0, m_pStrip->GetItemCount());
    EXPECT_EQ(-1, m_pStrip->GetCurSel());
    EXPECT_EQ(nFixed, m_pStrip->GetFixedItems().GetSize());
}

TEST_F(TabStrip, StoredTabList)
{
    MakeStrip(0, {9});
    std::vector<BYTE> bytes;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_pStrip->Serialize(ar);
    }
    EXPECT_EQ(1, (int)file.GetLength());
    // Three tabs, the second current: the other two, each with byte 0.
    m_pStrip->InsertItem(9, 1, "甲", 1, NULL, 0);
    m_pStrip->InsertItem(9, 2, "乙", 2, NULL, 0);
    m_pStrip->SetCurSel(1, TRUE);
    testsupport::ArchiveRoundTrip(
        [&](CArchive& ar) { m_pStrip->Serialize(ar); },
        [&](CArchive& ar) {
            BYTE bAny = 0, b = 0;
            LONG n = 0;
            CString str;
            ar >> bAny >> n;
            EXPECT_EQ(1, bAny);
            ASSERT_EQ(2, n);
            ar >> str >> b;
            EXPECT_STREQ("页面1", str);
            EXPECT_EQ(0, b);
            ar >> str >> b;
            EXPECT_STREQ("乙", str);
            EXPECT_EQ(0, b);
        });
    // Reading back keeps nothing and leaves the tabs as they are.
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { m_pStrip->Serialize(ar); },
                                  [&](CArchive& ar) { m_pStrip->Serialize(ar); });
    EXPECT_EQ(3, m_pStrip->GetItemCount());
}

TEST_F(TabStrip, MarketButtonsOpenTheMenusOfTheirClass)
{
    MarketTable* pForex = new MarketTable;
    pForex->m_wMarketType = 0x8100;
    ASSERT_GE(AddMarketTable(pForex), 0);
    MarketTable* pFutures = new MarketTable;
    pFutures->m_wMarketType = 0x5100;
    ASSERT_GE(AddMarketTable(pFutures), 0);
    MakeStrip(0, {9});
    m_pStrip->AddDefaultTabs(0x1 | 0x8 | 0x10 | 0x20 | 0x100000, NULL);
    Repaint();
    const CPtrArray& fixed = m_pStrip->GetFixedItems();
    ASSERT_EQ(4, fixed.GetSize());
    EXPECT_STREQ("外汇", ((CoolTabItem*)fixed[2])->m_strText);
    for (int i = 0; i < 4; ++i)
        Click(WM_LBUTTONDOWN, Centre((CoolTabItem*)fixed[i]));
    ASSERT_EQ(4u, s_stockMenus.size());
    EXPECT_EQ((std::vector<DWORD>{0x1100, 0x1200, 0x1140}), s_stockMenus[0].types);
    EXPECT_EQ((std::vector<DWORD>{0x40, 0x1100, 0x1200}), s_stockMenus[0].second);
    EXPECT_EQ((std::vector<DWORD>{0x5100}), s_stockMenus[1].types);
    EXPECT_EQ((std::vector<DWORD>{0x8100}), s_stockMenus[2].types);
    EXPECT_EQ(512, s_stockMenus[3].nMode);
    EXPECT_EQ("板块", s_stockMenus[3].text);
    // Each click then notifies -3 with the item; a right click -5.
    ASSERT_EQ(4u, m_parent.m_notes.size());
    EXPECT_EQ((WPARAM)fixed[2], m_parent.m_notes[2].wParam);
    EXPECT_EQ(-3, m_parent.m_notes[2].nCode);
    Click(WM_RBUTTONDOWN, Centre((CoolTabItem*)fixed[2]));
    ASSERT_EQ(5u, m_parent.m_notes.size());
    EXPECT_EQ(-5, m_parent.m_notes[4].nCode);
    RemoveMarketTable(0x8100);
    RemoveMarketTable(0x5100);
    // Without a table of the class no menu opens, the notification still goes.
    s_stockMenus.clear();
    Click(WM_LBUTTONDOWN, Centre((CoolTabItem*)fixed[2]));
    EXPECT_TRUE(s_stockMenus.empty());
    EXPECT_EQ(6u, m_parent.m_notes.size());
}

TEST_F(TabStrip, TabListButtonChoosesATab)
{
    MakeStrip(COOLTAB_BTN_TABLIST, {9, 9, 9});
    m_pStrip->SetCurSel(0, FALSE);
    s_nChoice = 3;
    m_pStrip->SendMessage(WM_COMMAND, 1202, 0);
    ASSERT_EQ(1u, s_menus.size());
    EXPECT_EQ((std::vector<std::string>{"页面1", "页面2", "页面3"}), s_menus[0].items);
    EXPECT_EQ((std::vector<UINT>{1, 2, 3}), s_menus[0].ids);
    EXPECT_EQ((DWORD)THEMED_MENU_RETURN_ABOVE, s_menus[0].dwFlags);
    EXPECT_EQ(2, m_pStrip->GetCurSel());
    ASSERT_EQ(1u, m_parent.m_notes.size());
    EXPECT_EQ(2u, m_parent.m_notes[0].wParam);
    EXPECT_EQ(-1, m_parent.m_notes[0].nCode);
    // The tab popup numbers its items and checks the current one.
    s_nChoice = 0;
    EXPECT_EQ(0, m_pStrip->PopupTabMenu(-1, -1));
    ASSERT_EQ(2u, s_menus.size());
    EXPECT_EQ("3、页面3", s_menus[1].items[2]);
    EXPECT_EQ((std::vector<bool>{false, false, true}), s_menus[1].checks);
    // Button 1203 reports the current index with -8.
    m_pStrip->SendMessage(WM_COMMAND, 1203, 0);
    EXPECT_EQ(-8, m_parent.m_notes.back().nCode);
    EXPECT_EQ(2u, m_parent.m_notes.back().wParam);
}

TEST_F(TabStrip, MobileButtonRunsOnlyItsProfileEntry)
{
    MakeStrip(COOLTAB_BTN_MOBILE, {9});
    CoolTabButton* pButton = m_pStrip->GetButton(1206);
    ASSERT_NE(nullptr, pButton);
    EXPECT_TRUE(pButton->IsWindowVisible());
    // No entry in TAB添加按钮: nothing starts.
    EXPECT_EQ(-1, pButton->m_nActionKind);
    m_pStrip->SendMessage(WM_COMMAND, 1206, 0);
    EXPECT_TRUE(s_runs.empty());
    // An entry of kind 5 runs its target as a program file.
    pButton->m_strTarget = "C:\\tools\\mobile.exe";
    pButton->m_nActionKind = 5;
    m_pStrip->SendMessage(WM_COMMAND, 1206, 0);
    EXPECT_EQ((std::vector<std::string>{"C:\\tools\\mobile.exe"}), s_runs);
    // Without a stand-in only an existing program file runs, never a shell.
    EXPECT_FALSE(RunProgramFile(""));
    EXPECT_FALSE(RunProgramFile("cmd /c echo hi > x.txt & calc"));
    EXPECT_FALSE(RunProgramFile("C:\\no\\such\\program.exe"));
    EXPECT_FALSE(RunProgramFile(GetSysPath(SYSPATH_SETTING)));
}

TEST_F(TabStrip, CurrentTabIsDrawnRaised)
{
    MakeStrip(0, {9, 9, 9});
    m_pStrip->SetCurSel(1, FALSE);
    Repaint();
    const CoolTabItem* p = m_pStrip->GetTabItem(1);
    CClientDC dc(m_pStrip);
    // The raised fill, away from the text.
    EXPECT_EQ(RGB(0xD4, 0xD0, 0xC8), dc.GetPixel(p->m_rect.left + 1, p->m_rect.top + 1));
    const CoolTabItem* pFlat = m_pStrip->GetTabItem(0);
    EXPECT_NE(RGB(0xD4, 0xD0, 0xC8), dc.GetPixel(pFlat->m_rect.left + 1, pFlat->m_rect.top + 1));
}

// A flat tab's caption stands out from its strip (light on the dark strip,
// black on the white one): many of its pixels differ strongly in brightness
// from the strip.
TEST_F(TabStrip, FlatCaptionsAreReadableOnTheirStrip)
{
    auto luma = [](COLORREF cr) { return (GetRValue(cr) * 3 + GetGValue(cr) * 6 + GetBValue(cr)) / 10; };
    struct Case
    {
        DWORD dwStyle;
        COLORREF crBack;
    } cases[] = {
        {COOLTAB_DARK, RGB(0x48, 0x48, 0x48)},
        {0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        delete m_pStrip;
        m_pStrip = NULL;
        MakeStrip(c.dwStyle, {9, 9});
        m_pStrip->SetCurSel(1, FALSE);
        Repaint();
        const CoolTabItem* pFlat = m_pStrip->GetTabItem(0);
        CClientDC dc(m_pStrip);
        int nContrast = 0, nBack = 0;
        for (int y = pFlat->m_rect.top; y < pFlat->m_rect.bottom; ++y)
            for (int x = pFlat->m_rect.left; x < pFlat->m_rect.right - 1; ++x)
            {
                const COLORREF cr = dc.GetPixel(x, y);
                nContrast += abs(luma(cr) - luma(c.crBack)) > 100 ? 1 : 0;
                nBack += cr == c.crBack ? 1 : 0;
            }
        EXPECT_GT(nContrast, 20) << c.dwStyle;
        EXPECT_GT(nBack, nContrast) << c.dwStyle;
    }
}

// Another window finds a tab as in a tab control: the count, an item's text
// and the rectangle a click on it falls into (none for a tab not drawn yet,
// scrolled off to the left or past the right edge).
TEST_F(TabStrip, TheTabControlsQueriesFindATab)
{
    MakeStrip(0, {9, 9, 9});
    EXPECT_EQ(3, (int)m_pStrip->SendMessage(TCM_GETITEMCOUNT));
    char szText[32] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    ASSERT_TRUE(m_pStrip->SendMessage(TCM_GETITEMA, 1, (LPARAM)&item));
    EXPECT_STREQ("页面2", szText);
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMA, 3, (LPARAM)&item));
    RECT rc = {};
    ASSERT_TRUE(m_pStrip->SendMessage(TCM_GETITEMRECT, 1, (LPARAM)&rc));
    EXPECT_TRUE(::EqualRect(&rc, &m_pStrip->GetTabItem(1)->m_rect));
    Click(WM_LBUTTONDOWN, CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    EXPECT_EQ(1, m_pStrip->GetCurSel()) << "the click at the rectangle's centre takes that tab";
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMRECT, 3, (LPARAM)&rc));
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMRECT, 1, 0));
    // Not drawn yet.
    m_pStrip->InsertItem(9, 3, "页面4", 3, NULL, 0);
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMRECT, 3, (LPARAM)&rc));
    // Many tabs on a narrow strip scrolled to the last: the first is off
    // to the left, the last is shown.
    for (int i = 4; i < 30; ++i)
        m_pStrip->InsertItem(9, i, "页面", i, NULL, 0);
    m_pStrip->MoveWindow(0, 0, 300, 30);
    m_pStrip->EnsureVisible(29);
    Repaint();
    ASSERT_GT(m_pStrip->GetFirstVisible(), 0);
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMRECT, 0, (LPARAM)&rc));
    ASSERT_TRUE(m_pStrip->SendMessage(TCM_GETITEMRECT, 29, (LPARAM)&rc));
    EXPECT_LT(rc.left, 300);
    // Scrolled back to the first: the last is past the right edge.
    m_pStrip->EnsureVisible(0);
    Repaint();
    EXPECT_TRUE(m_pStrip->SendMessage(TCM_GETITEMRECT, 0, (LPARAM)&rc));
    EXPECT_FALSE(m_pStrip->SendMessage(TCM_GETITEMRECT, 29, (LPARAM)&rc));
}

TEST_F(TabStrip, FixedButtonsOfAMultiRowStripKeepTheirTextsWidth)
{
    for (DWORD dwStyle : {(DWORD)COOLTAB_DEFAULT_STYLE, (DWORD)(COOLTAB_DEFAULT_STYLE | COOLTAB_MULTI_ROW)})
    {
        MakeStrip(dwStyle, {9, 9});
        m_pStrip->AddDefaultTabs(COOLTAB_KIND_TABLIST, NULL);
        m_pStrip->InsertItem(COOLTAB_INSERT_FIXED, 0, "配置^", COOLTAB_KIND_TRADE, NULL, 0);
        Repaint();
        const CPtrArray& fixed = m_pStrip->GetFixedItems();
        ASSERT_EQ(2, fixed.GetSize());
        const CoolTabItem* pTabList = (const CoolTabItem*)fixed[0];
        const CoolTabItem* pProvider = (const CoolTabItem*)fixed[1];
        EXPECT_GT(pTabList->m_rect.right - pTabList->m_rect.left, 4) << dwStyle;
        EXPECT_GT(pProvider->m_rect.right - pProvider->m_rect.left, 20) << dwStyle;
        // The tabs start after the buttons.
        EXPECT_GE(m_pStrip->GetTabItem(0)->m_rect.left, pProvider->m_rect.right) << dwStyle;
        delete m_pStrip;
        m_pStrip = NULL;
    }
}

TEST(ThemedPopupMenu, OwnerMenuAndDelivery)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(nullptr, TrackThemedPopupMenu(NULL, &menu, 0, 0, THEMED_MENU_DELIVER));
    NoteParent owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // An empty menu shows nothing.
    EXPECT_EQ(nullptr, TrackThemedPopupMenu(&owner, &menu, 0, 0, THEMED_MENU_DELIVER));
    menu.AppendMenu(MF_STRING, 40502, "新建");
    s_menus.clear();
    s_nChoice = 40502;
    SetThemedMenuHook(RecordMenu);
    EXPECT_EQ(&owner, TrackThemedPopupMenu(&owner, &menu, 0, 0, THEMED_MENU_DELIVER));
    EXPECT_EQ((std::vector<UINT>{40502}), owner.m_commands);
    UINT nResult = 9;
    EXPECT_EQ(&owner, TrackThemedPopupMenu(&owner, &menu, 0, 0, THEMED_MENU_RETURN, &nResult));
    EXPECT_EQ(40502u, nResult);
    EXPECT_EQ(1u, owner.m_commands.size());
    SetThemedMenuHook(NULL);
    owner.DestroyWindow();
    CString strPath;
    GetFilterMenuPath(strPath);
    EXPECT_STREQ(GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg", strPath);
}

TEST(TabStripDefinitions, BlockCategoryDefinition)
{
    CStringArray list;
    list.Add("沪深A股=82;100;1101;沪深A股");
    EXPECT_TRUE(CPimCoolTab::AddBlockTabDefinition(list, "自选板块"));
    ASSERT_EQ(2, list.GetSize());
    EXPECT_STREQ("自选板块=82;300;1101;自选板块", list[1]);
    EXPECT_TRUE(CPimCoolTab::AddBlockTabDefinition(list, "银行"));
    EXPECT_STREQ("银行=82;200;1101;银行", list[2]);
    // An existing definition of the name leaves the list unchanged.
    EXPECT_FALSE(CPimCoolTab::AddBlockTabDefinition(list, "沪深a股"));
    EXPECT_FALSE(CPimCoolTab::AddBlockTabDefinition(list, ""));
    EXPECT_EQ(3, list.GetSize());
}

}

TEST_F(TabStrip, APushButtonClickedByTheMouseActsOnce)
{
    MakeStrip(COOLTAB_BTN_1203 | COOLTAB_BTN_MOBILE, {9, 9});
    m_pStrip->SetCurSel(1, FALSE);
    CoolTabButton* pButton = m_pStrip->GetButton(1203);
    ASSERT_NE(nullptr, pButton);
    pButton->m_strTarget.Empty();
    // the strip's own button look: a shadow frame around the face
    pButton->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    {
        CRect rc;
        pButton->GetClientRect(&rc);
        CClientDC dc(pButton);
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), dc.GetPixel(0, rc.Height() / 2));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(2, 2));
    }
    ::SetForegroundWindow(m_parent.m_hWnd);
    m_parent.m_notes.clear();
    ASSERT_TRUE(testsupport::ClickWhenReady(pButton->m_hWnd, [&](POINT& pt) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        pt = rc.CenterPoint();
        return true;
    }, "the button 1203"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !m_parent.m_notes.empty(); }, "the strip's note"));
    // the rest of the click taken and what it posted run: a second note would have come
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    ASSERT_EQ(1u, m_parent.m_notes.size());
    EXPECT_EQ(-8, m_parent.m_notes[0].nCode);
    EXPECT_EQ(1u, m_parent.m_notes[0].wParam);
    // the mobile button runs its entry once per click
    CoolTabButton* pMobile = m_pStrip->GetButton(1206);
    ASSERT_NE(nullptr, pMobile);
    pMobile->m_strTarget = "C:\\tools\\mobile.exe";
    pMobile->m_nActionKind = 5;
    ASSERT_TRUE(testsupport::ClickWhenReady(pMobile->m_hWnd, [&](POINT& pt) {
        CRect rc;
        pMobile->GetWindowRect(&rc);
        pt = rc.CenterPoint();
        return true;
    }, "the mobile button"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !s_runs.empty(); }, "the program run"));
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // as above: a second run would have come
    EXPECT_EQ((std::vector<std::string>{"C:\\tools\\mobile.exe"}), s_runs);
}
