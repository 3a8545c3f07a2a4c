// The real-time commentary window under Xvfb: pushed 0x0A08 answers become
// rows (a comment cut short ends in "(点击查看更多)" and alone opens its
// item), entries are walked by their text lengths, switched-off and
// suppressed categories add nothing, damaged answers are ignored whole,
// the window's place, strip and colours; and the settings page "实时解盘设置"
// in a sheet of its own: its rows, their servers and what OK writes.
#include "controls/ControlsTest.h"
#include "info/popups/KqFloatWnd.h"
#include "info/popups/DlgRealTimeInfoSetting.h"
#include "base/CommEventRecord.h"
#include "base/InfoFavorites.h"
#include "datastore/NoticeStore.h"
#include "features/settings/SystemSetProSheet.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "pages/InfoCommandHooks.h"
#include "support/WindowCapture.h"
#include <string>
#include <vector>



namespace {

// What a test states about one entry of an answer. Answer turns it into the bytes that would
// arrive.
struct Entry
{
    long lDate;
    long lTime;
    std::string strSummary;
    // 1 marks a comment that was cut short and can be opened; the tests also use 0 and 2, which
    // give a row without a link.
    short nFlag;
    std::string strText;   // its bytes; N is its length unless nLength says otherwise
    // A value of 0 or more is written as the length in place of the real one, which lets a test
    // claim more text than it sends.
    int nLength = -1;
};

// Builds an answer with a 20-byte head: the type at 0, the category at 16 and the entry count at
// 18. The entries follow without gaps. nCount replaces the true count when it is 0 or more.
std::vector<BYTE> Answer(WORD wCategory, const std::vector<Entry>& entries, int nCount = -1)
{
    std::vector<BYTE> p(20, 0);
    const WORD wType = REALTIME_ANSWER_TYPE;
    memcpy(p.data(), &wType, 2);
    memcpy(p.data() + 16, &wCategory, 2);
    const short n = (short)(nCount >= 0 ? nCount : (int)entries.size());
    memcpy(p.data() + 18, &n, 2);
    for (const Entry& e : entries)
    {
        // An entry's fixed part is 76 bytes: date at 0, time at 4, summary from 8 to 71, flag at
        // 72 and text length at 74.
        BYTE head[76] = {};
        memcpy(head, &e.lDate, 4);
        memcpy(head + 4, &e.lTime, 4);
        // A summary of 64 bytes fills its field with no zero after it; shorter ones are padded by
        // the cleared array.
        memcpy(head + 8, e.strSummary.data(), std::min<size_t>(e.strSummary.size(), 64));
        memcpy(head + 72, &e.nFlag, 2);
        const WORD wLength = (WORD)(e.nLength >= 0 ? e.nLength : (int)e.strText.size());
        memcpy(head + 74, &wLength, 2);
        p.insert(p.end(), head, head + 76);
        // An empty text still takes one zero byte, so such an entry is 77 bytes long although its
        // length field says 0.
        if (e.strText.empty())
            p.push_back(0);
        else
            p.insert(p.end(), e.strText.begin(), e.strText.end());
    }
    return p;
}

// The event points into the caller's packet and owns nothing, so the packet must outlive it and
// must not be resized meanwhile. Equal total and received sizes present the answer as complete.
CommEventRecord Event(std::vector<BYTE>& packet)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = (long)packet.size();
    event.lReceived = (long)packet.size();
    event.pPacket = packet.data();
    return event;
}

std::string RowText(CKqFloatWnd* pWnd, int nRow)
{
    const RealtimeItemData* pData = pWnd->GetItemList()->GetRow(nRow);
    // A missing row yields a text no real row has, so a comparison fails with a readable message
    // instead of following a null pointer.
    return pData != NULL ? std::string((LPCSTR)pData->RowText()) : std::string("<none>");
}

