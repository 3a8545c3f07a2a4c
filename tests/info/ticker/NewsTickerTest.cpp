// The news ticker in a window of its own under Xvfb: its stored settings,
// the layout of its entries, scrolling and pausing, the sources (news file,
// the block's quotes, the real-time notices), the answers that update them,
// and what a click on an entry opens.
#include "controls/ControlsTest.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "info/ticker/NewsTickerWnd.h"
#include "info/ticker/ScollSetSheet.h"
#include "support/RealClick.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/InfoFavorites.h"
#include "base/InfoIndexAnswer.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "datastore/DataPaths.h"
#include "pages/WatchedStockRequests.h"
#include <string>
#include <vector>

CONTROLS_TEST_APP()

namespace {

typedef std::vector<BYTE> Bytes;

// The main window the ticker talks to: it knows one block and the price
// unit and decimals of every stock, and records what is opened.
class FakeMain : public CWnd
{
public:
    // The block query is handed these same pointers, not copies. The fixture owns the entries and
    // deletes them in TearDown, after the tickers that may refer to them are gone.
    std::vector<StockEntry*> stocks;
    std::vector<std::pair<WPARAM, std::string>> opened;
    // Filled together with opened, so the same index in both lists describes one opening.
    std::vector<StockKey> openedKeys;
    int nBlockAsks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData)
        {
            if (wParam == TICKER_ASK_BLOCK)
            {
                nBlockAsks++;
                TickerBlockQuery* pQuery = (TickerBlockQuery*)lParam;
                // Another block name leaves the list empty and the answer is 0. The ticker's
                // default settings name this block, so a test need not store a name to get its
                // stocks.
                if (pQuery->strName == "自选板块")
                    for (StockEntry* p : stocks)
                        pQuery->stocks.Add(p);
                return (LRESULT)pQuery->stocks.GetSize();
            }
            // With a unit of 100 and two decimals, a price of 1050 reads as 10.50. The texts
            // expected in the quote test rest on these two answers.
            if (wParam == TICKER_ASK_PRICE_UNIT)
                return 100;
            if (wParam == TICKER_ASK_PRICE_DECIMALS)
                return 2;
            return 0;
        }
        if (message == g_nMsgCompileDragData)
        {
            // The parameter belongs to the sender and is used here only while the message is
            // handled, so the text and the key are copied out at once.
            const DragDataParam* p = (const DragDataParam*)lParam;
            opened.push_back(std::make_pair(wParam, std::string(p->szText)));
            openedKeys.push_back(p->key);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Makes a stock the caller must delete. Exactly six bytes of the code are copied without a
// terminator, so the code passed must have at least six characters. The reference price is in
// hundredths: 1000 stands for 10.00.
StockEntry* MakeStock(const char* pszCode, const char* pszName, long lRefPrice)
{
    StockEntry* p = new StockEntry;
    p->m_key.wMarketType = 0x1101;
    memcpy(p->m_key.szCode, pszCode, 6);
    StockEntry::CopyTextField(p->m_szName, sizeof(p->m_szName), pszName);
    p->m_lRefPrice = lRefPrice;
    return p;
}

// A quote answer of the type with the entries (head and 112-byte body each).
Bytes QuoteAnswer(WORD wType, const std::vector<Bytes>& entries)
{
    // The head is 20 bytes: the type in the first two, the number of entries as four bytes at 16.
    // The entries follow from byte 20 without padding, so two entries make 20 + 2 * 144 = 308
    // bytes.
    Bytes b(20, 0);
    memcpy(&b[0], &wType, 2);
    const long lCount = (long)entries.size();
    memcpy(&b[16], &lCount, 4);
    for (const Bytes& e : entries)
        b.insert(b.end(), e.begin(), e.end());
    return b;
}

// One entry of 144 bytes. The key begins the 32-byte head, and the body offsets are counted from
// there: the opening price at body 0 (byte 32), the current price at body 12 (byte 44), the unit
// at body 104 (byte 136). All other bytes stay zero.
Bytes QuoteEntry(const StockKey& key, long lOpen, long lNow, long lUnit)
{
    Bytes e(32 + 112, 0);
    memcpy(&e[0], &key, sizeof(key));
    memcpy(&e[32], &lOpen, 4);
    memcpy(&e[44], &lNow, 4);
    memcpy(&e[136], &lUnit, 4);
    return e;
}

InfoIndexRecord Notice(long lDate, long lTime, const char* pszTitle)
{
    // Zeroing the record first gives the title its end, since strncpy writes none when the text
    // fills the given size.
    InfoIndexRecord r = {};
    r.lDate = lDate;
    r.lSecondId = lTime;
    strncpy(r.szTitle, pszTitle, sizeof(r.szTitle) - 1);
    // The file name holds one real backslash followed by the letter n, not a line break. The
    // notice test expects the same text back as the entry's action.
    strcpy(r.szFile, "notice\\n.txt");
    return r;
}

// The requester at byte 4 is a parameter because the ticker tells its own answers from others by
// it. The length field counts bytes, not records, and a test can shorten the packet afterwards to
// make the two disagree.
Bytes NoticeAnswer(const std::vector<InfoIndexRecord>& records, long lRequester)
{
    Bytes b(INFO_ANSWER_DATA_OFFSET, 0);
    const WORD wType = 0x0502;
    memcpy(&b[0], &wType, 2);
    memcpy(&b[4], &lRequester, 4);
    strcpy((char*)&b[INFO_ANSWER_SOURCE_OFFSET], "%s分时资讯路径;P1;实时公告;infopath.ini");
    const long lLength = (long)(records.size() * sizeof(InfoIndexRecord));
    memcpy(&b[INFO_ANSWER_LENGTH_OFFSET], &lLength, 4);
    for (const InfoIndexRecord& r : records)
        b.insert(b.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
    return b;
}

// Hands over the packet as one complete event, with both sizes equal to the packet's. SendMessage
// returns after the handling, so the packet need only live for the call and the result can be
// checked on the next line.
void Deliver(CWnd* pWnd, Bytes& packet)
{
    CommEventRecord event = {36, 1, COMM_EVENT_DATA, 0, COMM_DATA_COMPLETE, 0, (long)packet.size(),
                             (long)packet.size(), packet.data()};
    pWnd->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
}

class NewsTickerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh profile. CWinApp releases its profile name with free, so the old
        // one is freed and the new one must be a heap copy. The write with three NULLs makes
        // Windows drop its cached copy of the deleted file, which could otherwise answer with old
        // values.
        m_strProfile = GetAppProfilePath();
        free((void*)theApp.m_pszProfileName);
        theApp.m_pszProfileName = _strdup(m_strProfile);
        ::DeleteFileA(m_strProfile);
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strProfile);
        ::DeleteFileA(GetTickerNoticesPath());
        m_main.CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_OVERLAPPEDWINDOW, 600, 400, 300, 200, NULL, NULL);
        // The bar is visible because a child window counts as visible, and is painted, only while
        // its parent is. Its size matches the place Make gives the ticker.
        m_bar.CreateEx(0, AfxRegisterWndClass(0), "状态栏", WS_POPUP | WS_VISIBLE, 0, 0, 420, 24, NULL, NULL);
        // These flags outlive a ticker. A test that ended during a pause, or after a first click,
        // would otherwise change how the next ticker scrolls or opens.
        GetNewsTickerShared().bScrolling = TRUE;
        GetNewsTickerShared().bPaused = FALSE;
        GetNewsTickerShared().bFirstClickSeen = FALSE;
    }
    // The tickers go first, while their parent bar and the main window they talk to still exist;
    // the stocks are deleted after both windows. Some tests set the global ticker pointer by hand,
    // so it is cleared here for the next test.
    void TearDown() override
    {
        DestroyNewsTickers(NULL);
        g_pNewsTickerWnd = NULL;
        GetNewsTickerShared().pDockParent = NULL;
        m_bar.DestroyWindow();
        m_main.DestroyWindow();
        for (StockEntry* p : m_main.stocks)
            delete p;
        ::DeleteFileA(GetTickerNoticesPath());
        for (const std::string& s : m_files)
            ::DeleteFileA(s.c_str());
    }

    // Settings stored before the ticker is made (it loads them).
    void Store(void (*pfnChange)(NewsTickerSettings&))
    {
        // Starting from the defaults lets a test name only what it changes. The change is a plain
        // function pointer, so the lambdas passed in must not capture anything.
        NewsTickerSettings s;
        SetNewsTickerDefaults(s);
        pfnChange(s);
        // The whole structure is stored as one binary block. Its length matters, because loading
        // ignores a block of another size and keeps the defaults.
        theApp.WriteProfileBinary("PimDynNews", "PimDynNews", (LPBYTE)&s, sizeof(s));
    }
    // Writes the news file into the settings folder and names it in the profile by its bare name.
    // It must run before Make for its sections to become the first entries. The path is kept so
    // that TearDown can delete the file.
    void NewsFile(const std::string& strText)
    {
        const std::string strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "TickerNews.ini";
        testsupport::WriteWholeFile(strPath, strText);
        ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());
        m_files.push_back(strPath);
        ::WritePrivateProfileStringA("ScollNew", "ScollNewFileName", "TickerNews.ini", m_strProfile);
    }
    CNewsTickerWnd* Make()
    {
        CNewsTickerWnd* p = CreateNewsTicker(&m_bar, &m_main, NULL);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. So this check only records a failure, and each caller asserts the pointer again
        // before using it.
        EXPECT_NE((CNewsTickerWnd*)NULL, p);
        // The status bar gives it its place.
        if (p != NULL)
            p->MoveWindow(0, 0, 420, 24);
        return p;
    }
    std::vector<std::string> Texts(CNewsTickerWnd* p)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < p->GetItemCount(); i++)
            texts.push_back((LPCSTR)p->GetItem(i)->m_strText);
        return texts;
    }

    CString m_strProfile;
    FakeMain m_main;
    CWnd m_bar;
    std::vector<std::string> m_files;
};

