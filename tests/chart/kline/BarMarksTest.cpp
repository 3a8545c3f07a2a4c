// The marks of the main K-line figure's bars: an ex-rights event (found up
// to three bars away), a stock-picking day and the user's memos give their
// tips in their boxes under the bar, and the period separators keep 20
// pixels apart.
#include "KLineTestSupport.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "calc/ConditionSelection.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/painter/FigurePainter.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "formula/KqDataSource.h"
#include "fw/File.h"
#include "fw/afxwin.h"
#include "market/MemoIndex.h"
#include "support/Waits.h"
#include <memory>
#include <string>
#include <vector>

using namespace klinetest;

namespace {

const int EXRIGHTS_BAR = 150;
const int BONUS_BAR = 160;
const int MEMO_BAR = 170;
const int PICK_BAR = 180;
const int RIGHTS_BAR = 140;
const int INFO_BAR = 135;

long g_lBrowsedDate = 0;
int g_nBrowsedItems = 0;

int BrowseHook(HWND, LPCSTR, const InfoIndexRecord* pItem, const StockKey*, int nItems)
{
    g_lBrowsedDate = pItem != nullptr ? pItem->lDate : 0;
    g_nBrowsedItems = nItems;
    return 1;
}

std::string MemoRecord(long lDate, const char* pszTitle)
{
    std::string record(MEMO_INDEX_RECORD_SIZE, '\0');
    memcpy(&record[5], pszTitle, strlen(pszTitle));
    memcpy(&record[195], &lDate, 4);
    return record;
}

class BarMarks : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        m_bars = DayBars(200, 20240305);
        // A dividend of 0.35 a share on one bar's day, 0.5 bonus shares a
        // share on another.
        ExRightsMap parsed(17);
        ExRightsRecord* pDividend = new ExRightsRecord;
        MakeExRightsRecord(*pDividend, (long)m_bars[EXRIGHTS_BAR].dwTime, 0.0f, 0.0f, 0.0f, 0.35f);
        parsed.FindOrAdd(m_entry.m_key)->Add(pDividend);
        ExRightsRecord* pBonus = new ExRightsRecord;
        MakeExRightsRecord(*pBonus, (long)m_bars[BONUS_BAR].dwTime, 0.5f, 0.0f, 0.0f, 0.0f);
        parsed.FindOrAdd(m_entry.m_key)->Add(pBonus);
        // Rights shares at a price with a dividend: 0.1 a share at 4.5, 0.2.
        ExRightsRecord* pRights = new ExRightsRecord;
        MakeExRightsRecord(*pRights, (long)m_bars[RIGHTS_BAR].dwTime, 0.0f, 0.1f, 4.5f, 0.2f);
        parsed.FindOrAdd(m_entry.m_key)->Add(pRights);
        InstallExRightsTable(parsed);
        // Two memos on one day, one on a day without a bar.
        const std::string strFile = MemoRecord((long)m_bars[MEMO_BAR].dwTime, "逢低买入") +
                                    MemoRecord(19990101, "旧事") +
                                    MemoRecord((long)m_bars[MEMO_BAR].dwTime, "年报公布");
        m_strMemoPath = GetMemoIndexPath("600000");
        ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO), NULL);
        ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO) + "600000", NULL);
        {
            CFile file(m_strMemoPath, CFile::modeCreate | CFile::modeWrite);
            file.Write(strFile.data(), (UINT)strFile.size());
        }
        // The last selection picked the security on one day.
        ConditionMatchList* pList = new ConditionMatchList;
        ConditionMatch match = {(long)m_bars[PICK_BAR].dwTime, 0};
        pList->Add(match);
        StoreSelectionMatches(&m_entry.m_key, pList);
        CKqDataSource::SetQuoteInfoLookup(&LookupQuoteInfo);
        CDrawTechKLine::SetPickConditionName("放量上攻");

        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        std::string packet = BarAnswer(m_entry.m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage.get()), m_bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        // The memo index is read off this thread; its end marks the bars.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pPage->GetMemoRecordCount() == 3; }, "the memos read"));
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        HDC hScreen = ::GetDC(NULL);
        m_dc.Attach(::CreateCompatibleDC(hScreen));
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        PaintPage(*m_pPage, &m_dc);
    }
    void TearDown() override
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_dc.Detach());
        CDrawTechKLine::SetPickConditionName("");
        CKqDataSource::SetQuoteInfoLookup(NULL);
        ClearSelectionMatches(false);
        ::DeleteFileA(m_strMemoPath);
        FreeExRightsData(TRUE);
    }
    // The tip of the bar's box: 0 lower, 1 middle, 2 upper.
    int Tip(int nBar, int nBox, BarTipRecord& record, int dx = 0)
    {
        const RECT rect = m_pMain->GetPainter()->GetDrawRect();
        record.nBar = nBar;
        record.x = (int)m_pMain->GetXArray()[(size_t)(nBar - m_pMain->GetFirstBar())] + dx;
        record.y = nBox == 0 ? rect.bottom - 5 : nBox == 1 ? rect.bottom - 25 : rect.top + 5;
        return m_pMain->GetTipText(record);
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    std::vector<KLineRecord> m_bars;
    CDrawTechKLine* m_pMain = nullptr;
    CString m_strMemoPath;
    CDC m_dc;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
};