class RealtimeInfoTest : public testing::Test
{
protected:
    CFrameWnd* m_pFrame = NULL;

    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 640, 430)));
        // The switch and the list of suppressed categories live in the application's profile,
        // which outlasts a test. Both are set to "show everything" before each one.
        AfxGetApp()->WriteProfileInt("UserData", "RealtimeInfoOpen", 1);
        AfxGetApp()->WriteProfileString("UserData", "实时解盘", "");
        ::DeleteFileA(ServerSettingsPath());
        // Has to come before the first Push, which calls through
        // g_infoCommandHooks.pfnRealtimeAnswer.
        InstallRealtimeInfoLink();
    }
    void TearDown() override
    {
        // The pop-up is destroyed before the frame that was passed along when it was made.
        if (CKqFloatWnd* p = GetRealtimeWnd())
            p->DestroyWindow();
        // There is no delete here, because a CFrameWnd deletes itself once its window has been
        // destroyed.
        if (m_pFrame->GetSafeHwnd() != NULL)
            m_pFrame->DestroyWindow();
        ::DeleteFileA(ServerSettingsPath());
        // Handles messages still waiting in the queue, so that they do not arrive during the next
        // test.
        EXPECT_TRUE(PumpThrough());
    }
    static CString ServerSettingsPath() { return GetSysPath(SYSPATH_SETTING) + "serversetting.ini"; }
    // As the page frame hands an answer over.
    CKqFloatWnd* Push(std::vector<BYTE> packet)
    {
        // packet is Push's own copy and lives until the call returns, which is long enough for the
        // event pointing into it. The caller's bytes stay untouched and can be pushed again.
        const CommEventRecord event = Event(packet);
        g_infoCommandHooks.pfnRealtimeAnswer(m_pFrame, event);
        // NULL means that no pop-up is left after the answer, which is how several tests see that
        // nothing was added.
        return GetRealtimeWnd();
    }
};

TEST_F(RealtimeInfoTest, ACommentCutShortShowsItsSummaryAndAloneOpens)
{
    // The first entry has flag 1 and no text, so its row shows the summary with "..." and the
    // hint. The second has flag 0 and shows its text; its summary must not appear.
    CKqFloatWnd* pWnd = Push(Answer(7, {{20240105, 103000, "央行下调存款准备金率", 1, ""},
                                        {20240105, 103500, "不显示的摘要", 0, "全文ABC"}}));
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    ASSERT_EQ(pWnd->GetItemList()->GetCount(), 2);
    EXPECT_EQ(RowText(pWnd, 0), "2024年01月05日10:30:00\r\n央行下调存款准备金率...\r\n(点击查看更多)\r\n");
    EXPECT_EQ(RowText(pWnd, 1), "2024年01月05日10:35:00\r\n全文ABC\r\n");
    EXPECT_NE(pWnd->GetItemList()->GetRow(0)->nLink, 0);
    EXPECT_EQ(pWnd->GetItemList()->GetRow(1)->nLink, 0);
    // Without a name in the server settings the caption stays 实时解盘.
    EXPECT_STREQ(pWnd->GetCaption(), "实时解盘");
    // A flag other than 1 opens nothing either.
    Push(Answer(7, {{20240105, 104000, "摘要", 2, "全文"}}));
    // Row 2 is the third row: a second answer adds to the rows of the first and does not replace
    // them.
    EXPECT_EQ(pWnd->GetItemList()->GetRow(2)->nLink, 0);
    // Row 1 has no link, so opening it does nothing and returns 0.
    EXPECT_EQ(pWnd->OpenItem(1), 0);
}