TEST_F(NewsTickerTest, SettingsDefaultsAndStoredBlock)
{
    LoadNewsTickerSettings();
    // A reference to the shared settings, so the changes made below are what
    // SaveNewsTickerSettings writes.
    NewsTickerSettings& s = GetNewsTickerSettings();
    EXPECT_EQ(80, s.lPeriod);
    EXPECT_EQ(1, s.lStep);
    EXPECT_EQ(5, s.lGap);
    EXPECT_EQ(0x0902, s.wFlags);
    EXPECT_EQ(TICKER_MOVE_LEFT, s.lDirection);
    EXPECT_STREQ("自选板块", s.szBlock);
    EXPECT_STREQ("宋体", s.font.lfFaceName);
    EXPECT_STREQ("10047;10049;10050;10057;10052;10051;10048;", s.szFields);
    // Stored: 632 letters; read back, the step is 1 again.
    s.lDirection = TICKER_MOVE_RIGHT;
    s.lStep = 7;
    // The chosen fields are kept in a list of their own, and saving turns that list into the
    // stored text. That is why szFields is not touched here, yet reads 10047;10049; after the
    // reload.
    GetNewsTickerFields().RemoveAll();
    GetNewsTickerFields().Add(10047);
    GetNewsTickerFields().Add(10049);
    SaveNewsTickerSettings();
    char szValue[1024] = "";
    ::GetPrivateProfileStringA("PimDynNews", "PimDynNews", "", szValue, sizeof(szValue), m_strProfile);
    // The profile holds two letters for each byte, so 632 letters are a structure of 316 bytes.
    // The block of 315 bytes further down is therefore just one byte short.
    EXPECT_EQ(632u, strlen(szValue));
    LoadNewsTickerSettings();
    EXPECT_EQ(TICKER_MOVE_RIGHT, GetNewsTickerSettings().lDirection);
    EXPECT_EQ(1, GetNewsTickerSettings().lStep);
    EXPECT_STREQ("10047;10049;", GetNewsTickerSettings().szFields);
    GetNewsTickerFields().RemoveAll();
    // Another length keeps the defaults; a face name without its end is cut.
    BYTE shortBlock[315] = {};
    theApp.WriteProfileBinary("PimDynNews", "PimDynNews", shortBlock, sizeof(shortBlock));
    LoadNewsTickerSettings();
    EXPECT_EQ(TICKER_MOVE_LEFT, GetNewsTickerSettings().lDirection);
    NewsTickerSettings open;
    SetNewsTickerDefaults(open);
    // All 32 places of the name are filled and no terminator is left. Loading must give back 31
    // letters, as the last place is needed for the end.
    memset(open.font.lfFaceName, 'X', sizeof(open.font.lfFaceName));
    theApp.WriteProfileBinary("PimDynNews", "PimDynNews", (LPBYTE)&open, sizeof(open));
    LoadNewsTickerSettings();
    EXPECT_EQ(LF_FACESIZE - 1, (int)strlen(GetNewsTickerSettings().font.lfFaceName));
}

