// The information page's record list (list mode): rows of titles and day
// groups newest first, a double click asking for the row's text under the
// list's source, the keys that move the focus between the list and the
// text; the user-defined items of userdefinfo.ini, the bottom tab bar and
// the page switch.
#include "features/blocks/BlocksTestSupport.h"
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/webview/KqHtmlManView.h"
#include "base/InfoConfig.h"
#include "base/StockInfoRecord.h"
#include "base/UserDefInfoItem.h"
#include "controls/PimListCtrlBase.h"
#include "market/PacketHead.h"
#include "pages/PimCoolTab.h"
#include "pages/CoolTabItem.h"
#include "toolbars/InfoItemGroupArray.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include "pages/ThemedPopupMenu.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A page frame that keeps the packets it is asked to send, with their flags.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    struct Sent
    {
        std::vector<BYTE> bytes;
        int nFlags;
    };
    std::vector<Sent> m_sent;

    // Copies the bytes during the call, so a test can read them after the sender has freed its
    // buffer. The result is 1 for every packet, and no answer ever comes back. The fourth
    // parameter is not kept.
    int SendPacket(const void* pPacket, int nLength, int nFlags, int) override
    {
        m_sent.push_back({std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength), nFlags});
        return 1;
    }
};

// Zeroing the whole record also ends the title, since memcpy copies no terminator. The title must
// therefore be shorter than szTitle.
InfoItem Title(long lDate, long lTime, const char* pszTitle)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.lDate = lDate;
    item.lTime = lTime;
    memcpy(item.szTitle, pszTitle, strlen(pszTitle));
    return item;
}

// Shown by the page (the test's main window itself is never shown).
bool Shown(CWnd* pWnd)
{
    // Reads the window's own style bit. IsWindowVisible would also ask the parents, and would say
    // no for every child of the unshown main window.
    return (pWnd->GetStyle() & WS_VISIBLE) != 0;
}

std::string RowText(CPimListCtrlBase* pList, int nRow)
{
    return (LPCSTR)pList->GetItemText(nRow, 0);
}

// Builds a main window, a page frame that records packets, and the information view inside it, so
// that a test can act on the view and then read what it asked for. The setting files come first,
// because the view looks at them while it is created.
class InfoList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        // Two sections make two providers, which is what gives the view its provider tab. In each
        // value, the part before the first semicolon is the index address.
        m_path.Write("[模拟资讯]\r\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\r\n"
                     "[备用资讯]\r\n上证F10资讯路径=/s/$code;/s/%s;html\r\n");
        m_secret.Write("[秘密资讯]\r\n内参=/secret/index;/secret/%s;html\r\n");
        SetCurrentInfoProvider("模拟资讯", FALSE);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        // Frames and views of the library delete themselves when their windows are destroyed, so
        // these pointers are never deleted here.
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pView = new CViewInfo;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        // Called by hand, since no document template creates this view and the framework does not
        // do it.
        m_pView->OnInitialUpdate();
        m_pView->MoveWindow(0, 0, 600, 400);
    }
    // Destroying the main window takes the page frame and the view with it. The application's
    // pointer is then cleared so that it does not refer to a deleted frame, and the provider is
    // reset because it outlasts the fixture.
    void TearDown() override
    {
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        SetCurrentInfoProvider("", FALSE);
    }
    StockInfoRecord StockRecord(WORD wType, const char* pszCode)
    {
        StockInfoRecord record;   // zeroed
        record.key = blockstest::Key(wType, pszCode);
        return record;
    }
    // Three titles of one day and one of the day before, in no order.
    void ShowTitles(LPCSTR lpszFile)
    {
        // m_titles holds pointers into m_items, so it is emptied before the vector is filled
        // again. m_items must not grow or shrink while the list is in use.
        m_titles.RemoveAll();
        m_items = {Title(20070315, 93000, "早间"), Title(20070314, 150000, "昨日"), Title(20070315, 143000, "午后"),
                   Title(20070315, 101500, "上午")};
        for (InfoItem& item : m_items)
            m_titles.Add(&item);
        const StockInfoRecord stock = StockRecord(0x1101, "600000");
        // With a file name the source is that file's section and key. Without one both are empty,
        // and the F10 key of the current provider is the source. The %s in the key is passed as it
        // stands, not filled in here.
        m_pView->ShowInfoList("%sF10资讯路径", NULL, &stock, NULL, &m_titles, "",
                              lpszFile != NULL ? "秘密资讯" : "", lpszFile != NULL ? "内参" : "", lpszFile);
    }
    // A real double click on the row, as the list reports it.
    void DoubleClickRow(int nRow)
    {
        // The point lies 4 pixels inside the label, halfway down the row. Down, up, double click,
        // up is the order in which Windows reports a real double click: the second press arrives
        // as WM_LBUTTONDBLCLK.
        CPimListCtrlBase* pList = m_pView->GetRecordList();
        CRect rc;
        ASSERT_TRUE(pList->GetItemRect(nRow, &rc, LVIR_LABEL));
        const LPARAM lPoint = MAKELPARAM(rc.left + 4, rc.CenterPoint().y);
        pList->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        pList->SendMessage(WM_LBUTTONUP, 0, lPoint);
        pList->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
        pList->SendMessage(WM_LBUTTONUP, 0, lPoint);
    }
    CString PaneText() const
    {
        // The buffer is zeroed and one byte is held back, so the text is terminated in any case.
        // Longer text is cut at 4095 bytes.
        std::vector<char> buffer(4096, 0);
        ::SendMessageA(m_pView->GetTextView()->GetSafeHwnd(), WM_GETTEXT, buffer.size() - 1, (LPARAM)buffer.data());
        return CString(buffer.data());
    }

    SettingFile m_path{"infopath.ini"};
    SettingFile m_secret{"secrettree.ini"};
    SettingFile m_user{"userdefinfo.ini"};
    CMDIFrameWnd* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
    CViewInfo* m_pView = NULL;
    std::vector<InfoItem> m_items;
    CArray<InfoItem*, InfoItem*> m_titles;
};

} // namespace