TEST_F(RealtimeInfoTest, EntriesFollowEachOtherByTheirTextLength)
{
    std::vector<BYTE> packet =
        Answer(7, {{20240105, 90000, "", 0, "ABCDE"}, {20240105, 90100, "", 0, ""}, {20240105, 90200, "", 0, "xyz"}});
    std::vector<int> offsets;
    // The first entry follows the 20-byte head. The next ones are at 20 + 76 + 5 = 101 and 101 +
    // 76 + 1 = 178; taking the stored length 0 literally would put the third entry one byte too
    // early.
    EXPECT_EQ(ListNoticeItems(packet.data(), (int)packet.size(), offsets), 3);
    // N = 5 takes 81 bytes, N = 0 takes 77.
    EXPECT_EQ(offsets, (std::vector<int>{20, 101, 178}));
    // The same bytes go through the window, which has to find the entry borders that
    // ListNoticeItems found.
    CKqFloatWnd* pWnd = Push(packet);
    ASSERT_NE(pWnd, nullptr);
    ASSERT_EQ(pWnd->GetItemList()->GetCount(), 3);
    EXPECT_EQ(RowText(pWnd, 0), "2024年01月05日09:00:00\r\nABCDE\r\n");
    // With flag 0 an empty text stays an empty line. The summary does not take its place.
    EXPECT_EQ(RowText(pWnd, 1), "2024年01月05日09:01:00\r\n\r\n");
    EXPECT_EQ(RowText(pWnd, 2), "2024年01月05日09:02:00\r\nxyz\r\n");
}

TEST_F(RealtimeInfoTest, DateAndTimeEdges)
{
    // The date 19710101 counts as no date and the time -1 as no time, so that part is left out of
    // the row's first line.
    CKqFloatWnd* pWnd = Push(Answer(7, {{19710101, 93000, "", 0, "a"}, {20240105, -1, "", 0, "b"}}));
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(RowText(pWnd, 0), "09:30:00\r\na\r\n");
    EXPECT_EQ(RowText(pWnd, 1), "2024年01月05日\r\nb\r\n");
}

TEST_F(RealtimeInfoTest, SwitchedOffOrSuppressedCategoriesAddNothing)
{
    // The spaces around the numbers are part of the test: " 5 ; 9 " must suppress 5 and 9 just as
    // "5;9" would.
    AfxGetApp()->WriteProfileString("UserData", "实时解盘", " 5 ; 9 ");
    // No window yet: the one made for the answer closes again.
    EXPECT_EQ(Push(Answer(9, {{20240105, 93000, "", 0, "x"}})), nullptr);
    // Category 3 is not in the list, so this answer makes the window that the next steps need.
    CKqFloatWnd* pWnd = Push(Answer(3, {{20240105, 93000, "", 0, "shown"}}));
    ASSERT_NE(pWnd, nullptr);
    // The window exists: a suppressed category only brings it forward.
    pWnd->ShowWindow(SW_MINIMIZE);
    // Category 5 is suppressed, so the row count stays at 1, yet the minimized window is restored
    // and shown.
    EXPECT_EQ(Push(Answer(5, {{20240105, 93100, "", 0, "x"}})), pWnd);
    EXPECT_EQ(pWnd->GetItemList()->GetCount(), 1);
    EXPECT_FALSE(pWnd->IsIconic());
    EXPECT_TRUE(pWnd->IsWindowVisible());
    // Switched off: nothing, whatever the category.
    AfxGetApp()->WriteProfileInt("UserData", "RealtimeInfoOpen", 0);
    Push(Answer(3, {{20240105, 93200, "", 0, "x"}}));
    EXPECT_EQ(pWnd->GetItemList()->GetCount(), 1);
    // The second argument is the main switch. Category 3 is shown when it is on, while 9 stays
    // hidden because of the stored list.
    EXPECT_EQ(CKqFloatWnd::IsCategoryShown(3, FALSE), 0);
    EXPECT_EQ(CKqFloatWnd::IsCategoryShown(3, TRUE), 1);
    EXPECT_EQ(CKqFloatWnd::IsCategoryShown(9, TRUE), 0);
}