// The floating ticker is made as the first page opens: it shows at once, on
// top, and the keyboard stays in the window the user has.
TEST_F(NewsTickerTest, FloatingTickerShowsWithoutTakingTheKeyboard)
{
    Store([](NewsTickerSettings& s) { s.wFlags |= TICKER_FLOATING; });
    HWND hFrame = ::CreateWindowExA(0, "STATIC", "in use", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, NULL,
                                    NULL, NULL, NULL);
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 120, 20, hFrame, NULL,
                                   NULL, NULL);
    ::SetForegroundWindow(hFrame);
    ::SetFocus(hEdit);
    // The field must really have the focus before the ticker is made, or the checks at the end
    // would say nothing about the ticker.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hEdit; })) << "the field focused";

    // Called directly and not through Make, so no later move of the window can be what shows it.
    CNewsTickerWnd* p = CreateNewsTicker(&m_bar, &m_main, NULL);
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    EXPECT_TRUE(p->IsWindowVisible());
    EXPECT_TRUE(p->GetExStyle() & WS_EX_TOPMOST);
    // What the showing posted or sent (an activation) has been handled.
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(hEdit, ::GetFocus());
    EXPECT_EQ(hFrame, ::GetActiveWindow());
    ::DestroyWindow(hFrame);
}

TEST_F(NewsTickerTest, FieldListOfAllSlots)
{
    NewsTickerSettings s;
    SetNewsTickerDefaults(s);
    CDWordArray fields;
    for (int i = 0; i < 30; i++)
        fields.Add(10047 + i);
    // Thirty fields are offered, but each takes six characters with its semicolon and the area
    // holds 162. So 27 fit (27 * 6 = 162), index 161 is the last semicolon, and the last field
    // read back is 10047 + 26 = 10073.
    WriteNewsTickerFields(s, fields);
    // 27 fields of six characters fill the area without a terminator.
    EXPECT_EQ(0, memcmp(s.szFields, "10047;10048;", 12));
    EXPECT_EQ(';', s.szFields[161]);
    CDWordArray back;
    ParseNewsTickerFields(s, back);
    ASSERT_EQ(27, back.GetSize());
    EXPECT_EQ(10073u, back[26]);
}

TEST_F(NewsTickerTest, EmptyTickerPaintsTheBackground)
{
    Store([](NewsTickerSettings& s) {
        s.crBack = RGB(10, 20, 200);
        s.wFlags = TICKER_HORIZONTAL;
    });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    EXPECT_EQ(0, p->GetItemCount());
    // Without entries the length is just the 20 pixels that otherwise follow the last entry.
    EXPECT_EQ(20, p->GetContentLength());
    EXPECT_TRUE(p->IsScrollTimerRunning());
    // The button column is the right 17 pixels.
    EXPECT_EQ(420 - 17, p->GetScrollArea().Width());
    CWnd* pButton = p->GetDlgItem(TICKER_BUTTON_ID);
    ASSERT_NE((CWnd*)NULL, pButton);
    EXPECT_TRUE(pButton->IsWindowVisible());
    CRect rcButton;
    pButton->GetWindowRect(&rcButton);
    p->ScreenToClient(&rcButton);
    EXPECT_EQ(CRect(420 - 17, 0, 420, 24), rcButton);
    p->UpdateWindow();
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(p->m_hWnd, 100, 10) == RGB(10, 20, 200); }));
    EXPECT_EQ(RGB(10, 20, 200), ClientPixel(p->m_hWnd, 5, 3));
}

