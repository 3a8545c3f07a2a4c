// The running last bar of a K-line page under pushed quotes: the day bar
// takes the day's whole volume and amount, the amount in thousands whatever
// the price unit (the stored bars' unit); longer bars grow by what was
// traded since the last quote.
#include "KLineTestSupport.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "market/StockRules.h"
#include <memory>

using namespace klinetest;

namespace {

const long MARKET_DATE = 20240305;

class RunningBar : public testing::Test
{
protected:
    void Load(LPCSTR lpszCode, WORD wType, int nPeriod)
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, wType, lpszCode);
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, nPeriod, 0));
        std::vector<KLineRecord> bars = DayBars(60, MARKET_DATE);
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    }

    // A pushed quote record of the page's security: 32 bytes of head, then
    // open, high, low, newest, cumulative volume and the float amount.
    void Push(long lNewest, DWORD dwVolume, float fAmount)
    {
        const KLineRecord& last = m_pPage->GetHolder(0)->Saved().back();
        std::string record((const char*)&m_pPage->GetHolder(0)->GetKey(), 8);
        record.append(24, '\0');
        const long body[4] = {last.lOpen, std::max(last.lHigh, lNewest), std::min(last.lLow, lNewest), lNewest};
        record.append((const char*)body, sizeof(body));
        record.append((const char*)&dwVolume, 4);
        record.append((const char*)&fAmount, 4);
        record.append(88, '\0');
        m_pPage->UpdateLastBarFromQuote((const BYTE*)record.data(), (int)record.size());
    }

    const KLineRecord& Last() { return m_pPage->GetHolder(0)->Saved().back(); }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
};

} // namespace

TEST_F(RunningBar, TheDayBarTakesTheDaysAmountInThousandsWhateverThePriceUnit)
{
    // The standard markets price their shares in units of 100, not 1000:
    // dividing the amount by the price unit would give ten times too much.
    Load("600000", 0x1101, 6);
    ASSERT_EQ(100, GetPriceUnit(&m_entry.m_key));
    const size_t nBars = m_pPage->GetHolder(0)->Saved().size();
    ASSERT_GT(nBars, 2u);
    const long lNewest = Last().lClose + 7;
    Push(lNewest, 1234500, 14370000.0f);
    ASSERT_EQ(nBars, m_pPage->GetHolder(0)->Saved().size()) << "the same day's bar";
    EXPECT_EQ(lNewest, Last().lClose);
    EXPECT_EQ(14370, Last().lAmount);
    EXPECT_EQ(1234500u / (DWORD)std::max(1, GetVolumeUnit(&m_entry.m_key, 0)), Last().dwVolume);

    // An index counts its amount in hundreds of yuan.
    Load("1A0001", 0x1100, 6);
    Push(Last().lClose + 3, 5000, 5000000.0f);
    EXPECT_EQ(500000, Last().lAmount);
}

TEST_F(RunningBar, AWeekBarGrowsByWhatWasTradedSinceTheLastQuote)
{
    Load("600000", 0x1101, 7);
    ASSERT_GT(m_pPage->GetHolder(0)->Saved().size(), 2u);
    const long lNewest = Last().lClose + 5;
    // The first quote only tells the page where the day stands.
    Push(lNewest, 100000, 1000000.0f);
    const KLineRecord before = Last();
    const int nUnit = std::max(1, GetVolumeUnit(&m_entry.m_key, 0));
    Push(lNewest + 1, 100000 + 3000, 1000000.0f + 2500000.0f);
    EXPECT_EQ(before.dwTime, Last().dwTime) << "the same week's bar";
    EXPECT_EQ(before.dwVolume + 3000u / (DWORD)nUnit, Last().dwVolume);
    EXPECT_EQ(before.lAmount + 2500, Last().lAmount);
}