TEST_F(RealtimeInfoTest, DamagedAnswersAreIgnoredWhole)
{
    // The second entry's text runs past the answer.
    std::vector<BYTE> cut = Answer(7, {{20240105, 93000, "", 0, "ok"}, {20240105, 93100, "", 0, "AB", 40}});
    // The second entry claims 40 bytes and sends 2. The first entry is sound, but no window
    // appears, so lengths must be checked before a row is added.
    EXPECT_EQ(Push(cut), nullptr);
    // More entries counted than sent, none counted, a head cut short.
    EXPECT_EQ(Push(Answer(7, {{20240105, 93000, "", 0, "ok"}}, 2)), nullptr);
    EXPECT_EQ(Push(Answer(7, {}, 0)), nullptr);
    std::vector<BYTE> head = Answer(7, {{20240105, 93000, "", 0, "ok"}});
    // 18 bytes end just before the entry count at offset 18, so reading the count would already
    // run past the data.
    head.resize(18);
    EXPECT_EQ(Push(head), nullptr);
    // Another type is taken without effect.
    CKqFloatWnd* pWnd = Push(Answer(7, {{20240105, 93000, "", 0, "ok"}}));
    ASSERT_NE(pWnd, nullptr);
    std::vector<BYTE> other = Answer(7, {{20240105, 93000, "", 0, "x"}});
    // Changes the low byte of the type from 0x08 to 0x09 and leaves the rest a valid answer, so
    // the type is the sole reason to ignore it.
    other[0] = 0x09;
    EXPECT_EQ(pWnd->OnRealtimeAnswer(other.data(), (int)other.size()), 1);
    // No data at all returns 0, unlike an answer of another type, which returns 1.
    EXPECT_EQ(pWnd->OnRealtimeAnswer(NULL, 0), 0);
    EXPECT_EQ(pWnd->GetItemList()->GetCount(), 1);
    // An unterminated 64-byte summary stays within its field.
    Push(Answer(7, {{20240105, 93000, std::string(64, 'S'), 1, ""}}));
    // The flag bytes come straight after the 64 letters, with no zero between. A copy that looked
    // for a terminator would run on into them.
    EXPECT_EQ(RowText(pWnd, 1), "2024年01月05日09:30:00\r\n" + std::string(64, 'S') + "...\r\n(点击查看更多)\r\n");
}

TEST_F(RealtimeInfoTest, ATextRowWithoutStampShowsEmptyBrackets)
{
    // This window is a local object with no owner pointer to clear, unlike the one the hook makes.
    // Its constructor already creates the window.
    CKqFloatWnd wnd(IDD_REALTIME_INFO, NULL, NULL);
    ASSERT_NE(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.AddTextItem("问", "仓位", "答", "五成", NULL), 1);
    // The 14 digits are split into 8 for the date and 6 for the time: 20240105093000 becomes
    // 20240105 and 93000.
    EXPECT_EQ(wnd.AddTextItem("问", "a", "答", "b", "20240105093000"), 1);
    EXPECT_EQ(RowText(&wnd, 0), "问 : 仓位\r\n答 : 五成[]\r\n");
    EXPECT_EQ(wnd.GetItemList()->GetRow(0)->lDate, 0);
    EXPECT_EQ(wnd.GetItemList()->GetRow(0)->lTime, 0);
    EXPECT_EQ(wnd.GetItemList()->GetRow(1)->lDate, 20240105);
    EXPECT_EQ(wnd.GetItemList()->GetRow(1)->lTime, 93000);
    EXPECT_EQ(wnd.GetItemList()->GetRow(1)->nLink, 0);
    // Without an owner pointer closing only hides.
    wnd.ShowWindow(SW_SHOW);
    wnd.SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(wnd.GetSafeHwnd()));
    EXPECT_FALSE(wnd.IsWindowVisible());
    // WM_CLOSE has merely hidden the window, so it is destroyed here, before the object leaves
    // scope.
    wnd.DestroyWindow();
}