// A zero date or time leaves its part out, and with both missing the title stands without the
// three spaces. The hour is padded: 93005 becomes 09:30:05. As 0 means no time, a title of exactly
// midnight shows its date alone.
TEST(InfoListRow, DateTimeAndTitle)
{
    struct Case
    {
        long lDate, lTime;
        const char* pszRow;
    } cases[] = {{20070315, 93005, "2007年03月15日09:30:05   标题"},
                 {20070315, 0, "2007年03月15日   标题"},
                 {0, 143000, "14:30:00   标题"},
                 {0, 0, "标题"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszRow, CViewInfo::FormatListRow(c.lDate, c.lTime, "标题")) << c.pszRow;
}

// The date decides before the time: 昨日 at 15:00 is later in its day than all the others but
// belongs to the day before, so it comes last.
TEST_F(InfoList, TitlesListNewestFirstAndTheSameDayByTime)
{
    ShowTitles(NULL);
    CPimListCtrlBase* pList = m_pView->GetRecordList();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(LISTKIND_VIEW, pList->GetListType());
    ASSERT_EQ(4, pList->GetItemCount());
    EXPECT_EQ("2007年03月15日14:30:00   午后", RowText(pList, 0));
    EXPECT_EQ("2007年03月15日10:15:00   上午", RowText(pList, 1));
    EXPECT_EQ("2007年03月15日09:30:00   早间", RowText(pList, 2));
    EXPECT_EQ("2007年03月14日15:00:00   昨日", RowText(pList, 3));
    // The caller's array is put in the same order.
    ASSERT_EQ(4, m_titles.GetSize());
    EXPECT_STREQ("午后", m_titles[0]->szTitle);
    EXPECT_STREQ("昨日", m_titles[3]->szTitle);
    // The first row is chosen; the list covers the page, titles and text hidden.
    EXPECT_EQ(0, pList->GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(1, m_pView->IsListMode());
    EXPECT_TRUE(Shown(pList));
    EXPECT_FALSE(Shown(m_pView->GetTitleBar()));
    EXPECT_FALSE(Shown(m_pView->GetTextView()));
    CRect rcList, rcView;
    pList->GetWindowRect(&rcList);
    m_pView->GetWindowRect(&rcView);
    EXPECT_EQ(rcView, rcList);
    // The column is 20 pixels narrower than the page.
    EXPECT_EQ(rcView.Width() - 20, pList->GetColumnWidth(0));
    // ShowTitles passes an empty name, so the page makes one from the security. The day group test
    // passes a name and gets it back unchanged.
    EXPECT_STREQ("浦发银行-资讯信息", m_pView->GetDisplayName());
}

TEST_F(InfoList, DayGroupsListNewestDayFirst)
{
    InfoItemGroupArray groups;
    const long dates[] = {20070313, 20070315, 20070314};
    for (long lDate : dates)
    {
        InfoItemGroup* pGroup = new InfoItemGroup;
        pGroup->nDate = (int)lDate;
        for (long lTime : {90000L, 100000L})
        {
            CString strTitle;
            // The title carries its day and hour, so a row tells which group it came from:
            // 20070315 % 100 is 15 and 90000 / 10000 is 9, giving "15-9".
            strTitle.Format("%ld-%ld", lDate % 100, lTime / 10000);
            // The record's own date is 0, so a date shown in the row can come from nowhere but the
            // group.
            InfoIndexRecord* pRecord = new InfoIndexRecord(Title(0, lTime, strTitle).ToRecord());
            pGroup->arrRecords.Add(pRecord);
        }
        groups.Add(pGroup);
    }
    const StockInfoRecord stock = StockRecord(0x1101, "600000");
    m_pView->ShowInfoList("%sF10资讯路径", NULL, &stock, &groups, NULL, "一周资讯", "", "", "");
    CPimListCtrlBase* pList = m_pView->GetRecordList();
    // Three groups of two records. Unlike single titles, which go newest first within a day, 9
    // o'clock stays ahead of 10 here.
    ASSERT_EQ(6, pList->GetItemCount());
    // The day comes from the group; the items of a day keep their order.
    EXPECT_EQ("2007年03月15日09:00:00   15-9", RowText(pList, 0));
    EXPECT_EQ("2007年03月15日10:00:00   15-10", RowText(pList, 1));
    EXPECT_EQ("2007年03月14日09:00:00   14-9", RowText(pList, 2));
    EXPECT_EQ("2007年03月13日10:00:00   13-10", RowText(pList, 5));
    EXPECT_STREQ("一周资讯", m_pView->GetDisplayName());
}

// Runs once with the provider's key as source and once with a file of its own. The two requests
// differ in their flags, 1 and 5, and in the source text.
TEST_F(InfoList, ADoubleClickAsksForTheRowsTextUnderTheListsSource)
{
    struct Case
    {
        const char* pszFile;   // the source's file; null: the provider's F10 key
        int nFlags;
        const char* pszSource;
    } cases[] = {{NULL, 1, "%sF10资讯路径;"}, {"secrettree.ini", 5, "%sF10资讯路径;秘密资讯;内参;secrettree.ini"}};
    for (const Case& c : cases)
    {
        m_pFrame->m_sent.clear();
        ShowTitles(c.pszFile);
        // Row 1 after sorting is 上午 at 10:15, although it was the last title added.
        DoubleClickRow(1);
        ASSERT_EQ(1u, m_pFrame->m_sent.size()) << c.nFlags;
        const std::vector<BYTE>& request = m_pFrame->m_sent[0].bytes;
        ASSERT_EQ(420u, request.size());
        EXPECT_EQ(0x0503, *(const WORD*)request.data());
        EXPECT_EQ(c.nFlags, m_pFrame->m_sent[0].nFlags);
        PacketHead head;
        memcpy(&head, request.data(), sizeof(head));
        // Six characters are taken by count, so the check does not depend on a terminator after
        // the code.
        EXPECT_EQ(std::string("600000"), std::string(head.key.szCode, 6));
        // The chosen row's title and the list's source.
        EXPECT_EQ(std::string("上午"), std::string((const char*)&request[164]));
        // Position 0 means the field begins with the source; whatever follows it is left open. The
        // first case would also match a longer source, so the flags tell the two apart.
        EXPECT_EQ(0u, std::string((const char*)&request[36]).find(c.pszSource)) << c.nFlags;
        // The frame never answers, so the waiting text stays where the reply would go.
        EXPECT_STREQ(INFOPAGE_WAITING_TEXT, PaneText());
        // The list reports the double click to the page too: the text takes the page.
        EXPECT_EQ((CWnd*)m_pView->GetTextView(), m_pView->GetFocusChild());
        EXPECT_TRUE(Shown(m_pView->GetTextView()));
    }
    // Other reports of the list ask nothing.
    m_pFrame->m_sent.clear();
    // Neither a message of another kind nor a double click without a record may send a packet;
    // both return -1.
    EXPECT_EQ(-1, m_pView->SendMessage(INFOPAGE_RECORD_CHOSEN, LISTKIND_VIEW, (LPARAM)m_titles[0]));
    EXPECT_EQ(-1, m_pView->SendMessage(INFOPAGE_RECORD_CHOSEN, INFOPAGE_RECORD_DOUBLE_CLICK, 0));
    EXPECT_TRUE(m_pFrame->m_sent.empty());
}

// Reads the page's own record of the focused child and the style bits, not the real focus, so the
// result does not depend on which window has the foreground.
TEST_F(InfoList, EnterAndEscapeMoveTheFocusBetweenListAndText)
{
    ShowTitles(NULL);
    CPimListCtrlBase* pList = m_pView->GetRecordList();
    EXPECT_EQ(pList, m_pView->GetFocusChild());
    // Enter in the list goes to the page (a kind-21 list hands keys to its
    // view): the text takes the page.
    pList->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ((CWnd*)m_pView->GetTextView(), m_pView->GetFocusChild());
    EXPECT_TRUE(Shown(m_pView->GetTextView()));
    EXPECT_FALSE(Shown(pList));
    // Escape on the text goes back to the list.
    m_pView->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(pList, m_pView->GetFocusChild());
    EXPECT_TRUE(Shown(pList));
    // A double click on the page does the same as Enter.
    m_pView->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_EQ((CWnd*)m_pView->GetTextView(), m_pView->GetFocusChild());
    // A new security ends list mode: its titles take the page.
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600036"), 0, 0, NULL);
    EXPECT_EQ(0, m_pView->IsListMode());
    EXPECT_TRUE(Shown(m_pView->GetTitleBar()));
}

// The low word of lParam is the repeat count of the key. One press leaves the page in mode 0, and
// the special count of 4096 moves it to mode 1.
TEST_F(InfoList, OtherKeysGoToTheTextAndTheWizardRepeatSwitchesToModeOne)
{
    m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, MAKELPARAM(1, 0));
    EXPECT_EQ(0, m_pView->GetPageMode());
    m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, MAKELPARAM(4096, 0));
    EXPECT_EQ(1, m_pView->GetPageMode());
}

