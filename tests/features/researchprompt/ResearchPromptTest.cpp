// The research-report search prompt under the display: stocks arrive as the
// keyboard wizard delivers them ("Compile Drag Data"), the day's limit
// comes from the user service information, Search.dat remembers the day's
// stocks per user, and 确定 hands the chosen stocks to the page frame.
#include "features/dormant/QajTip.h"
#include "features/dormant/ResearchPromptRes.h"
#include "features/dormant/SearchLog.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "calc/LetterCoding.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The key is cleared first so that bytes behind a short code are zero. Keys are stored in
// Search.dat as raw bytes, and leftovers would make equal stocks differ.
StockKey Key(LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    SetStockCode(key, lpszCode);
    return key;
}

// The market tables belong to the whole process, so the four stocks are added once. Their names
// must be found there, because the tests compare names and not codes.
void AddMarket()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    infos.push_back(markettest::MakeSub("A", 0x1101, 0, 4));
    stocks.push_back(markettest::MakeStock("浦发银行", 0x1101, "600000", 10000, 1000));
    stocks.push_back(markettest::MakeStock("白云机场", 0x1101, "600001", 20000, 1000));
    stocks.push_back(markettest::MakeStock("东风汽车", 0x1101, "600002", 5000, 0));
    stocks.push_back(markettest::MakeStock("中国国贸", 0x1101, "600003", 8000, 0));
    std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1100, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
}

std::vector<std::string> s_texts;
std::vector<std::string> s_questions;
// The default answer is no, so a question that a test did not expect cannot lead to a hand-over.
int s_nAnswer = IDNO;
// A fixed day in the form yyyymmdd, which lets a test store entries for "today" or for the day
// before without the real clock.
long s_lToday = 20261215;
std::vector<std::vector<std::string>> s_handed;   // the names of each hand-over

void RecordText(CWnd*, const CString& strText)
{
    s_texts.push_back((LPCSTR)strText);
}
int RecordQuestion(CWnd*, const CString& strText)
{
    s_questions.push_back((LPCSTR)strText);
    return s_nAnswer;
}
long Today()
{
    return s_lToday;
}

// The page frame: records the stocks handed to it.
LRESULT CALLBACK FrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The message number is registered at run time, and 0 would mean that registration failed and
    // would match WM_NULL. The command in wParam is that same number plus 111.
    if (nMsg == g_nMsgGetPimMain && nMsg != 0 && wParam == g_nMsgGetPimMain + 111 && lParam != 0)
    {
        std::vector<std::string> names;
        // lParam points to an array of stock entries owned by the sender, so the names are copied
        // before the message returns.
        const CPtrArray& stocks = *(const CPtrArray*)lParam;
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
            names.push_back((LPCSTR)((StockEntry*)stocks[i])->GetName());
        s_handed.push_back(names);
        return 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// The window is attached on the first SetUp and reused by the later tests.
CWnd s_frame;
CWnd* TestFrame()
{
    return &s_frame;
}
CWnd* NoFrame()
{
    return NULL;
}

class ResearchPrompt : public ::testing::Test
{
protected:
    // Sets everything the prompt reads from outside: the user, the limit of 2, the day and the
    // frame. It also undoes what single tests change, such as a limit of 0 or a missing frame.
    void SetUp() override
    {
        AddMarket();
        CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        DeleteFileA(CQajTip::GetSearchLogPath());
        if (s_frame.GetSafeHwnd() == NULL)
        {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = FrameProc;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "ResearchPromptFrame";
            RegisterClassA(&wc);
            s_frame.Attach(CreateWindowA("ResearchPromptFrame", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL));
        }
        SiteInfoBlock& site = GetProgramSiteInfo();
        memset(site.szCommonUserId, 0, sizeof(site.szCommonUserId));
        // The user id is the key under which Search.dat keeps the day's stocks, so it must match
        // the one StoreToday writes.
        strcpy(site.szCommonUserId, "tester");
        GetUserServiceInfo()->m_lSearchCount = 2;
        s_texts.clear();
        s_questions.clear();
        s_handed.clear();
        s_nAnswer = IDNO;
        s_lToday = 20261215;
        CQajTip::s_pfnActiveFrame = TestFrame;
        // Recording the texts and questions replaces real message boxes, which would wait for a
        // click and stop the test.
        CQajTip::s_pfnShowText = RecordText;
        CQajTip::s_pfnAsk = RecordQuestion;
        CQajTip::s_pfnToday = Today;
    }
    void TearDown() override
    {
        Close();
        DeleteFileA(CQajTip::GetSearchLogPath());
    }
    void Open()
    {
        m_pTip = new CQajTip(NULL);
        ASSERT_TRUE(m_pTip->Create(IDD_RESEARCH_PROMPT, NULL));
        m_pTip->ShowWindow(SW_SHOW);
    }
    // The window may already be gone, but the object does not delete itself, so it is freed here
    // in both cases.
    void Close()
    {
        if (m_pTip != NULL)
        {
            if (IsWindow(m_pTip->GetSafeHwnd()))
                m_pTip->DestroyWindow();
            delete m_pTip;
            m_pTip = NULL;
        }
    }
    // Delivers a stock the way the keyboard wizard does. The message is sent, not posted, so the
    // local choice stays valid until the prompt has dealt with it.
    void Choose(LPCSTR lpszCode)
    {
        DragDataParam choice;
        const StockKey key = Key(lpszCode);
        choice.SetCode(&key);
        m_pTip->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    }
    // Stands for a double click in the list of the day's stocks: wParam 2 names that list and
    // lParam carries the stock's entry from the market table.
    void DoubleClickToday(LPCSTR lpszCode)
    {
        const StockKey key = Key(lpszCode);
        m_pTip->SendMessage(WM_USER + 10, 2, (LPARAM)FindStockByKey(&key, FALSE));
    }
    void Confirm() { m_pTip->SendMessage(WM_COMMAND, IDOK, 0); }
    // Has to run before Open, because the prompt loads the day's stocks when it is created.
    void StoreToday(long lDate, std::vector<const char*> codes)
    {
        std::vector<StockKey> keys;
        for (const char* p : codes)
            keys.push_back(Key(p));
        ASSERT_TRUE(WriteSearchLog(CQajTip::GetSearchLogPath(), "tester", lDate, keys));
    }
    // Reads the log back for the current test day and keeps its order, so a test can also see
    // where new stocks were placed.
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names;
        for (const StockKey& key : ReadSearchLog(CQajTip::GetSearchLogPath(), "tester", s_lToday))
            names.push_back((LPCSTR)FindStockByKey(&key, FALSE)->GetName());
        return names;
    }

    CQajTip* m_pTip = NULL;
};