TEST_F(RealtimeInfoTest, PlaceStripAndColours)
{
    CKqFloatWnd* pWnd = Push(Answer(7, {{20240105, 93000, "要闻", 1, ""}}));
    ASSERT_NE(pWnd, nullptr);
    CRect rcDesktop, rcWnd;
    ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
    pWnd->GetWindowRect(&rcWnd);
    // The window is flush with the right edge of the desktop. Its top is 250 above the bottom edge
    // and its height 220, which leaves 30 pixels free below it.
    EXPECT_EQ(rcWnd.left, rcDesktop.Width() - 200);
    EXPECT_EQ(rcWnd.top, rcDesktop.Height() - 250);
    EXPECT_EQ(rcWnd.Width(), 200);
    EXPECT_EQ(rcWnd.Height(), 220);
    CWnd* pList = pWnd->GetDlgItem(IDC_REALTIME_LIST);
    ASSERT_NE(pList, nullptr);
    CRect rcList;
    pList->GetWindowRect(&rcList);
    // GetWindowRect gives screen coordinates; the expected corner (6, 20) is relative to the
    // client area, below the strip at the top.
    pWnd->ScreenToClient(&rcList);
    EXPECT_EQ(rcList.TopLeft(), CPoint(6, 20));
    // Zones from the client's right edge W: 关闭 W-26..W, 设置 W-58..W-32, 查看 W-90..W-64.
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    const int w = rcClient.right;
    // The points lie on borders and in gaps. w - 26 still belongs to the close zone, w - 30 falls
    // between two zones, w - 95 is left of the last one, and y = 21 is already below the strip.
    const struct
    {
        int x, y, nZone;
    } zones[] = {{w - 1, 10, REALTIME_ZONE_CLOSE},   {w - 26, 10, REALTIME_ZONE_CLOSE},
                 {w - 30, 10, REALTIME_ZONE_NONE},   {w - 40, 10, REALTIME_ZONE_SETTINGS},
                 {w - 70, 10, REALTIME_ZONE_VIEW},   {w - 95, 10, REALTIME_ZONE_NONE},
                 {w - 10, 21, REALTIME_ZONE_NONE}};
    for (const auto& z : zones)
        EXPECT_EQ(pWnd->HitTestZone(CPoint(z.x, z.y)), z.nZone) << z.x << "," << z.y;
    // The strip outside the zones drags the window.
    CPoint ptStrip(30, 10), ptClose(w - 10, 10);
    // WM_NCHITTEST carries screen coordinates, whereas HitTestZone above takes client ones.
    pWnd->ClientToScreen(&ptStrip);
    pWnd->ClientToScreen(&ptClose);
    // HTCAPTION makes Windows move the window by itself. The zones must answer HTCLIENT, otherwise
    // a press there would not arrive as WM_LBUTTONDOWN.
    EXPECT_EQ(pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptStrip.x, ptStrip.y)), HTCAPTION);
    EXPECT_EQ(pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptClose.x, ptClose.y)), HTCLIENT);

    // Rows are blue with white text; the strip carries white text too.
    testsupport::RepaintAndWait(pList->GetSafeHwnd());
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pList->GetSafeHwnd(), false, nWidth, nHeight);
    ASSERT_GT(nWidth * nHeight, 0);
    int nBlue = 0, nWhite = 0;
    for (DWORD c : pixels)
    {
        // The captured pixels have red in bits 16 to 23 and blue in the lowest byte, the opposite
        // of a COLORREF.
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // The background has to match exactly, while white is accepted from 0xD1 upwards in each
        // channel, so that smoothed edges of letters can count as text.
        if (r == 92 && g == 138 && b == 229)
            nBlue++;
        else if (r > 0xD0 && g > 0xD0 && b > 0xD0)
            nWhite++;
    }
    // More than half of the list must be the row colour, which still holds with text drawn over
    // it.
    EXPECT_GT(nBlue, nWidth * nHeight / 2);
    EXPECT_GT(nWhite, 20) << "the row's text";
    // Setting the environment variable to a file name keeps a picture for looking at; without it
    // the test writes none.
    if (const char* pszPicture = getenv("TORQU_REALTIME_PICTURE"))
        testsupport::SaveWindowPicture(pWnd->GetSafeHwnd(), pszPicture);

    // 关闭 closes the page frame's window and clears its pointer.
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w - 10, 10));
    // The window may go after the click has returned, so messages are pumped until its pointer is
    // NULL.
    EXPECT_TRUE(PumpUntil([] { return GetRealtimeWnd() == NULL; }));
}

