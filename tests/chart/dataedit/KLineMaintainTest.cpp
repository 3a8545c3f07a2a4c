// The K-line data maintenance window "数据维护" over a real K-line page: 修改数据
// (28729) opens it once; a double click's "Compile Data" shows the cursor
// bar; overwrite needs typing, insert puts the typed bar before the shown
// one, delete needs none; a file that is no bar file is refused and stays;
// periods other than 1-minute, 5-minute and day are not stored; a 1-minute
// bar is labelled with its full time; the upload asks with No as default
// and sends the page's bars in requests of at most 65,535 bars.
#include "DataEditTestSupport.h"
#include "base/SysPath.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/kline/DrawTechKLine.h"
#include "support/TestFiles.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <gtest/gtest.h>

using namespace dataedit;

namespace {

class KLineMaintain : public testing::Test
{
protected:
    void TearDown() override
    {
        if (CDlgKLineMaintain::s_pOpen != NULL)
            CDlgKLineMaintain::s_pOpen->DestroyWindow();
        EXPECT_EQ(nullptr, CDlgKLineMaintain::s_pOpen);
    }
    // 修改数据 of the page's menu: the window of the page.
    HWND Open()
    {
        m_world.m_pView->SendMessage(WM_COMMAND, 28729, 0);
        return CDlgKLineMaintain::s_pOpen != NULL ? CDlgKLineMaintain::s_pOpen->m_hWnd : NULL;
    }
    // The double click on a bar: the cursor on it, the page tells the window.
    void ShowBar(HWND hDlg, int nBar)
    {
        m_world.m_pPage->MoveCursor(nBar, -1, NULL);
        ::SendMessage(hDlg, g_nMsgCompileData, 0, (LPARAM)m_world.m_pPage);
    }
    bool BarButtonsEnabled(HWND hDlg)
    {
        return ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_MAINTAIN_OVERWRITE)) &&
               ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_MAINTAIN_INSERT)) &&
               ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_MAINTAIN_DELETE));
    }

    KLinePageWorld m_world;
};

} // namespace

TEST_F(KLineMaintain, TheMenuOpensOneWindowThatShowsTheBarUnderTheCursor)
{
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, klinetest::DayBars(5, 20240305)));
    const std::vector<KLineRecord> bars = m_world.Bars();
    ASSERT_EQ(5u, bars.size());
    EXPECT_EQ(1, m_world.m_pPage->IsPageCommandEnabled(28729)) << "修改数据 is no longer grey";
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    EXPECT_EQ("数据维护 （鼠标双击后面选中指定日期K线）", WindowText(hDlg));
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    // Without a cursor bar nothing is shown.
    EXPECT_EQ("", ItemText(hDlg, IDC_MAINTAIN_DATE));
    EXPECT_FALSE(BarButtonsEnabled(hDlg));
    // A second 修改数据 keeps the one window.
    EXPECT_EQ(hDlg, Open());

    ShowBar(hDlg, 2);
    char szDate[16];
    sprintf(szDate, "%u", (unsigned)bars[2].dwTime);
    EXPECT_EQ(szDate, ItemText(hDlg, IDC_MAINTAIN_DATE));
    CString strText;
    strText.Format("%04d年%02d月%02d日", (int)(bars[2].dwTime / 10000), (int)(bars[2].dwTime / 100 % 100),
                   (int)(bars[2].dwTime % 100));
    EXPECT_EQ((LPCSTR)strText, ItemText(hDlg, IDC_MAINTAIN_DATE_TEXT));
    // The security's price unit and display decimals.
    const StockKey key = charttest::Key(0x1101, "600000");
    CString strClose;
    strClose.Format("%.*f", (int)GetDisplayDecimals(&key), (double)bars[2].lClose / GetPriceUnit(&key));
    EXPECT_EQ((LPCSTR)strClose, ItemText(hDlg, IDC_MAINTAIN_CLOSE));
    EXPECT_EQ(std::to_string(bars[2].dwVolume), ItemText(hDlg, IDC_MAINTAIN_VOLUME));
    EXPECT_EQ(std::to_string((long long)bars[2].lAmount * 1000), ItemText(hDlg, IDC_MAINTAIN_AMOUNT));
    EXPECT_TRUE(BarButtonsEnabled(hDlg));

    // 确定 closes it and the page's variable is cleared.
    Press(hDlg, IDOK);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(nullptr, CDlgKLineMaintain::s_pOpen);
}