// Page parameters count the filled values across the sections, starting at 28514: 公告, 网址, 单项. The
// empty one is skipped and gets no number. A leading "0," or no prefix at all makes a request for
// the path, while "1," shows an address in the web view. 28517 lies past the end and does neither.
TEST_F(InfoList, UserDefinedItemsAskUnderTheirPathOrShowTheirAddress)
{
    m_user.Write("[公司公告]\r\n空=\r\n公告=0,/user/notice.txt\r\n[外部链接]\r\n网址=1,http://www.example.com/n\r\n"
                 "单项=/user/whole.txt\r\n");
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    struct Case
    {
        long lParameter;
        bool bRequest;
        const char* pszAddress;    // request: the address field; else the page's address
        const char* pszName;
    } cases[] = {{28514, true, "/user/notice.txt", "公司公告"},
                 {28515, false, "http://www.example.com/n", "外部链接"},
                 {28516, true, "/user/whole.txt", "外部链接"},
                 {28517, false, NULL, NULL}};
    for (const Case& c : cases)
    {
        m_pView->SetPageParameter(c.lParameter);
        int nLength = 0;
        // The buffer comes from new[] and belongs to the caller. It is copied and freed before the
        // checks, so a failing assertion does not leak it. A null result leaves the vector empty,
        // and that stands for no request.
        BYTE* p = m_pView->MakeRequest(nLength, 3);
        std::vector<BYTE> request;
        if (p != NULL)
            request.assign(p, p + nLength);
        delete[] p;
        EXPECT_EQ(c.bRequest, !request.empty()) << c.lParameter;
        if (c.bRequest)
        {
            ASSERT_EQ(420u, request.size());
            EXPECT_EQ(0x0504, *(const WORD*)request.data());
            EXPECT_EQ(std::string(c.pszAddress), std::string((const char*)&request[228])) << c.lParameter;
            // The third case follows one that showed the web view, so this also checks that a path
            // item takes the page back from it.
            EXPECT_EQ(0, m_pView->IsWebShown());
        }
        else if (c.pszAddress != NULL)
        {
            EXPECT_EQ(1, m_pView->IsWebShown());
            EXPECT_STREQ(c.pszAddress, m_pView->GetCurrentAddress());
        }
        if (c.pszName != NULL)
        {
            EXPECT_STREQ(c.pszName, m_pView->GetDisplayName()) << c.lParameter;
        }
    }
}