TEST_F(ResearchPrompt, OpensWithTheDaysStocksAndTheLimit)
{
    // 600000 is stored twice but counts once, which gives 2 and not 3 in the prompt's text.
    StoreToday(20261215, { "600000", "600001", "600000" });
    Open();
    char szTitle[64] = "";
    GetWindowTextA(m_pTip->GetSafeHwnd(), szTitle, sizeof(szTitle));
    EXPECT_STREQ("研报检索", szTitle);
    EXPECT_EQ(2, m_pTip->GetLimit());
    EXPECT_EQ(2, m_pTip->GetTodayCount());
    char szPrompt[128] = "";
    GetDlgItemTextA(m_pTip->GetSafeHwnd(), IDC_RESEARCH_PROMPT_TEXT, szPrompt, sizeof(szPrompt));
    EXPECT_STREQ("本日你已检索2个股票,你共可以检索2个股票", szPrompt);
}

TEST_F(ResearchPrompt, OverTheLimitTheSearchListRefuses)
{
    Open();
    Choose("600000");
    // Choosing a stock again neither adds it nor shows a text.
    Choose("600000");
    EXPECT_EQ(1, m_pTip->GetSearchCount());
    Choose("600001");
    EXPECT_EQ(2, m_pTip->GetSearchCount());
    // Reaching the limit is silent; the refusal comes with the first stock beyond it.
    EXPECT_TRUE(s_texts.empty());
    Choose("600002");
    EXPECT_EQ(2, m_pTip->GetSearchCount());
    ASSERT_EQ(1u, s_texts.size());
    EXPECT_EQ("对不起,你最多只能检索2个股票!", s_texts[0]);
}

TEST_F(ResearchPrompt, AStockSearchedEarlierTodayDoesNotCount)
{
    StoreToday(20261215, { "600000", "600001" });
    Open();
    Choose("600001");
    Choose("600000");
    Confirm();
    ASSERT_EQ(1u, s_handed.size());
    // The frame receives the stocks in the order they were chosen, while the log checked below
    // keeps its former order and gains no second copies.
    EXPECT_EQ((std::vector<std::string>{ "白云机场", "浦发银行" }), s_handed[0]);
    EXPECT_TRUE(s_questions.empty());
    EXPECT_TRUE(s_texts.empty());
    EXPECT_EQ((std::vector<std::string>{ "浦发银行", "白云机场" }), StoredNames());
}

// The search list takes the stock, since 1 is within the limit of 2. The refusal comes on 确定,
// where the two stocks already searched leave no room for a new one.
TEST_F(ResearchPrompt, ANewStockBeyondTheDaysLimitIsRefused)
{
    StoreToday(20261215, { "600000", "600001" });
    Open();
    Choose("600002");
    Confirm();
    EXPECT_TRUE(s_handed.empty());
    ASSERT_EQ(1u, s_texts.size());
    EXPECT_EQ("对不起,今天你已检索了2个股票,不能再检索新股票", s_texts[0]);
}