// Each edit on bar 0 of five bars: what the page holds afterwards.
TEST_F(KLineMaintain, EditsOfTheShownBarChangeThePageBars)
{
    const std::vector<KLineRecord> before = klinetest::DayBars(5, 20240305);
    const StockKey key = charttest::Key(0x1101, "600000");
    const long lUnit = GetPriceUnit(&key);
    ASSERT_EQ(100, lUnit) << "prices of Shanghai shares in hundredths";
    struct Case
    {
        const char* pszCase;
        int nButton;
        std::vector<std::pair<int, std::string>> typed;
        std::vector<DWORD> dates;    // the page's bar dates afterwards (0: as before)
        long lFirstClose;            // the first bar's close afterwards
    };
    const Case cases[] = {
        {"overwrite without typing does nothing", IDC_MAINTAIN_OVERWRITE, {}, {}, before[0].lClose},
        {"insert without typing does nothing", IDC_MAINTAIN_INSERT, {}, {}, before[0].lClose},
        {"overwrite after typing a close", IDC_MAINTAIN_OVERWRITE, {{IDC_MAINTAIN_CLOSE, "12.5"}}, {}, 1250},
        {"insert at bar 0 puts the bar first",
         IDC_MAINTAIN_INSERT,
         {{IDC_MAINTAIN_DATE, "20240102"}, {IDC_MAINTAIN_CLOSE, "9.87"}},
         {20240102, before[0].dwTime, before[1].dwTime, before[2].dwTime, before[3].dwTime, before[4].dwTime},
         987},
        {"delete needs no typing",
         IDC_MAINTAIN_DELETE,
         {},
         {before[1].dwTime, before[2].dwTime, before[3].dwTime, before[4].dwTime},
         before[1].lClose},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, before));
        HWND hDlg = Open();
        ASSERT_NE((HWND)NULL, hDlg);
        ShowBar(hDlg, 0);
        for (const auto& typed : c.typed)
            Type(hDlg, typed.first, typed.second);
        Press(hDlg, c.nButton);
        const std::vector<KLineRecord> after = m_world.Bars();
        std::vector<DWORD> dates;
        for (const KLineRecord& bar : after)
            dates.push_back(bar.dwTime);
        std::vector<DWORD> expected = c.dates;
        if (expected.empty())
            for (const KLineRecord& bar : before)
                expected.push_back(bar.dwTime);
        EXPECT_EQ(expected, dates);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(c.lFirstClose, after[0].lClose);
        const bool bDone = !c.typed.empty() || c.nButton == IDC_MAINTAIN_DELETE;
        // A done edit empties the window; one that did nothing leaves it.
        EXPECT_EQ(!bDone, BarButtonsEnabled(hDlg));
        EXPECT_EQ(bDone, ItemText(hDlg, IDC_MAINTAIN_DATE).empty());
        Press(hDlg, IDCANCEL);
        EXPECT_EQ(nullptr, CDlgKLineMaintain::s_pOpen);
    }
}

TEST_F(KLineMaintain, DeletingTheOnlyBarEmptiesThePage)
{
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, klinetest::DayBars(1, 20240305)));
    ASSERT_EQ(1u, m_world.Bars().size());
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    ShowBar(hDlg, 0);
    Press(hDlg, IDC_MAINTAIN_DELETE);
    EXPECT_EQ(0, m_world.m_pPage->GetHolder(0)->GetWorkingCount());
    EXPECT_EQ(0, m_world.m_pPage->GetHolder(0)->GetSavedCount());
    EXPECT_FALSE(BarButtonsEnabled(hDlg));
}

TEST_F(KLineMaintain, AOneMinuteBarIsLabelledWithItsYearMonthDayAndTime)
{
    std::vector<KLineRecord> bars = klinetest::DayBars(3, 20240305);
    const DWORD times[3] = {2003050931u, 2003050932u, 2003050933u};
    for (int i = 0; i < 3; ++i)
        bars[(size_t)i].dwTime = times[i];
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 1, bars));
    ASSERT_EQ(1, m_world.m_pPage->GetPeriod());
    ASSERT_EQ(3u, m_world.Bars().size());
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    ShowBar(hDlg, 0);
    EXPECT_EQ("2003050931", ItemText(hDlg, IDC_MAINTAIN_DATE));
    EXPECT_EQ("2010年03月05日-09:31", ItemText(hDlg, IDC_MAINTAIN_DATE_TEXT));
}