// The number runs on from section to section and passes over empty values: b has none, so item 1
// is c of the second section. A key, when given, finds the value by name instead, as "d" does with
// item 0. A number past the end, or -1 without a key, gives an empty value and section.
TEST(UserDefInfo, ItemsCountTheNonEmptyValuesOfAllSections)
{
    SettingFile file{"userdefinfo.ini"};
    file.Write("[甲]\r\na=1,x\r\nb=\r\n[乙]\r\nc=0,y\r\nd=z\r\n");
    struct Case
    {
        int nItem;
        const char* pszKey;
        const char* pszValue;
        const char* pszSection;
    } cases[] = {{0, NULL, "1,x", "甲"}, {1, NULL, "0,y", "乙"}, {2, NULL, "z", "乙"}, {3, NULL, "", ""},
                 {0, "d", "z", "乙"}, {-1, NULL, "", ""}};
    for (const Case& c : cases)
    {
        CString strSection;
        EXPECT_STREQ(c.pszValue, ReadUserDefInfoItem("userdefinfo.ini", c.nItem, &strSection, c.pszKey)) << c.nItem;
        EXPECT_STREQ(c.pszSection, strSection) << c.nItem;
    }
}

// The first call makes the bar with its five tabs. The second must find the same bar: the
// selection goes from 2 to -1, and the count stays at 5 instead of doubling.
TEST_F(InfoList, TheBottomTabBarTakesThePagesTabs)
{
    EXPECT_EQ(1, m_pView->UpdateTabBar());
    CPimCoolTab* pBar = m_pView->GetTabBar();
    ASSERT_NE(nullptr, pBar);
    const char* texts[] = {"分时图", "技术分析", "浏览器", "备忘录...", "网上F10"};
    ASSERT_EQ(5, pBar->GetItemCount());
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(texts[i], pBar->GetTabItem(i)->m_strText) << i;
    // Made here, it stays hidden; the next update only clears its selection.
    EXPECT_FALSE(Shown(pBar));
    pBar->SetCurSel(2, TRUE);
    EXPECT_EQ(1, m_pView->UpdateTabBar());
    EXPECT_EQ(-1, pBar->GetCurSel());
    EXPECT_EQ(5, pBar->GetItemCount());
}

