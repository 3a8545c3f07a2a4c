// The information text pane's own menu (7003) shown by the control's right
// click (the control asks the view through its callback), the data offers
// it refuses (a paste in a chosen format, Ctrl+V) where a plain rich-text view takes
// them, and the print preview's margin guides.
#include "features/blocks/BlocksTestSupport.h"
#include "info/advanced/InfoTextCtrl.h"
#include "fw/RichEditView.h"
#include "pages/ThemedPopupMenu.h"
#include "fw/CmdUI.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "controls/KqDataTip.h"
#include "support/TestFiles.h"
#include <richedit.h>
#include <string>
#include <vector>

namespace {

// The rich-edit message that pastes the clipboard in a chosen format.
const UINT EM_PASTE_AS = WM_USER + 64;

std::string TextOf(CWnd* pWnd)
{
    std::vector<char> buffer(4096, 0);
    ::SendMessageA(pWnd->GetSafeHwnd(), WM_GETTEXT, buffer.size() - 1, (LPARAM)buffer.data());
    return buffer.data();
}

// Text put on the display's clipboard for the window.
bool PutOnClipboard(CWnd* pOwner, const char* pszText)
{
    if (!::OpenClipboard(pOwner->GetSafeHwnd()))
        return false;
    ::EmptyClipboard();
    const size_t n = strlen(pszText) + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), pszText, n);
    ::GlobalUnlock(h);
    const bool bOk = ::SetClipboardData(CF_TEXT, h) != NULL;
    ::CloseClipboard();
    return bOk;
}

// What the themed popup was asked to show, and the choice the test makes.
struct MenuItem
{
    UINT nId;
    std::string strText;
    bool bGrayed;
    bool bPopup;
};
std::vector<MenuItem> g_shown;
UINT g_nChoice = 0;

// The pane's answers to a popup that asks it for its items' state while its
// menu is up (as the themed popup does): 1 enabled, 0 disabled, -1 no answer.
std::vector<int> g_asked;

int AskEnabled(CWnd* pOwner, UINT nId)
{
    struct Probe : CCmdUI
    {
        int nEnabled = -1;
        void Enable(BOOL bOn = TRUE) override { nEnabled = bOn ? 1 : 0; }
    } probe;
    probe.m_nID = nId;
    pOwner->OnCmdMsg(nId, CN_UPDATE_COMMAND_UI, &probe, NULL);
    return probe.nEnabled;
}

UINT RecordMenu(CWnd* pOwner, HMENU hMenu, int, int, DWORD)
{
    g_asked.clear();
    for (UINT nId : {32790u, 32794u, 32795u})
        g_asked.push_back(AskEnabled(pOwner, nId));
    g_shown.clear();
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
    {
        char sz[128] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        const UINT nState = ::GetMenuState(hMenu, i, MF_BYPOSITION);
        g_shown.push_back({::GetMenuItemID(hMenu, i), sz, (nState & MF_GRAYED) != 0, ::GetSubMenu(hMenu, i) != NULL});
    }
    return g_nChoice;
}

const MenuItem* Shown(UINT nId)
{
    for (const MenuItem& item : g_shown)
        if (item.nId == nId)
            return &item;
    return NULL;
}

class TextPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    NULL, 0));
        m_pPane = new CInfoTextCtrl;
        ASSERT_TRUE(m_pPane->CreatePane(&m_host));
        m_pPane->MoveWindow(0, 0, 400, 300);
        m_pfnOld = SetThemedMenuHook(&RecordMenu);
    }
    void TearDown() override
    {
        SetThemedMenuHook(m_pfnOld);
        m_host.DestroyWindow();
    }
    // The right click as the control sees it (at the pane's middle).
    void RightClick()
    {
        CRect rc;
        m_pPane->GetWindowRect(&rc);
        m_pPane->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pPane->GetSafeHwnd(),
                             MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    }

    CWnd m_host;
    CInfoTextCtrl* m_pPane = NULL;
    ThemedMenuHook m_pfnOld = NULL;
};

} // namespace