TEST_F(ResearchPrompt, PartlyOverTheLimitAsksFirst)
{
    StoreToday(20261215, { "600000" });
    Open();
    Choose("600002");
    Choose("600003");
    // One stock is stored and two are new, so 3 would exceed the limit of 2. One place is left,
    // and after a yes only the first chosen stock, 600002, is handed over and stored.
    s_nAnswer = IDYES;
    Confirm();
    ASSERT_EQ(1u, s_questions.size());
    EXPECT_EQ("今天你已检索了1个股票,只能再检索前1个可以检索的股票,确定检索?", s_questions[0]);
    ASSERT_EQ(1u, s_handed.size());
    EXPECT_EQ((std::vector<std::string>{ "东风汽车" }), s_handed[0]);
    EXPECT_EQ((std::vector<std::string>{ "浦发银行", "东风汽车" }), StoredNames());
}

TEST_F(ResearchPrompt, ANewDayClearsTheStoredEntry)
{
    StoreToday(20261214, { "600000", "600001" });
    Open();
    EXPECT_EQ(0, m_pTip->GetTodayCount());
    // Starting from "x" shows that a failed read empties the value instead of leaving it alone.
    CString strValue = "x";
    EXPECT_FALSE(ReadIniString(SEARCH_LOG_SECTION, "tester", strValue, CQajTip::GetSearchLogPath()));
    EXPECT_TRUE(strValue.IsEmpty());
}

TEST_F(ResearchPrompt, LimitZeroRefusesEveryNewStock)
{
    GetUserServiceInfo()->m_lSearchCount = 0;
    StoreToday(20261215, { "600000" });
    Open();
    Choose("600001");
    EXPECT_EQ(0, m_pTip->GetSearchCount());
    ASSERT_EQ(1u, s_texts.size());
    EXPECT_EQ("对不起,你最多只能检索0个股票!", s_texts[0]);
    // Not even a stock of the day's list comes back.
    DoubleClickToday("600000");
    // The limit is checked before a stock's earlier search today is considered, so even 600000 is
    // turned away.
    EXPECT_EQ(0, m_pTip->GetSearchCount());
    Confirm();
    EXPECT_EQ("请选择要检索的股票代码!", s_texts.back());
    EXPECT_TRUE(s_handed.empty());
}

TEST_F(ResearchPrompt, DoubleClicksMoveStocksBetweenTheLists)
{
    StoreToday(20261215, { "600000" });
    Open();
    DoubleClickToday("600000");
    EXPECT_EQ(1, m_pTip->GetSearchCount());
    // The same double click works both ways: the first adds the stock to the search list, the
    // second takes it out.
    DoubleClickToday("600000");
    EXPECT_EQ(0, m_pTip->GetSearchCount());
}

TEST_F(ResearchPrompt, WithoutAPageFrameNothingIsLoadedOrAdded)
{
    StoreToday(20261215, { "600000" });
    // Must come after SetUp, which installs the test frame, and before Open, which asks for the
    // frame while loading.
    CQajTip::s_pfnActiveFrame = NoFrame;
    Open();
    EXPECT_EQ(0, m_pTip->GetTodayCount());
    Choose("600001");
    EXPECT_EQ(0, m_pTip->GetSearchCount());
}

TEST(SearchLog, DamagedValuesLoadNothing)
{
    const std::string strFolder = testsupport::MakeTempFolder("searchlog");
    const std::string strFile = strFolder + "Search.dat";
    struct Case
    {
        // The count is what the record claims, nKeys what it really holds. A claim of 3 needs 8 +
        // 24 = 32 bytes where 24 exist, and -1 is no count at all. 0x10000000 times 8 is
        // 0x80000000, which no longer fits a signed 32-bit number, so a size check done that way
        // would let it through.
        long lCount;
        int nKeys;
    } cases[] = { { 3, 2 }, { -1, 0 }, { 0x10000000, 1 } };
    for (const Case& c : cases)
    {
        // A record is a 4-byte date, a 4-byte count and 8 bytes per key. The date is right in
        // every case, so it cannot be the reason for an empty result.
        std::vector<BYTE> record(8 + 8 * c.nKeys, 0);
        const long lDate = 20261215;
        memcpy(record.data(), &lDate, 4);
        memcpy(record.data() + 4, &c.lCount, 4);
        for (int i = 0; i < c.nKeys; i++)
        {
            const StockKey key = Key("600000");
            memcpy(record.data() + 8 + 8 * i, &key, 8);
        }
        WriteIniString(SEARCH_LOG_SECTION, "u", EncodeLetters(record.data(), (int)record.size()), strFile.c_str());
        EXPECT_TRUE(ReadSearchLog(strFile.c_str(), "u", 20261215).empty()) << c.lCount;
    }
    // Three letters are too few to hold even the 8 bytes of date and count.
    WriteIniString(SEARCH_LOG_SECTION, "u", "ABC", strFile.c_str());
    EXPECT_TRUE(ReadSearchLog(strFile.c_str(), "u", 20261215).empty());
    testsupport::RemoveFolderTree(strFolder);
}

} // namespace