TEST_F(InfoList, SwitchingToTheBrowserShowsTheAddressBarAndTheBrowseTabClearsThePage)
{
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    // Old text is put in first, so that the empty pane at the end shows it was cleared and not
    // merely never filled.
    m_pView->GetTextView()->SetInfoText("旧的内容");
    StockInfoRecord browser = StockRecord(0x1101, "600000");
    browser.lValue = INFOPAGE_CODE;
    browser.lKindWord = INFOPAGE_PARAM_BROWSER;
    EXPECT_EQ(0, m_pView->SwitchPage(&browser, 0, 0, 0, 0));
    EXPECT_EQ(1, m_pView->GetAddressBar());
    // Copied from the first record, so the two switches differ in lKindWord alone.
    StockInfoRecord browse = browser;
    browse.lKindWord = INFOPAGE_PARAM_CONTENT;
    EXPECT_EQ(0, m_pView->SwitchPage(&browse, 0, 0, 0, 0));
    EXPECT_EQ(0, m_pView->GetAddressBar());
    EXPECT_STREQ("", PaneText());
}

TEST_F(InfoList, TheProviderTabAndItsMenu)
{
    CPimCoolTab* pBar = m_pView->GetTitleBar();
    EXPECT_TRUE(pBar->HasFixedItem(INFOPAGE_TITLE_TAB));
    EXPECT_TRUE(pBar->HasFixedItemText(INFOPAGE_PROVIDER_TAB, "配置^"));
    EXPECT_NE(0u, pBar->GetStyleFlags() & INFOPAGE_PROVIDER_TAB);
    CMenu menu;
    // The numbers 1 and 2 follow the order of the sections in the file and are the ones
    // ChooseProvider takes. The check mark is on the provider set in SetUp.
    ASSERT_TRUE(CViewInfo::BuildProviderMenu(menu));
    struct Item
    {
        UINT nId;
        const char* pszText;
        bool bChecked;
    } items[] = {{1, "1、模拟资讯", true}, {2, "2、备用资讯", false}, {0, "", false}, {1024, "设置...", false}};
    ASSERT_EQ(4, menu.GetMenuItemCount());
    for (int i = 0; i < 4; i++)
    {
        CString strText;
        // Read by position, because the separator has no number of its own to be found by. It
        // reports 0 and an empty text.
        menu.GetMenuString(i, strText, MF_BYPOSITION);
        EXPECT_EQ(items[i].nId, menu.GetMenuItemID(i)) << i;
        EXPECT_STREQ(items[i].pszText, strText) << i;
        EXPECT_EQ(items[i].bChecked, (menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0) << i;
    }
    EXPECT_NE(0u, menu.GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
}

// The view from SetUp was made while the file had two providers, so the file is rewritten and a
// second view created from it. The title tab stays; just the provider tab is missing.
TEST_F(InfoList, WithOneProviderThereIsNoProviderTab)
{
    m_path.Write("[模拟资讯]\r\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\r\n");
    CViewInfo* pView = new CViewInfo;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrame, 1002, NULL));
    EXPECT_TRUE(pView->GetTitleBar()->HasFixedItem(INFOPAGE_TITLE_TAB));
    EXPECT_FALSE(pView->GetTitleBar()->HasFixedItem(INFOPAGE_PROVIDER_TAB));
    pView->DestroyWindow();
}