TEST_F(TextPane, TheRightClickShowsThePanesMenuAndItsChoiceRuns)
{
    m_pPane->SetInfoText("第一行\r\n第二行");
    g_nChoice = INFOTEXT_CMD_SELECT_ALL;
    RightClick();
    const UINT ids[] = {30009, 0, 57636, 32790, 32789, 0, (UINT)-1, 10019};
    const char* texts[] = {"返回", "", "查找(&F)...", "复制(&C)", "全选(&A)", "", "翻屏", "备忘录..."};
    ASSERT_LE(8u, g_shown.size());
    for (int i = 0; i < 8; i++)
    {
        EXPECT_EQ(ids[i], g_shown[i].nId) << i;
        EXPECT_EQ(texts[i], g_shown[i].strText) << i;
    }
    EXPECT_TRUE(g_shown[6].bPopup);
    // Nothing selected: no copy; the text fits: no scrolling. The pane
    // answers so while its menu is up.
    EXPECT_TRUE(Shown(INFOTEXT_CMD_COPY)->bGrayed);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), g_asked);
    EXPECT_FALSE(Shown(INFOTEXT_CMD_SELECT_ALL)->bGrayed);
    EXPECT_FALSE(Shown(INFOTEXT_CMD_MEMO)->bGrayed) << "the memo book is always offered";
    // The choice came back to the pane: all of the text is selected.
    CHARRANGE range = {};
    m_pPane->SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    EXPECT_EQ(0, range.cpMin);
    EXPECT_EQ((LONG)m_pPane->SendMessage(WM_GETTEXTLENGTH), range.cpMax);
    // With a selection copy is offered.
    g_nChoice = 0;
    RightClick();
    EXPECT_FALSE(Shown(INFOTEXT_CMD_COPY)->bGrayed);
    EXPECT_EQ(1, g_asked[0]);
    // Outside its menu the pane leaves its commands open.
    m_pPane->SendMessage(EM_SETSEL, 0, 0);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), (std::vector<int>{AskEnabled(m_pPane, 32790), AskEnabled(m_pPane, 32794),
                                                             AskEnabled(m_pPane, 32795)}));
}

TEST_F(TextPane, FindSelectsTheNextPlaceOfTheWordAndIsGreyWithoutText)
{
    // 查找 is offered only when there is text to look in.
    m_pPane->SetInfoText("");
    EXPECT_EQ(0, AskEnabled(m_pPane, 57636));
    m_pPane->SetInfoText("公司公告\r\n本公司董事会");
    EXPECT_EQ(1, AskEnabled(m_pPane, 57636));
    ASSERT_TRUE(m_pPane->FindText("公司", FALSE, FALSE, TRUE));
    ASSERT_TRUE(m_pPane->FindText("公司", FALSE, FALSE, TRUE));
    CHARRANGE range = {};
    m_pPane->SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    EXPECT_EQ(6, range.cpMin);   // "本公司": past the first hit and the line end
    EXPECT_EQ(8, range.cpMax);
}

TEST_F(TextPane, InWhatsThisModeAClickShowsTheHelpOfTheProfilePageAndEndsTheMode)
{
    const std::string strHelp = std::string(GetSysPath(SYSPATH_SETTING)) + "HelpID.cfg";
    testsupport::WriteWholeFile(strHelp, "[个股资料]\r\n本页是个股的资料。\r\n[其他]\r\n别的\r\n");
    m_pPane->SetInfoText("第一行\r\n第二行");
    m_pPane->SendMessage(EM_SETSEL, 0, 0);
    CPublicData* pData = GetDisplaySettings();
    pData->SetOptionBits(CONTEXT_HELP_SWITCH, 0);

    // The press is swallowed (no caret moves); the release shows the help.
    const LPARAM lAt = MAKELPARAM(60, 30);   // in the second line
    m_pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lAt);
    m_pPane->SendMessage(WM_LBUTTONUP, 0, lAt);
    CHARRANGE range = {-1, -1};
    m_pPane->SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    EXPECT_EQ(0, range.cpMin);
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(pTip, (CKqDataTip*)NULL);
    EXPECT_TRUE(pTip->IsWindowVisible());
    EXPECT_EQ(CString("本页是个股的资料。"), pTip->GetText().Left(18));
    EXPECT_EQ(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    pTip->Hide();

    // Out of the mode a click selects as the control does.
    m_pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lAt);
    m_pPane->SendMessage(WM_LBUTTONUP, 0, lAt);
    m_pPane->SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    EXPECT_GT(range.cpMin, 0);
    ::DeleteFileA(strHelp.c_str());
}