namespace {

// The visible "实时解盘" window other than the pop-up itself.
BOOL CALLBACK FindCommentBrowser(HWND h, LPARAM l)
{
    char sz[64] = "";
    ::GetWindowTextA(h, sz, sizeof(sz));
    // The browser has the same caption as the pop-up, so the handle has to tell them apart. The
    // pop-up must exist while this runs, since its pointer is used without a check.
    if (h != GetRealtimeWnd()->GetSafeHwnd() && strcmp(sz, "实时解盘") == 0 && ::IsWindowVisible(h))
    {
        *(HWND*)l = h;
        // The handle has been stored through l, and FALSE ends the enumeration at this first
        // match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

TEST_F(RealtimeInfoTest, ACommentOpensTheBrowserOnItsCategorysFavourites)
{
    // The commentary store keeps the pushed items as the category's
    // favourites ("none" for a category without a name).
    std::vector<BYTE> packet = Answer(7, {{20240105, 93000, "要闻一", 1, "要闻一的摘要"},
                                          {20240105, 93500, "要闻二", 1, "要闻二的摘要"}});
    const CString strFavorites = GetInfoFavoritesDir("实时解盘") + "none.fav";
    ::DeleteFileA(strFavorites);
    // Opening a comment depends on this file: both entries must be stored as favourites before the
    // row is clicked.
    EXPECT_EQ(StoreNoticeAnswer(packet.data(), (int)packet.size()), 2);
    CKqFloatWnd* pWnd = Push(packet);
    ASSERT_NE(pWnd, nullptr);
    const HWND hBefore = ::FindWindowA(NULL, "实时解盘");
    // Before the click, the caption search finds the pop-up itself. This rules out a browser left
    // from before as the window found later.
    EXPECT_EQ(hBefore, pWnd->GetSafeHwnd());
    // A click on the second row.
    CRect rcRow;
    // Row 1 is the second row. The rectangle is in the list's client coordinates, as
    // WM_LBUTTONDOWN expects, and the click lands a few pixels inside it.
    pWnd->GetItemList()->GetItemRect(1, &rcRow);
    pWnd->GetItemList()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcRow.left + 5, rcRow.top + 3));
    // The browser lists the favourites under the caption.
    HWND hBrowser = NULL;
    EXPECT_TRUE(PumpUntil([&] {
        // Cleared on every round, so that a handle from an earlier round cannot stand in for a
        // window that has gone.
        hBrowser = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindCommentBrowser, (LPARAM)&hBrowser);
        return hBrowser != NULL;
    }));
    // Closed here so that it is not still open for the tests that follow.
    if (hBrowser != NULL)
        ::DestroyWindow(hBrowser);
    // Without a favourites file nothing opens.
    ::DeleteFileA(strFavorites);
    // Row 0 has flag 1 and therefore a link, so the 0 comes from the missing file and not from the
    // row.
    EXPECT_EQ(pWnd->OpenItem(0), 0);
}

// ---------------------------------------------------------------------------
// The settings page

class RealtimeSettingsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxGetApp()->WriteProfileInt("UserData", "RealtimeInfoOpen", 1);
        AfxGetApp()->WriteProfileString("UserData", "实时解盘", "");
        // The news switch exists twice, in the profile and in g_lNewsExpressOpen. Both start as
        // off, so that they agree.
        AfxGetApp()->WriteProfileInt("UserData", "NewsExpressInfoOpen", 0);
        g_lNewsExpressOpen = 0;
    }
    void TearDown() override
    {
        ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "serversetting.ini");
        // Asks first whether a manager exists, so that cleaning up does not call for one in tests
        // that never used it. The connection entry added by a test is removed here.
        if (HasCommDataManager())
            GetCommDataManager()->RemoveAllEntries();
    }
    static void WriteServerSettings(const std::string& strText)
    {
        testsupport::WriteWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "serversetting.ini", strText);
    }
    // A copy of one list row, since the list is gone once the sheet has closed. lId is the item
    // data, which holds the category's number.
    struct Row
    {
        std::string strName, strServer;
        bool bShown;
        long lId;
    };
    // Runs the page in a sheet of its own: what the list shows, then the
    // action (clicks on the page) and OK or Cancel.
    std::vector<Row> RunPage(std::function<void(HWND hPage)> action, bool bOk, bool* pQuietDisabled = NULL)
    {
        std::vector<Row> rows;
        CSystemSetProSheet sheet("实时解盘", NULL, 0);
        CDlgRealTimeInfoSetting* pPage = new CDlgRealTimeInfoSetting(NULL);
        sheet.AddPageWithId(pPage, 10161);
        ModalScript script;
        // DoModal returns when the sheet has closed, so the reading and clicking are scripted
        // beforehand and run inside it, while the page's controls exist.
        script.Then("实时解盘", [&](HWND hSheet) {
            HWND hPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            CPimListCtrlBase& list = pPage->GetCategoryList();
            for (int i = 0; i < list.GetItemCount(); i++)
                rows.push_back({(LPCSTR)list.GetItemText(i, 0), (LPCSTR)list.GetItemText(i, 1),
                                list.IsItemChecked(i) != FALSE, (long)list.GetItemData(i)});
            // True when three things hold together: the quiet box is checked, it is disabled, and
            // the list is disabled too.
            if (pQuietDisabled != NULL)
                *pQuietDisabled = ::IsDlgButtonChecked(hPage, IDC_REALTIME_QUIET) == BST_CHECKED &&
                                  !::IsWindowEnabled(::GetDlgItem(hPage, IDC_REALTIME_QUIET)) &&
                                  !::IsWindowEnabled(list.GetSafeHwnd());
            if (action)
                action(hPage);
            ::PostMessage(hSheet, PSM_PRESSBUTTON, bOk ? PSBTN_OK : PSBTN_CANCEL, 0);
        });
        // The button press posted by the script is handled in this modal loop after the callback
        // has returned, and that ends the loop.
        sheet.DoModal();
        EXPECT_TRUE(script.Done());
        return rows;
    }
};

TEST_F(RealtimeSettingsPage, RowsInterleaveByConnectionWithTheirServers)
{
    // 266 comes first, 263 second; 258 is the quote server's.
    WriteServerSettings("[实时解盘-263]\r\n31=港股点评;x\r\n32=港股要闻\r\n"
                        "[实时解盘-266]\r\n11=海外快讯;y\r\n12=海外评论\r\n13=\r\n"
                        "[实时解盘-258]\r\n1=大盘解盘\r\n");
    AfxGetApp()->WriteProfileString("UserData", "实时解盘", "12");
    // The quote connection serves 258.
    CCommDataManager* pManager = GetCommDataManager();
    // Stands in for a live quote connection: nothing is connected, and the link just carries the
    // server name that the page is to show.
    CommThreadData* pEntry = new CommThreadData(1, NULL, 0, NO_PREREQUISITE_KIND, NULL, pManager);
    pEntry->m_pLink = new CCommConnection;
    strcpy(pEntry->m_pLink->GetBlock().szServerName, "行情主站一");
    // Stored under the key 1, the same number the entry was constructed with.
    pManager->m_mapEntries.SetAt(1, pEntry);
    bool bQuiet = false;
    const std::vector<Row> rows = RunPage(nullptr, false, &bQuiet);
    // Inserted at the ordinal of their connection id: 11 at 0, 12 at 0,
    // 31 at 1, 32 at 1, 1 at 4.
    ASSERT_EQ(rows.size(), 5u);
    // Traced by id: 11 and then 12 at 0 give 12, 11; 31 and then 32 at 1 give 12, 32, 31, 11; 1
    // goes to the end at 4. The entry "13=" has no name and gets no row, and the part of a name
    // after ";" is not shown.
    const char* names[] = {"海外评论", "港股要闻", "港股点评", "海外快讯", "大盘解盘"};
    const long ids[] = {12, 32, 31, 11, 1};
    for (size_t i = 0; i < rows.size(); i++)
    {
        EXPECT_EQ(rows[i].strName, names[i]) << i;
        EXPECT_EQ(rows[i].lId, ids[i]) << i;
        // A stored number means hidden: 12 was written to the profile, so its row alone is
        // unchecked.
        EXPECT_EQ(rows[i].bShown, ids[i] != 12) << i;
    }
    EXPECT_EQ(rows[4].strServer, "行情主站一");
    EXPECT_EQ(rows[0].strServer, "未知") << "no overseas connection";
    EXPECT_EQ(rows[1].strServer, "未知");
    EXPECT_TRUE(bQuiet) << "the quiet box checked and disabled, the list disabled";
}