// $code is replaced by the security's code, so "/f10/$code/index" becomes "/f10/600000/index". The
// last case picks the provider already in use, and must clear the pane and send a request all the
// same.
TEST_F(InfoList, ChoosingAProviderEvenTheCheckedOneClearsAndAsksAgain)
{
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    struct Case
    {
        int nChoice;
        const char* pszProvider;
        const char* pszAddress;
    } cases[] = {{1, "模拟资讯", "/f10/600000/index"}, {2, "备用资讯", "/s/600000"}, {2, "备用资讯", "/s/600000"}};
    for (const Case& c : cases)
    {
        // Filled again in each round, so an empty pane afterwards is the work of this choice and
        // not of the one before.
        m_pView->GetTextView()->SetInfoText("旧的内容");
        m_pFrame->m_sent.clear();
        m_pView->ChooseProvider(c.nChoice);
        EXPECT_STREQ(c.pszProvider, GetCurrentInfoProvider()) << c.nChoice;
        ASSERT_EQ(1u, m_pFrame->m_sent.size()) << c.nChoice;
        const std::vector<BYTE>& request = m_pFrame->m_sent[0].bytes;
        ASSERT_EQ(420u, request.size());
        EXPECT_EQ(0x0502, *(const WORD*)request.data());
        EXPECT_EQ(std::string(c.pszAddress), std::string((const char*)&request[228])) << c.nChoice;
        EXPECT_STREQ("", PaneText()) << c.nChoice;
    }
    // The stored provider is the chosen one.
    EXPECT_STREQ("备用资讯", GetCurrentInfoProvider());
    // A choice outside the menu does nothing.
    m_pFrame->m_sent.clear();
    m_pView->ChooseProvider(7);
    EXPECT_TRUE(m_pFrame->m_sent.empty());
}