// Saving, loading and deleting everything on a 15-minute page: the
// message of the period, and nothing is asked or changed.
TEST_F(KLineMaintain, AFifteenMinutePageIsNotStored)
{
    std::vector<KLineRecord> bars = klinetest::DayBars(4, 20240305);
    for (int i = 0; i < 4; ++i)
        bars[(size_t)i].dwTime = 2003050945u + 15 * (DWORD)i;
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 3, bars));
    ASSERT_EQ(3, m_world.m_pPage->GetPeriod());
    const size_t nBars = m_world.Bars().size();
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    const struct
    {
        int nButton;
        const char* pszText;
    } cases[] = {
        {IDC_MAINTAIN_SAVE_FILE, "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！"},
        {IDC_MAINTAIN_DELETE_ALL, "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！"},
        {IDC_MAINTAIN_LOAD_FILE, "只有一分钟、五分钟、日线才能够装入！"},
    };
    for (const auto& c : cases)
    {
        std::string strSaid;
        WindowScript script;
        script.ThenCaption("提示", [&](HWND hBox) {
            strSaid = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        Press(hDlg, c.nButton);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(c.pszText, strSaid);
        EXPECT_EQ(nBars, m_world.Bars().size());
    }
}

// A file whose length is no multiple of 40 is refused and stays as it was;
// a file of bars replaces the page's bars; a missing file is named.
TEST_F(KLineMaintain, LoadingTakesOnlyBarFiles)
{
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, klinetest::DayBars(5, 20240305)));
    const std::string strFolder = m_world.m_folder.Dir();
    const std::string strBad = strFolder + "bad.day";
    std::string strHundred(100, '\x5A');
    testsupport::WriteWholeFile(strBad, strHundred.data(), strHundred.size());
    std::vector<KLineRecord> other = klinetest::DayBars(7, 20231229, 20000);
    for (KLineRecord& bar : other)
        bar.dwLink = 0;
    const std::string strGood = strFolder + "good.day";
    testsupport::WriteWholeFile(strGood, other.data(), other.size() * sizeof(KLineRecord));
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);

    const struct
    {
        const char* pszCase;
        std::string strFile;
        const char* pszSaid;    // null: no message
        size_t nBars;
    } cases[] = {
        {"100 bytes", strBad, "无效的文件格式！", 5},
        {"a missing file", strFolder + "missing.day", "文件不存在！", 5},
        {"seven bars", strGood, NULL, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        std::string strSaid;
        WindowScript script;
        script.ThenFile(c.strFile);
        if (c.pszSaid != NULL)
            script.ThenCaption("提示", [&](HWND hBox) {
                strSaid = BoxText(hBox);
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            });
        Press(hDlg, IDC_MAINTAIN_LOAD_FILE);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(c.pszSaid != NULL ? c.pszSaid : "", strSaid);
        EXPECT_EQ(c.nBars, m_world.Bars().size());
    }
    EXPECT_EQ(strHundred, testsupport::ReadWholeFile(strBad)) << "the refused file stays as it was";
    const std::vector<KLineRecord> bars = m_world.Bars();
    ASSERT_EQ(7u, bars.size());
    EXPECT_EQ(other[0].dwTime, bars[0].dwTime);
    EXPECT_EQ(other[6].lClose, bars[6].lClose);
}

// Saving writes the page's received bars, 40 bytes each, where the user
// chose.
TEST_F(KLineMaintain, SavingWritesThePageBars)
{
    const std::vector<KLineRecord> bars = klinetest::DayBars(6, 20240305);
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, bars));
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    const std::string strFile = m_world.m_folder.Dir() + "saved.day";
    WindowScript script;
    script.ThenFile(strFile);
    Press(hDlg, IDC_MAINTAIN_SAVE_FILE);
    EXPECT_TRUE(script.Done());
    const std::string strBytes = testsupport::ReadWholeFile(strFile);
    ASSERT_EQ(6 * sizeof(KLineRecord), strBytes.size());
    KLineRecord last;
    memcpy(&last, strBytes.data() + 5 * sizeof(KLineRecord), sizeof(last));
    EXPECT_EQ(bars[5].dwTime, last.dwTime);
    EXPECT_EQ(bars[5].lClose, last.lClose);
    EXPECT_EQ(0u, last.dwLink);
    // The modified-data folder of the day bars was made for the dialog.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(GetSysPath(SYSPATH_MODIFIEDDATA)));
}