std::string DateText(DWORD dwDate)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "%04d年%02d月%02d日", (int)(dwDate / 10000), (int)(dwDate / 100 % 100),
             (int)(dwDate % 100));
    return sz;
}

} // namespace

TEST_F(BarMarks, TheMarkedBarsCarryTheirMarks)
{
    const KLineRecord* pBars = m_pPage->GetHolder(0)->GetWorkingBars();
    EXPECT_EQ(0x2080, pBars[EXRIGHTS_BAR].wFlags & 0x2080);
    ASSERT_NE(nullptr, GetBarEvent(pBars[EXRIGHTS_BAR]));
    EXPECT_FLOAT_EQ(0.35f, GetBarEvent(pBars[EXRIGHTS_BAR])->fDividend);
    EXPECT_EQ(0x2400, pBars[MEMO_BAR].wFlags & 0x2400);
    EXPECT_EQ(0x2100, pBars[PICK_BAR].wFlags & 0x2100);
    EXPECT_EQ(0, pBars[EXRIGHTS_BAR + 1].wFlags & 0x0080);
    EXPECT_EQ(nullptr, GetBarEvent(pBars[EXRIGHTS_BAR + 1]));
}

TEST_F(BarMarks, TipsOfTheBoxes)
{
    const struct
    {
        const char* pszCase;
        int nBar;
        int nBox;
        int dx;
        const char* pszTitle;
        std::string strText;
    } cases[] = {
        {"ex-rights bar", EXRIGHTS_BAR, 0, 0, "除权日提示",
         DateText(m_bars[EXRIGHTS_BAR].dwTime) + "除权(每十股:红利3.5元)"},
        {"two bars beside it", EXRIGHTS_BAR + 2, 0, 0, "除权日提示",
         DateText(m_bars[EXRIGHTS_BAR].dwTime) + "除权(每十股:红利3.5元)"},
        {"three bars after it", EXRIGHTS_BAR + 3, 0, 0, "除权日提示",
         DateText(m_bars[EXRIGHTS_BAR].dwTime) + "除权(每十股:红利3.5元)"},
        {"bonus shares", BONUS_BAR, 0, 0, "除权日提示", DateText(m_bars[BONUS_BAR].dwTime) + "除权(每十股:送5股)"},
        {"rights at a price and a dividend", RIGHTS_BAR, 0, 0, "除权日提示",
         DateText(m_bars[RIGHTS_BAR].dwTime) + "除权(每十股:配1股,配股价4.5,红利2元)"},
        {"pick bar", PICK_BAR, 0, 0, "选股提示", DateText(m_bars[PICK_BAR].dwTime) + " 放量上攻"},
        {"memo bar", MEMO_BAR, 1, 0, "备忘录提示", "1、逢低买入\r\n2、年报公布\r\n"},
    };
    for (const auto& c : cases)
    {
        BarTipRecord record;
        ASSERT_EQ(1, Tip(c.nBar, c.nBox, record, c.dx)) << c.pszCase;
        EXPECT_STREQ(c.pszTitle, record.strTitle) << c.pszCase;
        EXPECT_EQ(c.strText, std::string((LPCSTR)record.strText)) << c.pszCase;
    }
    // No tip: three bars before the event (the search ends two bars after
    // the bar), a memo bar's
    // lower box, the memo box of an unmarked bar, beside the box.
    const struct
    {
        const char* pszCase;
        int nBar;
        int nBox;
        int dx;
    } none[] = {
        {"three bars before", EXRIGHTS_BAR - 3, 0, 0},
        {"memo bar, lower box", MEMO_BAR, 0, 0},
        {"unmarked bar, memo box", MEMO_BAR + 1, 1, 0},
        {"nine pixels beside", EXRIGHTS_BAR, 0, 9},
    };
    for (const auto& c : none)
    {
        BarTipRecord record;
        EXPECT_EQ(0, Tip(c.nBar, c.nBox, record, c.dx)) << c.pszCase;
        EXPECT_TRUE(record.strText.IsEmpty()) << c.pszCase;
    }
}