TEST_F(InfoList, ABig5MarkedTitleShowsInGbk)
{
    // BIG5 bytes of "公司新聞", marked by the first byte at 199.
    InfoItem big5 = Title(20070315, 93000, "\xA4\xBD\xA5\x71\xB7\x73\xBB\x44");
    big5.lService = 1;
    CArray<InfoItem*, InfoItem*> titles;
    titles.Add(&big5);
    const StockInfoRecord stock = StockRecord(0x1101, "600000");
    m_pView->ShowInfoList("%sF10资讯路径", NULL, &stock, NULL, &titles, "", "", "", "");
    EXPECT_EQ("2007年03月15日09:30:00   公司新聞", RowText(m_pView->GetRecordList(), 0));
    // The request still names the title by its own bytes.
    m_pFrame->m_sent.clear();
    DoubleClickRow(0);
    ASSERT_EQ(1u, m_pFrame->m_sent.size());
    EXPECT_EQ(std::string("\xA4\xBD\xA5\x71\xB7\x73\xBB\x44"), std::string((const char*)&m_pFrame->m_sent[0].bytes[164]));
}

// The low byte of the word is the web flag and the next one the page mode: 0x0201 is a web page in
// mode 2, and 0x0100 a text page in mode 1. The word 0 has to come first, since its content gives
// the length the other rounds are measured against.
TEST_F(InfoList, ThePageFilesWordRoundTripsThroughAnArchive)
{
    size_t nWordEnd = 0;   // where the page's int32 ends: the length of a text page's content
    for (int nWord : {0x0000, 0x0001, 0x0100, 0x0201})
    {
        m_pView->SetStateWord(nWord);
        if (nWord & 0xFF)
            ASSERT_NE(nullptr, m_pView->MakeWebView());
        // A view may still have the web view of an earlier round. For 0x0100 the content must
        // nevertheless end with the page's number, as on any text page.
        if (CKqHtmlManView* pWeb = m_pView->GetWebView())
            pWeb->SetLinks("资料", "http://f10.example/%s.htm");
        CMemFile file;
        {
            // The archive buffers what it writes. It is closed in its own block before the file's
            // length is read, or the last bytes could be missing.
            CArchive ar(&file, CArchive::store);
            m_pView->SerializeContent(ar);
            ar.Close();
        }
        std::string bytes((size_t)file.GetLength(), '\0');
        file.SeekToBegin();
        ASSERT_GE(bytes.size(), 4u);
        file.Read(&bytes[0], (UINT)bytes.size());
        // The page's int32 (web flag in bits 0-7, mode in 8-15) ends a text
        // page's content; a web page's web view writes its own content after it.
        if (nWord == 0)
            nWordEnd = bytes.size();
        ASSERT_GE(nWordEnd, 4u);
        EXPECT_EQ((nWord & 0xFF) != 0, bytes.size() > nWordEnd) << nWord;
        long lStored = 0;
        // The number takes the four bytes before nWordEnd, on text pages and web pages alike,
        // because the web view's content comes behind it.
        memcpy(&lStored, &bytes[nWordEnd - 4], 4);
        EXPECT_EQ(nWord, lStored) << nWord;
        // Read into a fresh view, so the flag, the mode and the association strings found below
        // can come from the archive alone.
        CViewInfo* pRead = new CViewInfo;
        ASSERT_TRUE(pRead->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), m_pFrame, 1003, NULL));
        file.SeekToBegin();
        {
            CArchive ar(&file, CArchive::load);
            pRead->SerializeContent(ar);
            ar.Close();
        }
        EXPECT_EQ(nWord & 0xFF, pRead->IsWebShown()) << nWord;
        EXPECT_EQ(nWord >> 8, pRead->GetPageMode()) << nWord;
        EXPECT_EQ(nWord, pRead->GetStateWord()) << nWord;
        // The web view's association strings came back with it.
        CKqHtmlManView* pWeb = pRead->GetWebView();
        EXPECT_EQ((nWord & 0xFF) != 0, pWeb != NULL) << nWord;
        if (pWeb != NULL)
        {
            EXPECT_STREQ("资料", pWeb->GetLinkName());
            EXPECT_STREQ("http://f10.example/%s.htm", pWeb->GetLinkTemplate());
        }
        // Destroyed in each round, so the next view can take the same child number 1003.
        pRead->DestroyWindow();
    }
}