TEST_F(NewsTickerTest, NewsFileSections)
{
    // The first two values of a section, whatever their keys, are joined by a blank into the
    // entry's text, and a third becomes its action. Section b has a single value and gives no
    // entry, so four sections make three entries.
    NewsFile("[a]\r\nk1=X\r\nk2=Y\r\n[b]\r\nonly=Z\r\n[c]\r\n1=看盘\r\n2=提示\r\n3=http://127.0.0.1/n.htm\r\n"
             "[d]\r\n1=内部\r\n2=处理\r\n3=#arg#5\r\n");
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    EXPECT_EQ((std::vector<std::string>{"X Y", "看盘 提示", "内部 处理"}), Texts(p));
    EXPECT_EQ("", std::string(p->GetItem(0)->m_strAction));
    EXPECT_EQ(TICKER_IMAGE_NEWS, p->GetItem(0)->m_nImage);
    // Entries follow each other with the gap; the content ends 20 further.
    const CRect& r0 = p->GetItem(0)->m_rect;
    const CRect& r1 = p->GetItem(1)->m_rect;
    const CRect& r2 = p->GetItem(2)->m_rect;
    EXPECT_EQ(0, r0.left);
    EXPECT_EQ(r0.right + 5, r1.left);
    EXPECT_EQ(r2.right + 20 + 5, p->GetContentLength());
    // Opening: no action nothing, an address to the main window, a handler
    // reference nothing.
    for (int i = 0; i < 3; i++)
        p->GetItem(i)->Open(FALSE);
    // Three entries were opened and one opening arrived: the first has no action and the third's
    // begins with #arg#.
    ASSERT_EQ(1u, m_main.opened.size());
    EXPECT_EQ((WPARAM)0x1009, m_main.opened[0].first);
    EXPECT_EQ("http://127.0.0.1/n.htm", m_main.opened[0].second);
}

TEST_F(NewsTickerTest, ScrollsAndPausesAtAnEntryStart)
{
    NewsFile("[a]\r\n1=第一条\r\n2=消息\r\n[b]\r\n1=第二条\r\n2=消息\r\n");
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE; });
    ::WritePrivateProfileStringA("PauseTimeSec", "PauseTimeSec", "2", m_strProfile);
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    ASSERT_EQ(2, p->GetItemCount());
    NewsTickerShared& shared = GetNewsTickerShared();
    // One pixel a tick: 80 ms a tick is 12.5 pixels a second.
    p->SetScrollOffset(0);
    // Ticks are called by hand to count exact steps. The window's own timer runs too, but its
    // messages are handled only while the test pumps, so none can slip in between these calls.
    p->Tick(TICKER_SCROLL_TIMER);
    EXPECT_EQ(1, p->GetScrollOffset());
    // The second entry's start one step ahead of the left edge: a pause.
    const int nLeft = p->GetItem(1)->m_rect.left;
    // Two pixels before the entry's start, one step leads to nLeft - 1, and the next would reach
    // the start itself. The ticker stops there and sets both flags, so another tick leaves the
    // offset alone.
    p->SetScrollOffset(nLeft - 2);
    p->Tick(TICKER_SCROLL_TIMER);
    EXPECT_EQ(nLeft - 1, p->GetScrollOffset());
    EXPECT_TRUE(shared.bPaused);
    EXPECT_FALSE(shared.bScrolling);
    p->Tick(TICKER_SCROLL_TIMER);
    EXPECT_EQ(nLeft - 1, p->GetScrollOffset()) << "held while paused";
    // The pause timer (PauseTimeSec) lets it go on.
    EXPECT_TRUE(PumpUntil([&] { return !shared.bPaused; }));
    EXPECT_TRUE(shared.bScrolling);
    // Past the content's end it starts again at 1; moving right it wraps
    // to the end.
    p->SetScrollOffset(p->GetContentLength());
    p->Tick(TICKER_SCROLL_TIMER);
    EXPECT_EQ(1, p->GetScrollOffset());
    // The direction is read from the shared settings at each tick, so it takes effect without a
    // new layout. From offset 1 a step to the right comes to 0, which wraps to the content length.
    GetNewsTickerSettings().lDirection = TICKER_MOVE_RIGHT;
    p->SetScrollOffset(1);
    p->Tick(TICKER_SCROLL_TIMER);
    EXPECT_EQ(p->GetContentLength(), p->GetScrollOffset());
    GetNewsTickerSettings().lDirection = TICKER_MOVE_LEFT;
    // The real timer moves the line.
    p->SetScrollOffset(3);
    // From 3 the offset must pass 5, which takes three steps of the real timer, about 240 ms at
    // the default period of 80.
    EXPECT_TRUE(PumpUntil([&] { return p->GetScrollOffset() > 5; }));
}