// The upload requests: 250 bars make one request of 10,044 bytes (the head
// with length 10,020, the payload and 4 bytes of padding); 70,000 bars make
// two, of 65,535 and 4,465 bars, each counted in its own 16 bits.
TEST(KLineUpload, RequestsCarryAtMost65535BarsEach)
{
    const StockKey key = charttest::Key(0x1101, "990001");
    const struct
    {
        int nBars;
        std::vector<int> counts;
    } cases[] = {
        {250, {250}},
        {1, {1}},
        {65535, {65535}},
        {70000, {65535, 4465}},
        {131071, {65535, 65535, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nBars);
        std::vector<KLineRecord> bars((size_t)c.nBars);
        for (int i = 0; i < c.nBars; ++i)
        {
            memset(&bars[(size_t)i], 0, sizeof(KLineRecord));
            bars[(size_t)i].dwTime = (DWORD)(20000000 + i);
            bars[(size_t)i].lClose = 1000 + i;
            bars[(size_t)i].dwLink = 0xDEADBEEF;
        }
        const auto requests = CDlgKLineMaintain::BuildUploadRequests(bars.data(), c.nBars, 0x0010, key);
        ASSERT_EQ(c.counts.size(), requests.size());
        int nFirst = 0;
        for (size_t r = 0; r < requests.size(); ++r)
        {
            const std::vector<BYTE>& p = requests[r];
            const int n = c.counts[r];
            const long lPayload = 20 + 40L * n;
            ASSERT_EQ((size_t)(20 + (lPayload + 7) / 8 * 8), p.size());
            WORD wType, wCount, wKind;
            long lLength;
            short nMinus, nOption;
            memcpy(&wType, &p[0], 2);
            memcpy(&lLength, &p[4], 4);
            memcpy(&nMinus, &p[16], 2);
            memcpy(&nOption, &p[18], 2);
            memcpy(&wCount, &p[28], 2);
            memcpy(&wKind, &p[30], 2);
            EXPECT_EQ(0x0C01, wType);
            EXPECT_EQ(lPayload, lLength);
            EXPECT_EQ(-1, nMinus);
            EXPECT_EQ(4, nOption);
            EXPECT_EQ((WORD)n, wCount);
            EXPECT_EQ(0x0010, wKind);
            EXPECT_EQ(0, memcmp(&p[32], &key, 8));
            KLineRecord first, last;
            memcpy(&first, &p[40], 40);
            memcpy(&last, &p[40 + 40 * (size_t)(n - 1)], 40);
            EXPECT_EQ(bars[(size_t)nFirst].dwTime, first.dwTime);
            EXPECT_EQ(bars[(size_t)(nFirst + n - 1)].lClose, last.lClose);
            EXPECT_EQ(0u, last.dwLink) << "the memory-only link is sent as 0";
            for (size_t i = (size_t)(20 + lPayload); i < p.size(); ++i)
                EXPECT_EQ(0, p[i]) << "padding";
            nFirst += n;
        }
        EXPECT_EQ(c.nBars, nFirst);
    }
    EXPECT_EQ(10044u, CDlgKLineMaintain::BuildUploadRequests(std::vector<KLineRecord>(250).data(), 250, 0x10, key)[0].size());
}

// With the window shown, a double click on the page with the cursor on a
// bar shows that bar in the window (the cross-hair stays as it is); without
// a cursor bar, the bar under the click.
TEST_F(KLineMaintain, ADoubleClickOnTheChartShowsTheCursorBar)
{
    const std::vector<KLineRecord> bars = klinetest::DayBars(5, 20240305);
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, bars));
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    EXPECT_EQ("", ItemText(hDlg, IDC_MAINTAIN_DATE));
    m_world.m_pPage->MoveCursor(3, -1, NULL);
    const bool bCrossHair = m_world.m_pPage->IsCrossHairActive();
    CRect client;
    m_world.m_pView->GetClientRect(&client);
    const CPoint centre = client.CenterPoint();
    m_world.m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(std::to_string(bars[3].dwTime), ItemText(hDlg, IDC_MAINTAIN_DATE));
    EXPECT_TRUE(BarButtonsEnabled(hDlg));
    EXPECT_EQ(bCrossHair, m_world.m_pPage->IsCrossHairActive());
}

TEST_F(KLineMaintain, ADoubleClickWithoutACursorShowsTheBarUnderIt)
{
    const std::vector<KLineRecord> bars = klinetest::DayBars(5, 20240305);
    ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, bars));
    HWND hDlg = Open();
    ASSERT_NE((HWND)NULL, hDlg);
    ASSERT_EQ(-1, m_world.m_pPage->GetCursorBar());
    CDrawTechKLine* pMain = m_world.m_pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_NE(nullptr, pMain);
    // The middle of bar 1's column, halfway down the main figure.
    CRect rect(pMain->m_rect);
    CPoint at(-1, (rect.top + rect.bottom) / 2);
    for (int x = rect.left; x < rect.right && at.x < 0; ++x)
        if (pMain->HitBar(CPoint(x, at.y), true) == 1)
            at.x = x + 1;
    ASSERT_GE(at.x, 0);
    CPoint device = at;
    m_world.m_pView->LogicalToDevicePoint(&device);
    m_world.m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(device.x, device.y));
    EXPECT_EQ(std::to_string(bars[1].dwTime), ItemText(hDlg, IDC_MAINTAIN_DATE));
}