TEST_F(InfoList, InListBoxModeTheKeysGoToTheTitleList)
{
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    // Page parameter 101: the titles in a list box covering the page.
    StockInfoRecord record = StockRecord(0x1101, "600000");
    record.lKindWord = INFOPAGE_PARAM_LIST_BOX;
    m_pView->SetStockInfo(&record);
    CPimCoolTab* pBar = m_pView->GetTitleBar();
    ASSERT_TRUE(pBar->IsListBoxMode());
    // Even with an empty rectangle the layout must leave the bar an area of its own.
    m_pView->LayoutPage(CRect(0, 0, 0, 0), 0);
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    EXPECT_FALSE(rcBar.IsRectEmpty());
    // The bar is given the address of each item, so the vector has to stay as it is while the list
    // is in use.
    std::vector<InfoItem> items = {Title(20070315, 93000, "一"), Title(20070315, 100000, "二"),
                                   Title(20070315, 110000, "三")};
    for (InfoItem& item : items)
        pBar->InsertItem(INFOPAGE_TITLE_ITEM_FLAGS, 0, item.szTitle, 0, &item, 0);
    CListBox* pList = (CListBox*)pBar->GetListBox();
    ASSERT_EQ(3, pList->GetCount());
    pList->SetCurSel(0);
    // The keys go to the view and not to the list box. From row 0, Down must reach row 1, and End
    // the last of the three rows, 2.
    m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(1, pList->GetCurSel());
    m_pView->SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(2, pList->GetCurSel());
}

namespace {

// Kept at file level because the menu hook is a plain function and has no place for a test's own
// data.
int g_nMenus = 0;
std::vector<UINT> g_menuIds;

// Records the menu without displaying it, so no menu loop waits for a user. The item numbers are
// copied while the menu handle is still valid, and each call replaces those of the call before.
UINT CountMenu(CWnd*, HMENU hMenu, int, int, DWORD)
{
    g_nMenus++;
    g_menuIds.clear();
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
        g_menuIds.push_back(::GetMenuItemID(hMenu, i));
    return 0;
}

} // namespace

TEST_F(InfoList, TheRightClickShowsTheTextMenuExceptOnBrowserPages)
{
    // The previous hook is kept and put back at the end, so later tests do not end up in
    // CountMenu.
    const ThemedMenuHook pfnOld = SetThemedMenuHook(&CountMenu);
    m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    struct Case
    {
        const char* pszWhat;
        long lParameter;
        bool bList;        // the record list has the page
        int nMenus;
    } cases[] = {{"the text", 96, false, 1}, {"the record list", 96, true, 1}, {"the browser", 28490, false, 0},
                 {"the browse tab", 104, false, 0}};
    for (const Case& c : cases)
    {
        // The record list is brought up before the page parameter is set, and the counters are
        // cleared after both, so a menu is counted for the right click alone.
        if (c.bList)
            ShowTitles(NULL);
        m_pView->SetPageParameter(c.lParameter);
        g_nMenus = 0;
        g_menuIds.clear();
        m_pView->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pView->GetSafeHwnd(), MAKELPARAM(100, 100));
        EXPECT_EQ(c.nMenus, g_nMenus) << c.pszWhat;
        if (c.nMenus > 0)
        {
            // Menu 7003's items: 返回 first, 备忘录... among them.
            ASSERT_FALSE(g_menuIds.empty()) << c.pszWhat;
            EXPECT_EQ(30009u, g_menuIds[0]) << c.pszWhat;
            // Searched for by number, so the item may stand anywhere after the first.
            EXPECT_NE(g_menuIds.end(), std::find(g_menuIds.begin(), g_menuIds.end(), 10019u)) << c.pszWhat;
        }
    }
    SetThemedMenuHook(pfnOld);
}