TEST_F(TextPane, TheScrollItemsFollowWhereTheTextStands)
{
    std::string strText;
    for (int i = 0; i < 200; i++)
        strText += "资讯正文的一行\r\n";
    m_pPane->SetInfoText(strText.c_str());
    CMenu menuBar;
    struct Case
    {
        int nScroll;        // lines scrolled first
        bool bUpGrayed, bDownGrayed;
    } cases[] = {{0, true, false}, {20, false, false}, {400, false, true}};
    for (const Case& c : cases)
    {
        m_pPane->SendMessage(EM_LINESCROLL, 0, c.nScroll);
        CMenu bar;
        CMenu* pMenu = m_pPane->BuildContextMenu(bar);
        ASSERT_NE(nullptr, pMenu);
        for (UINT nId : {(UINT)INFOTEXT_CMD_SCROLL_UP_LINE, (UINT)INFOTEXT_CMD_SCROLL_UP_PAGE})
            EXPECT_EQ(c.bUpGrayed, (pMenu->GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0) << c.nScroll;
        for (UINT nId : {(UINT)INFOTEXT_CMD_SCROLL_DOWN_LINE, (UINT)INFOTEXT_CMD_SCROLL_DOWN_PAGE})
            EXPECT_EQ(c.bDownGrayed, (pMenu->GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0) << c.nScroll;
    }
}

TEST_F(TextPane, OfferedDataIsRefusedWhereAPlainViewTakesIt)
{
    CRichEditView* pPlain = new CRichEditView;
    ASSERT_TRUE(pPlain->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 300, NULL));
    m_pPane->SetInfoText("资讯正文");
    ASSERT_TRUE(PutOnClipboard(&m_host, "粘贴"));
    struct Offer
    {
        const char* pszWhat;
        bool bCtrlV;
    } offers[] = {{"a paste in a chosen format", false}, {"Ctrl+V", true}};
    for (const Offer& o : offers)
    {
        for (CWnd* pWnd : {(CWnd*)m_pPane, (CWnd*)pPlain})
        {
            pWnd->SendMessage(EM_SETSEL, 0, 0);
            if (o.bCtrlV)
            {
                BYTE keys[256] = {};
                ::GetKeyboardState(keys);
                keys[VK_CONTROL] = 0x80;
                ::SetKeyboardState(keys);
                pWnd->SendMessage(WM_KEYDOWN, 'V', 1);
                keys[VK_CONTROL] = 0;
                ::SetKeyboardState(keys);
            }
            else
                pWnd->SendMessage(EM_PASTE_AS, CF_TEXT, 0);
        }
        EXPECT_EQ("资讯正文", TextOf(m_pPane)) << o.pszWhat;
    }
    EXPECT_EQ("粘贴粘贴", TextOf(pPlain));
    // The answer the control gets for any offer (a paste of either kind, a
    // drop) from its view: the pane refuses, a plain view accepts.
    CLIPFORMAT cf = CF_TEXT;
    for (DWORD dwReco : {(DWORD)RECO_PASTE, (DWORD)RECO_DROP})
    {
        EXPECT_TRUE(FAILED(m_pPane->QueryAcceptData(NULL, &cf, dwReco, TRUE, NULL))) << dwReco;
        EXPECT_EQ(S_OK, pPlain->QueryAcceptData(NULL, &cf, dwReco, TRUE, NULL)) << dwReco;
    }
}

TEST(InfoTextGuides, MarginGuidesAreDottedLinesAtTheMargins)
{
    CInfoTextCtrl pane;   // the default margins 612, 1440, 1179, 1440 twips
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    const int nPerInch = ::GetDeviceCaps(dc.m_hDC, LOGPIXELSX);
    const int cx = ::MulDiv(12240, nPerInch, 1440) + 20, cy = ::MulDiv(15840, nPerInch, 1440) + 20;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(CDC::FromHandle(::GetDC(NULL)), cx, cy));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    pane.DrawMarginGuides(&dc);
    const int x1 = ::MulDiv(612, nPerInch, 1440), x2 = ::MulDiv(12240 - 1179, nPerInch, 1440);
    const int y1 = ::MulDiv(1440, nPerInch, 1440), y2 = ::MulDiv(15840 - 1440, nPerInch, 1440);
    auto darkInColumn = [&](int x) {
        int n = 0;
        for (int y = 0; y < cy; y++)
            n += dc.GetPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
        return n;
    };
    auto darkInRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < cx; x++)
            n += dc.GetPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
        return n;
    };
    // Dotted: many dark pixels on each guide, but not all of them.
    for (int x : {x1, x2})
    {
        EXPECT_GT(darkInColumn(x), cy / 4) << x;
        EXPECT_LT(darkInColumn(x), cy - 10) << x;
    }
    for (int y : {y1, y2})
    {
        EXPECT_GT(darkInRow(y), cx / 4) << y;
        EXPECT_LT(darkInRow(y), cx - 10) << y;
    }
    // Beside the guides nothing but the crossings.
    EXPECT_LE(darkInColumn(x1 + 3), 2);
    EXPECT_LE(darkInRow(y1 + 3), 2);
    dc.SelectObject(pOld);
}