TEST_F(BarMarks, SeparatorsCloserThan20PixelsAreSkipped)
{
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOld = pData->GetDisplayOptions();
    pData->SetDisplayOptions(dwOld | 0x4);
    // Four years of bars: at the narrowest zoom a month is under 20 pixels.
    m_bars = DayBars(1000, 20240305);
    std::string packet = BarAnswer(m_entry.m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage.get()), m_bars);
    m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    ASSERT_EQ(1000, m_pPage->GetHolder(0)->GetWorkingCount());
    // The month starts in view.
    auto monthStarts = [&]() {
        std::vector<int> xs;
        for (int i = m_pMain->GetFirstBar(); i < m_pMain->GetVisibleEnd(); ++i)
            if (i == 0 || m_bars[(size_t)i].dwTime / 100 != m_bars[(size_t)i - 1].dwTime / 100)
                xs.push_back((int)m_pMain->GetXArray()[(size_t)(i - m_pMain->GetFirstBar())]);
        return xs;
    };
    for (int nLevel : {9, 0})
    {
        m_pMain->SetZoom(nLevel, false);
        PaintPage(*m_pPage, &m_dc);
        const std::vector<int> starts = monthStarts();
        const std::vector<int>& drawn = m_pMain->GetSeparatorXs();
        ASSERT_FALSE(drawn.empty()) << nLevel;
        int nLast = 0;
        size_t nAt = 0;
        for (int x : drawn)
        {
            EXPECT_GE(x, nLast + 20) << nLevel;
            // Every separator stands on a month start, and a month start
            // is left out only within 20 pixels of the separator before.
            while (nAt < starts.size() && starts[nAt] < x)
            {
                EXPECT_LT(starts[nAt], nLast + 20) << nLevel << " start " << starts[nAt] << " left out";
                ++nAt;
            }
            ASSERT_LT(nAt, starts.size()) << nLevel;
            EXPECT_EQ(starts[nAt], x) << nLevel;
            nLast = x;
        }
        if (nLevel == 0)
            EXPECT_LT(drawn.size(), starts.size()) << "months closer than 20 pixels";
        else
            EXPECT_EQ(drawn.size(), starts.size()) << nLevel;
        // The lines are drawn from the top to the bottom of the drawing area.
        const RECT rect = m_pMain->GetPainter()->GetDrawRect();
        int nLit = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            if (m_dc.GetPixel(drawn[0], y) != m_dc.GetPixel(drawn[0] + 1, rect.top + 1))
                ++nLit;
        EXPECT_GT(nLit, 0);
    }
    pData->SetDisplayOptions(dwOld & ~0x4u);
    PaintPage(*m_pPage, &m_dc);
    EXPECT_TRUE(m_pMain->GetSeparatorXs().empty()) << "option 0x4 off";
    pData->SetDisplayOptions(dwOld);
}

TEST_F(BarMarks, InformationItemsGiveTheirTitlesAndADoubleClickOpensTheFirst)
{
    // Two items on one bar's day (titles padded with blanks), one elsewhere.
    CPtrArray* pRecords = new CPtrArray;
    const struct
    {
        long lDate;
        const char* pszTitle;
    } items[] = {{(long)m_bars[INFO_BAR].dwTime, "  季度报告  "},
                 {(long)m_bars[INFO_BAR].dwTime, "股东大会决议"},
                 {(long)m_bars[20].dwTime, "其他"}};
    for (const auto& item : items)
    {
        InfoIndexRecord* pRecord = new InfoIndexRecord;
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->lDate = item.lDate;
        strncpy(pRecord->szTitle, item.pszTitle, sizeof(pRecord->szTitle) - 1);
        pRecords->Add(pRecord);
    }
    m_pPage->PrepareBarMarks(pRecords);
    // The upper box of the bar, and of a bar two before it (search rule).
    for (int nBar : {INFO_BAR, INFO_BAR - 2})
    {
        BarTipRecord record;
        ASSERT_EQ(1, Tip(nBar, 2, record)) << nBar;
        EXPECT_STREQ("", record.strTitle) << "the items carry no title";
        EXPECT_STREQ("1、季度报告\r\n2、股东大会决议", record.strText) << nBar;
    }
    // The page names such a tip itself.
    const RECT rect = m_pMain->GetPainter()->GetDrawRect();
    const int x = (int)m_pMain->GetXArray()[(size_t)(INFO_BAR - m_pMain->GetFirstBar())];
    EXPECT_EQ(1, m_pPage->ShowPointTips(x, rect.top + 5));
    EXPECT_STREQ("盘后信息地雷", m_pPage->GetTipTitle());
    // A double click there opens the first item with the bar's two items.
    g_lBrowsedDate = 0;
    TechInfoBrowseHook pOld = CCutTechAnalysis::SetInfoBrowseHook(&BrowseHook);
    EXPECT_EQ(1, m_pMain->OnMouseButton(0, x, rect.top + 5, 0));
    CCutTechAnalysis::SetInfoBrowseHook(pOld);
    EXPECT_EQ((long)m_bars[INFO_BAR].dwTime, g_lBrowsedDate);
    EXPECT_EQ(2, g_nBrowsedItems);
}