TEST_F(RealtimeSettingsPage, OkAfterOnlyViewingKeepsTheCommentaryOn)
{
    WriteServerSettings("[实时解盘-258]\r\n1=大盘解盘\r\n2=个股点评\r\n");
    RunPage(nullptr, true);
    // The default -7 is a value the page does not write, so a missing entry could not pass for a
    // stored 1 or 0.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("UserData", "RealtimeInfoOpen", -7), 1u);
    EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "实时解盘", "x"), "");
    // Every listed category unmarked: the commentary goes off.
    AfxGetApp()->WriteProfileString("UserData", "实时解盘", "1;2");
    // Both listed categories are suppressed now, so pressing OK without a click switches the main
    // setting to 0 and leaves the list "1;2" as it was.
    RunPage(nullptr, true);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("UserData", "RealtimeInfoOpen", -7), 0u);
    EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "实时解盘", "x"), "1;2");
    // No rows at all: the stored value stays.
    ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "serversetting.ini");
    AfxGetApp()->WriteProfileInt("UserData", "RealtimeInfoOpen", 1);
    // An empty list must not count as "nothing is marked", or OK would switch the commentary off
    // here as well.
    EXPECT_TRUE(RunPage(nullptr, true).empty());
    EXPECT_EQ(AfxGetApp()->GetProfileInt("UserData", "RealtimeInfoOpen", -7), 1u);
}

TEST_F(RealtimeSettingsPage, TheNewsExpressSwitch)
{
    // On is stored as -1 and off as 0. Another stored value such as 3 counts as off and is written
    // back as 0, and a click turns either state into the other.
    const struct
    {
        int nStored;
        bool bClick;
        int nWritten;
    } cases[] = {{0, false, 0}, {0, true, -1}, {-1, false, -1}, {-1, true, 0}, {3, false, 0}};
    for (const auto& c : cases)
    {
        AfxGetApp()->WriteProfileInt("UserData", "NewsExpressInfoOpen", c.nStored);
        RunPage(
            [&](HWND hPage) {
                if (c.bClick)
                    ::SendMessage(::GetDlgItem(hPage, IDC_REALTIME_NEWS_EXPRESS), BM_CLICK, 0, 0);
            },
            true);
        // GetProfileInt returns an unsigned value, so the cast is needed to compare with -1.
        EXPECT_EQ((int)AfxGetApp()->GetProfileInt("UserData", "NewsExpressInfoOpen", -7), c.nWritten)
            << c.nStored << c.bClick;
        // OK has to update the running program's variable together with the profile.
        EXPECT_EQ(g_lNewsExpressOpen, c.nWritten);
    }
    // Cancel writes nothing.
    AfxGetApp()->WriteProfileInt("UserData", "NewsExpressInfoOpen", -1);
    // The click does change the box on the page, so the unchanged -1 shows that the profile is
    // written on OK and not at the click.
    RunPage([](HWND hPage) { ::SendMessage(::GetDlgItem(hPage, IDC_REALTIME_NEWS_EXPRESS), BM_CLICK, 0, 0); },
            false);
    EXPECT_EQ((int)AfxGetApp()->GetProfileInt("UserData", "NewsExpressInfoOpen", -7), -1);
}

} // namespace