TEST_F(NewsTickerTest, PeriodZeroStartsNoTimer)
{
    Store([](NewsTickerSettings& s) { s.lPeriod = 0; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    EXPECT_FALSE(p->IsScrollTimerRunning());
    // A new layout can start the timer, as the settings tests rely on its state after a change, so
    // the period of 0 is checked after it as well.
    p->Layout(NULL);
    EXPECT_FALSE(p->IsScrollTimerRunning());
}

TEST_F(NewsTickerTest, QuoteEntriesOfTheBlock)
{
    m_main.stocks = {MakeStock("600000", "浦发银行", 1000), MakeStock("600004", "白云机场", 800)};
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_BLOCK_QUOTES; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    // NewsTickerWatchesStocks takes no window, so the ticker under test is made known through the
    // global pointer. Make does not set it.
    g_pNewsTickerWnd = p;
    ASSERT_EQ(2, p->GetItemCount());
    NewsTickerItem* pItem = p->GetItem(0);
    EXPECT_EQ("浦发银行", std::string(pItem->m_strText));
    EXPECT_EQ(" -", std::string(pItem->GetFieldText(10049)));
    // Ten letter widths per chosen field (seven by default), one pixel and the image.
    {
        CClientDC dc(p);
        CFont* pOld = dc.SelectObject(GetNewsTickerShared().pFont);
        const int nLetter = dc.GetTextExtent("A", 1).cx;
        dc.SelectObject(pOld);
        ASSERT_NE((CImageList*)NULL, GetNewsTickerShared().pImages);
        // Seven default fields of ten letters each give 70 letter widths; the image takes 16
        // pixels. The letter is measured in the ticker's own font, so the check does not depend on
        // which font is installed.
        EXPECT_EQ(70 * nLetter + 1 + 16, pItem->m_rect.Width());
    }
    // An answer: current 1050 against 1000, unit 100 shares, 2 decimals.
    Bytes answer = QuoteAnswer(0x0A03, {QuoteEntry(m_main.stocks[0]->m_key, 0, 1050, 100)});
    Deliver(p, answer);
    // The entry made before the answer is updated in place, so pItem stays usable. The change is
    // 1050 - 1000 = 50, shown as +0.50, and 50 of 1000 is +5.00 percent. The opening price of 0
    // shows as no value.
    EXPECT_EQ("+10.50", std::string(pItem->GetFieldText(10049)));
    EXPECT_EQ("+0.50", std::string(pItem->GetFieldText(10050)));
    EXPECT_EQ("+5.00", std::string(pItem->GetFieldText(10057)));
    EXPECT_EQ(std::string(g_szNoValueText), std::string(pItem->GetFieldText(10048))) << "open 0";
    EXPECT_EQ(" -", std::string(p->GetItem(1)->GetFieldText(10049)));
    // A stock of another market kind with no known body stops the walk.
    StockKey unknown = m_main.stocks[1]->m_key;
    unknown.wMarketType = 0x0F01;
    // The second entry is well formed and would show 9.00. It stays at its dash because the length
    // of the unknown first entry cannot be told, so nothing after it can be found.
    Bytes stopped = QuoteAnswer(0x0201, {QuoteEntry(unknown, 0, 1, 100), QuoteEntry(m_main.stocks[1]->m_key, 0, 900, 100)});
    Deliver(p, stopped);
    EXPECT_EQ(" -", std::string(p->GetItem(1)->GetFieldText(10049)));
    // An entry cut short by the end of the event is not read.
    Bytes cut = QuoteAnswer(0x0201, {QuoteEntry(m_main.stocks[1]->m_key, 0, 900, 100)});
    // The count still says one entry, but 163 of its 164 bytes are left. The complete answer of
    // the same type below is taken, which shows that the length and not the type kept this one
    // out.
    cut.resize(cut.size() - 1);
    Deliver(p, cut);
    EXPECT_EQ(" -", std::string(p->GetItem(1)->GetFieldText(10049)));
    Bytes whole = QuoteAnswer(0x0201, {QuoteEntry(m_main.stocks[1]->m_key, 0, 760, 100)});
    Deliver(p, whole);
    EXPECT_EQ("-7.60", std::string(p->GetItem(1)->GetFieldText(10049)));
    // The page frame's questions: the keys to watch and the quote request.
    CWordArray keys;
    EXPECT_EQ(2, (int)p->SendMessage(g_nMsgCompileData, TICKER_CODE_WATCHED, (LPARAM)&keys));
    // The message returns the number of keys, while the array holds words: two keys of eight bytes
    // are eight words.
    ASSERT_EQ(8, keys.GetSize());
    EXPECT_EQ(0x1101, keys[0]);
    EXPECT_TRUE(NewsTickerWatchesStocks());
    WORD wSerial = 9;
    // The serial goes both ways: it carries 9 in, which appears at byte 2 of the request, and
    // comes back as the request's length of 44. The key count is at byte 16 and the keys follow
    // from byte 20. The buffer is the caller's to release with delete[].
    BYTE* pRequest = (BYTE*)p->SendMessage(g_nMsgCompileData, TICKER_CODE_QUOTE_REQUEST, (LPARAM)&wSerial);
    ASSERT_NE((BYTE*)NULL, pRequest);
    EXPECT_EQ(28 + 16, wSerial);
    EXPECT_EQ(0x0A03, *(WORD*)pRequest);
    EXPECT_EQ(9, pRequest[2]);
    EXPECT_EQ(2, *(WORD*)(pRequest + 16));
    EXPECT_EQ(0, memcmp(pRequest + 20, &m_main.stocks[0]->m_key, 8));
    EXPECT_EQ(0, memcmp(pRequest + 28, &m_main.stocks[1]->m_key, 8));
    delete[] pRequest;
    // Opening a quote entry shows the stock.
    pItem->Open(FALSE);
    ASSERT_EQ(1u, m_main.opened.size());
    EXPECT_EQ((WPARAM)0x1000, m_main.opened[0].first);
    EXPECT_EQ(0, memcmp(&m_main.openedKeys[0], &m_main.stocks[0]->m_key, sizeof(StockKey)));
}

TEST_F(NewsTickerTest, NoStocksNoWatchedKeys)
{
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_BLOCK_QUOTES; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    g_pNewsTickerWnd = p;
    EXPECT_FALSE(NewsTickerWatchesStocks());
    WORD wSerial = 1;
    // With no stocks the answer is 0, so there is no buffer to release here.
    EXPECT_EQ(0, (int)p->SendMessage(g_nMsgCompileData, TICKER_CODE_QUOTE_REQUEST, (LPARAM)&wSerial));
    CPtrArray packets;
    CDWordArray lengths;
    // The packets handed back belong to the caller, hence the loop that deletes each one.
    BuildWatchedStockRequests(packets, lengths);
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
}

TEST_F(NewsTickerTest, NoticeAnswerKeepsTheTwentyNewest)
{
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_NOTICES; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    EXPECT_EQ(0, p->GetItemCount());
    std::vector<InfoIndexRecord> records;
    // Dates and times rise with i, ten records to a day, so a higher number is always newer.
    // Records 10 to 29 are the twenty newest.
    for (int i = 0; i < 30; i++)
        records.push_back(Notice(20240101 + i / 10, 93000 + i, ("公告" + std::to_string(i)).c_str()));
    records[29].szTitle[0] = '\0';   // the newest has no title
    // Another requester: not the ticker's.
    Bytes other = NoticeAnswer(records, 0x1234);
    Deliver(p, other);
    EXPECT_EQ(0, p->GetItemCount());
    Bytes answer = NoticeAnswer(records, 0x0502);
    Deliver(p, answer);
    // The cut to twenty comes before the untitled notice is dropped: 29 counts among the twenty
    // and then falls out, leaving 28 down to 10, newest first. Dropping it first would have let in
    // 9 and given twenty entries.
    ASSERT_EQ(19, p->GetItemCount());
    EXPECT_EQ("公告28", std::string(p->GetItem(0)->m_strText));
    EXPECT_EQ("公告10", std::string(p->GetItem(18)->m_strText));
    EXPECT_EQ(TICKER_KIND_NOTICE, p->GetItem(0)->m_nKind);
    EXPECT_EQ(TICKER_IMAGE_NOTICE, p->GetItem(0)->m_nImage);
    EXPECT_EQ("notice\\n.txt", std::string(p->GetItem(0)->m_strAction));
    // The file holds the same 19, with the answer's source text.
    int nCount = 0;
    InfoFavoriteRecord* pFile = LoadInfoFavorites(nCount, GetTickerNoticesPath());
    ASSERT_NE((InfoFavoriteRecord*)NULL, pFile);
    EXPECT_EQ(19, nCount);
    EXPECT_STREQ("公告28", pFile[0].record.szTitle);
    EXPECT_EQ(0, strncmp(pFile[0].szSource, "%s分时资讯路径;P1;实时公告", 20));
    delete[] pFile;
    // A damaged answer (length past the event) changes nothing.
    Bytes damaged = NoticeAnswer({Notice(20250101, 1, "新")}, 0x0502);
    // The length field still names a whole record while ten bytes are missing. Had it been taken,
    // this notice of 2025 would have come first.
    damaged.resize(damaged.size() - 10);
    Deliver(p, damaged);
    EXPECT_EQ(19, p->GetItemCount());
}

TEST_F(NewsTickerTest, NewsFileAnswerRewritesTheFile)
{
    NewsFile("[a]\r\n1=旧\r\n2=消息\r\n");
    Store([](NewsTickerSettings& s) { s.wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    ASSERT_EQ(1, p->GetItemCount());
    // Builds a file answer: the type at byte 0, the file name at 224, the length of the content at
    // 416 and the content from 420. The name decides whether the ticker takes it.
    auto fileAnswer = [](const char* pszName, const std::string& strContent) {
        Bytes b(420 + strContent.size(), 0);
        const WORD wType = 0x0505;
        memcpy(&b[0], &wType, 2);
        strcpy((char*)&b[224], pszName);
        const long lLength = (long)strContent.size();
        memcpy(&b[416], &lLength, 4);
        memcpy(&b[420], strContent.data(), strContent.size());
        return b;
    };
    const std::string strNew = "[a]\r\n1=旧\r\n2=消息\r\n[b]\r\n1=新\r\n2=消息\r\n";
    Bytes other = fileAnswer("Other.ini", strNew);
    Deliver(p, other);
    EXPECT_EQ(1, p->GetItemCount());
    // The name differs from the stored one in its letter case and still counts as the ticker's
    // file. The content then replaces the file and the entries are made anew from it.
    Bytes answer = fileAnswer("tickernews.INI", strNew);
    Deliver(p, answer);
    EXPECT_EQ((std::vector<std::string>{"旧 消息", "新 消息"}), Texts(p));
    EXPECT_EQ(strNew, testsupport::ReadWholeFile(m_files[0]));
    // A length past the answer's end is not taken.
    Bytes damaged = fileAnswer("TickerNews.ini", "[c]\r\n1=a\r\n2=b\r\n");
    const long lLong = 4000;
    memcpy(&damaged[416], &lLong, 4);
    Deliver(p, damaged);
    EXPECT_EQ(strNew, testsupport::ReadWholeFile(m_files[0]));
}

TEST_F(NewsTickerTest, SecondClickModeOpensOnTheSecondClick)
{
    NewsFile("[c]\r\n1=看盘\r\n2=提示\r\n3=http://127.0.0.1/n.htm\r\n");
    Store([](NewsTickerSettings& s) {
        s.wFlags = TICKER_HORIZONTAL | TICKER_NEWS_FILE;
        s.lSingleClick = 0;
        // A period of 0 keeps the entry in place, so both clicks at the same point meet it.
        s.lPeriod = 0;
    });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    p->SetScrollOffset(0);
    // At offset 0 the entry's rectangle, which is measured along the content, also gives its place
    // in the window.
    const CRect rc = p->GetItem(0)->m_rect;
    const CPoint pt(rc.left + 20, p->GetScrollArea().Height() / 2);
    ASSERT_EQ(p->GetItem(0), p->HitTest(pt));
    auto click = [&] {
        // The release is queued before the press is sent. If the handling of the press waits for
        // the button to come up, it finds the message already there and does not hang.
        p->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        p->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    };
    click();
    EXPECT_EQ(0u, m_main.opened.size()) << "the first click opens nothing";
    click();
    ASSERT_EQ(1u, m_main.opened.size());
    EXPECT_EQ("http://127.0.0.1/n.htm", m_main.opened[0].second);
    // A point in the gap after an entry hits nothing.
    EXPECT_EQ((NewsTickerItem*)NULL, p->HitTest(CPoint(rc.right - 2, pt.y)));
}

} // namespace

namespace {

CSetProperty* PageOfSheet(HWND hSheet)
{
    // FromHandlePermanent gives just the objects MFC already keeps for a window and makes no
    // temporary one, so any other window ends in NULL here. The page is a member of the sheet and
    // must not be used after it.
    CScollSetSheet* pSheet = dynamic_cast<CScollSetSheet*>(CWnd::FromHandlePermanent(hSheet));
    return pSheet != NULL ? &pSheet->m_page : NULL;
}

// The thumb put at the position and released, as the mouse does it.
void ReleaseThumb(CSetProperty* pPage, int nPos)
{
    // Setting the position by message sends the parent no notification, so the release that makes
    // the page read the thumb is sent separately.
    pPage->m_speed.SetPos(nPos);
    NMHDR nm = {pPage->m_speed.m_hWnd, (UINT_PTR)IDC_TICKER_SPEED, (UINT)NM_RELEASEDCAPTURE};
    pPage->SendMessage(WM_NOTIFY, IDC_TICKER_SPEED, (LPARAM)&nm);
}

COLORREF SwatchPixel(CSetProperty* pPage, UINT nId)
{
    // RDW_UPDATENOW paints before the call returns, so the pixel read next shows the present
    // colour and not the last one painted.
    HWND hSwatch = ::GetDlgItem(pPage->m_hWnd, nId);
    ::RedrawWindow(hSwatch, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC hDC = ::GetDC(hSwatch);
    const COLORREF cr = ::GetPixel(hDC, 10, 5);
    ::ReleaseDC(hSwatch, hDC);
    return cr;
}

} // namespace

TEST_F(NewsTickerTest, SettingsSheetSpeedThumbAndClickMode)
{
    // A stored period of 0 shows the thumb in the middle and becomes 51.
    Store([](NewsTickerSettings& s) {
        s.lPeriod = 0;
        s.lSingleClick = 1;
        strcpy(s.font.lfFaceName, "宋体");
        s.font.lfHeight = -12;
    });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    // A reference, so the script sees the period change after each release while the sheet is
    // still open.
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    int nShownPos = -1;
    std::string strFont, strTab;
    BOOL bSingleChecked = FALSE;
    struct Step
    {
        int nPos;
        long lPeriod;
        BOOL bRunning;
    };
    std::vector<Step> steps;
    BOOL bSecondClickMode = FALSE, bNoApply = FALSE;
    ModalScript script;
    // The script must be ready before the menu command, which does not return until the sheet is
    // closed. Results are kept in variables and checked afterwards; if the page is not found, the
    // list of steps stays empty and the count check fails.
    script.Then("设置", [&](HWND hSheet) {
        CSetProperty* pPage = PageOfSheet(hSheet);
        if (pPage == NULL)
            return;
        nShownPos = pPage->m_speed.GetPos();
        strFont = ModalScript::WindowText(::GetDlgItem(pPage->m_hWnd, IDC_TICKER_FONT));
        strTab = ModalScript::WindowText(pPage->m_hWnd);
        bSingleChecked = pPage->IsDlgButtonChecked(IDC_TICKER_SINGLE_CLICK);
        bNoApply = ::GetDlgItem(hSheet, ID_APPLY_NOW) == NULL || !::IsWindowVisible(::GetDlgItem(hSheet, ID_APPLY_NOW));
        // Fully left stops scrolling, fully right gives 1 ms, 30 gives 71.
        for (int nPos : {0, 100, 30})
        {
            // The period is 101 less the position: 100 gives 1, 30 gives 71, and the middle
            // position 50 gives 51. Position 0 is the exception and stores 0, which stops the
            // timer. After it the timer must start again at 100.
            ReleaseThumb(pPage, nPos);
            steps.push_back({nPos, settings.lPeriod, p->IsScrollTimerRunning()});
        }
        ::SendMessage(::GetDlgItem(pPage->m_hWnd, IDC_TICKER_SECOND_CLICK), BM_CLICK, 0, 0);
        bSecondClickMode = settings.lSingleClick == 0;
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    p->RunMenuCommand(TICKER_CMD_SETTINGS);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(50, nShownPos);
    EXPECT_EQ("宋体,12", strFont);
    EXPECT_EQ("外观设置", strTab);
    EXPECT_TRUE(bSingleChecked);
    EXPECT_TRUE(bNoApply);
    ASSERT_EQ(3u, steps.size());
    EXPECT_EQ(0, steps[0].lPeriod);
    EXPECT_FALSE(steps[0].bRunning) << "the thumb fully left stops scrolling";
    EXPECT_EQ(1, steps[1].lPeriod);
    EXPECT_TRUE(steps[1].bRunning);
    EXPECT_EQ(71, steps[2].lPeriod);
    EXPECT_TRUE(steps[2].bRunning);
    EXPECT_TRUE(bSecondClickMode);
    // OK saved the settings.
    NewsTickerSettings stored = {};
    LPBYTE pData = NULL;
    UINT nBytes = 0;
    // Read from the profile and not from the shared settings, so the check proves that OK wrote
    // them. MFC allocates the data, which the caller deletes, and the size is checked before it is
    // copied.
    ASSERT_TRUE(theApp.GetProfileBinary("PimDynNews", "PimDynNews", &pData, &nBytes));
    ASSERT_EQ((UINT)sizeof(stored), nBytes);
    memcpy(&stored, pData, nBytes);
    delete[] pData;
    EXPECT_EQ(71, stored.lPeriod);
    EXPECT_EQ(0, stored.lSingleClick);
}

TEST_F(NewsTickerTest, SettingsSheetColoursStayAfterCancel)
{
    Store([](NewsTickerSettings& s) {
        s.crBack = RGB(255, 255, 255);
        s.crText = RGB(0, 0, 0);
    });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    NewsTickerSettings& settings = GetNewsTickerSettings();
    COLORREF crBefore = 0, crAfter = 0, crUntouched = 0;
    // Both start with the value that fails, so a script that never ran cannot pass these checks.
    BOOL bRunningAfterColour = TRUE, bStoppedAfterFont = FALSE;
    std::string strFont;
    ModalScript script;
    script.Then("设置", [&](HWND hSheet) {
        CSetProperty* pPage = PageOfSheet(hSheet);
        if (pPage == NULL)
            return;
        crBefore = SwatchPixel(pPage, IDC_TICKER_BACK_SWATCH);
        // The second argument says whether the colour dialog ended with a choice. Here it did; the
        // later call passes FALSE, and its colour must be ignored.
        pPage->TakeColour(IDC_TICKER_BACK_SWATCH, TRUE, RGB(0, 0, 255));
        crAfter = SwatchPixel(pPage, IDC_TICKER_BACK_SWATCH);
        crUntouched = SwatchPixel(pPage, IDC_TICKER_TEXT_SWATCH);
        // A period of 0 stays stopped after a colour or a font choice.
        ReleaseThumb(pPage, 0);
        pPage->TakeColour(IDC_TICKER_TEXT_SWATCH, FALSE, RGB(1, 1, 1));
        bRunningAfterColour = p->IsScrollTimerRunning();
        // A copy, so the shared font changes through TakeFont alone. The negative height -16 is
        // shown as 16 after the name.
        LOGFONTA lf = settings.font;
        lf.lfHeight = -16;
        pPage->TakeFont(lf);
        bStoppedAfterFont = !p->IsScrollTimerRunning();
        strFont = ModalScript::WindowText(::GetDlgItem(pPage->m_hWnd, IDC_TICKER_FONT));
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    p->RunMenuCommand(TICKER_CMD_SETTINGS);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(RGB(255, 255, 255), crBefore);
    EXPECT_EQ(RGB(0, 0, 255), crAfter);
    EXPECT_EQ(RGB(0, 0, 0), crUntouched);
    EXPECT_FALSE(bRunningAfterColour);
    EXPECT_TRUE(bStoppedAfterFont);
    EXPECT_EQ(-16, settings.font.lfHeight);
    EXPECT_NE(std::string::npos, strFont.find(",16"));
    // Cancel undoes nothing: the new colour is in effect for the next layout.
    EXPECT_EQ((long)RGB(0, 0, 255), settings.crBack);
    EXPECT_EQ((long)RGB(0, 0, 0), settings.crText) << "a colour dialog left without a choice changes nothing";
    // The colour is already in the settings, but the window is laid out again before the painted
    // pixel is awaited.
    p->Layout(NULL);
    EXPECT_TRUE(PumpUntil([&] {
        CClientDC dc(p);
        return dc.GetPixel(p->GetScrollArea().right - 3, p->GetScrollArea().CenterPoint().y) == RGB(0, 0, 255);
    }, 10000)) << "the scroll area is painted in the new colour";
}

namespace {

// The pointer moved to the screen point (absolute, as the mouse reports it).
void MoveMouseTo(POINT pt, DWORD dwButton)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 whatever the screen's size. Dividing by the width less
    // one maps the last pixel exactly: on a screen 1024 wide, 1023 becomes 65535.
    input.mi.dx = (LONG)(pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)(pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    // The button flag travels in the same event as the movement, so the press or release happens
    // at the given point.
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButton;
    ::SendInput(1, &input, sizeof(input));
}

} // namespace

TEST_F(NewsTickerTest, SettingsSheetThumbDraggedByTheMouse)
{
    Store([](NewsTickerSettings& s) { s.lPeriod = 80; });
    CNewsTickerWnd* p = Make();
    ASSERT_NE((CNewsTickerWnd*)NULL, p);
    ASSERT_TRUE(p->IsScrollTimerRunning());
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    // The sheet without its modal loop: this thread's pumping serves it.
    CScollSetSheet sheet("设置", NULL);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME));
    // Real input goes to whatever window lies under the pointer, so the sheet is kept above all
    // others before the mouse is used.
    sheet.SetWindowPos(&CWnd::wndTopMost, 200, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(sheet.m_hWnd);
    CSliderCtrl& speed = sheet.m_page.m_speed;
    ASSERT_NE((HWND)NULL, speed.m_hWnd);
    // The period of 80 read backwards through the slider's rule: 101 - 80 = 21.
    EXPECT_EQ(21, speed.GetPos());
    // Drags the thumb by the mouse to the channel's end on one side.
    auto drag = [&](bool bRight) {
        RECT rcThumb, rcChannel;
        // Asked for anew at each drag, as the thumb stands elsewhere after the first one.
        speed.SendMessage(TBM_GETTHUMBRECT, 0, (LPARAM)&rcThumb);
        speed.SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&rcChannel);
        POINT ptFrom = testsupport::Centre(rcThumb);
        // The target lies 30 pixels beyond the channel, so the thumb is held at its end position
        // even if the pointer is some pixels off.
        POINT ptTo = {bRight ? rcChannel.right + 30 : rcChannel.left - 30, ptFrom.y};
        speed.ClientToScreen(&ptFrom);
        speed.ClientToScreen(&ptTo);
        MoveMouseTo(ptFrom, 0);
        // The pointer must have arrived before the press, and the press must be handled before the
        // movement, or the slider would not see a drag that began on its thumb.
        EXPECT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
        MoveMouseTo(ptFrom, MOUSEEVENTF_LEFTDOWN);
        EXPECT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
        POINT ptHalf = {(ptFrom.x + ptTo.x) / 2, ptFrom.y};
        MoveMouseTo(ptHalf, 0);
        MoveMouseTo(ptTo, 0);
        EXPECT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
        MoveMouseTo(ptTo, MOUSEEVENTF_LEFTUP);
    };
    drag(false);
    // The release was just put in the input queue, so the new period is awaited and not read at
    // once.
    EXPECT_TRUE(PumpUntil([&] { return settings.lPeriod == 0; })) << "period " << settings.lPeriod;
    EXPECT_EQ(0, speed.GetPos());
    EXPECT_FALSE(p->IsScrollTimerRunning()) << "fully left: no scrolling";
    drag(true);
    EXPECT_TRUE(PumpUntil([&] { return settings.lPeriod == 1; })) << "period " << settings.lPeriod;
    EXPECT_TRUE(p->IsScrollTimerRunning());
    // The sheet is a local object without a modal loop to close it, so its window is destroyed
    // here, before the object itself goes.
    sheet.DestroyWindow();
}
