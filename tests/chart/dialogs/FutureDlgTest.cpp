// "未来预测：" run for real over a K-line page of day bars: it opens on the
// last bar against the one before, keeps each value and its percentage in
// step, 下一天 appends the next bar at once, 应用 writes only what the user
// changed and only as the last bar, 上一天 walks back without touching the
// chart; the bar times step by the chart's period.
#include "controls/ControlsTest.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/FutureDlg.h"
#include "chart/kline/TechAnalysisObj.h"
#include "formula/FormulaLine.h"
#include "market/StockRules.h"
#include "tests/chart/linestudies/LineStudyTestSupport.h"
#include <commctrl.h>
#include <map>
#include <string>
#include <vector>

using namespace studytest;

namespace {

// Runs the modal forecast dialog over bars that a test has first shaped in the page's data holder.
// A test queues a lambda under the FUTURE string, then calls Run, which blocks in DoModal while
// the lambda works the controls and copies what it sees into the test's locals. The lambda has to
// end with a button that closes the dialog, or DoModal would not return. The controls are gone by
// then, so texts and enabled states are judged from those copies, while bars can also be read from
// the holder afterwards.
const char FUTURE[] = "未来预测：";

std::string Text(HWND hDialog, int nId)
{
    char sz[128] = "";
    ::GetDlgItemTextA(hDialog, nId, sz, sizeof(sz));
    return sz;
}

// The text as the user reads it: without the blank of the sign place.
std::string Shown(HWND hDialog, int nId)
{
    std::string s = Text(hDialog, nId);
    while (!s.empty() && s[0] == ' ')
        s.erase(0, 1);
    return s;
}

// Sent, not posted: the dialog's handler has finished when this returns, so the next line of a
// step can read its result. The message goes straight to the dialog, so a disabled button does not
// hold it back.
void Press(HWND hDialog, int nId)
{
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

// Types a text into an edit as the user would: focus, select all, characters.
void Type(HWND hDialog, int nId, const char* pszText)
{
    // The backspace deletes the selection first, so typing "11" takes the edit through "", "1" and
    // "11", and the dialog has to cope with each text on the way. The BYTE cast keeps characters
    // above 0x7F from being sign-extended.
    HWND hEdit = ::GetDlgItem(hDialog, nId);
    ::SetFocus(hEdit);
    ::SendMessage(hEdit, EM_SETSEL, 0, -1);
    ::SendMessage(hEdit, WM_CHAR, VK_BACK, 0);
    for (const char* p = pszText; *p; p++)
        ::SendMessage(hEdit, WM_CHAR, (BYTE)*p, 0);
}

bool Enabled(HWND hDialog, int nId)
{
    // A control that does not exist reads as disabled too, since IsWindowEnabled fails on a null
    // handle.
    return ::IsWindowEnabled(::GetDlgItem(hDialog, nId)) != FALSE;
}

void Spin(HWND hDialog, int nSpin, int nDelta)
{
    // Builds by hand what an up-down control sends before it moves. iPos stays 0, so the delta is
    // all the dialog can go by. The structure lives on this stack, so the message must be sent; a
    // posted one would carry a dangling pointer.
    NMUPDOWN nm = {};
    nm.hdr.hwndFrom = ::GetDlgItem(hDialog, nSpin);
    nm.hdr.idFrom = (UINT_PTR)nSpin;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = nDelta;
    ::SendMessage(hDialog, WM_NOTIFY, (WPARAM)nSpin, (LPARAM)&nm);
}

const int PERCENTS[] = {IDC_FUTURE_OPEN_PCT, IDC_FUTURE_CLOSE_PCT, IDC_FUTURE_HIGH_PCT,
                        IDC_FUTURE_LOW_PCT, IDC_FUTURE_VOLUME_PCT, IDC_FUTURE_AMOUNT_PCT};

} // namespace

class Forecast : public StudyPage
{
protected:
    KLineDataHolder* Holder() { return m_pPage->GetHolder(0); }
    // Takes a copy, so a snapshot stays as it was when the dialog later appends or replaces a bar.
    // With no bars the range is empty and so is the result.
    std::vector<KLineRecord> Bars()
    {
        const KLineRecord* p = Holder()->GetWorkingBars();
        return std::vector<KLineRecord>(p, p + Holder()->GetWorkingCount());
    }
    // Needs at least one bar. The reference points into the holder's own storage, so copy the
    // record before running a dialog that may append to it.
    KLineRecord& Last() { return Holder()->Working().back(); }
    // The security's price unit: a price of 10.00 is 10 units.
    long Unit() { return GetPriceUnit(&Holder()->GetKey()); }
    // Runs the dialog over the page's view host under the script.
    INT_PTR Run(ModalScript& script)
    {
        // The steps must be queued before this call, as DoModal blocks. The returned value is the
        // id that closed the dialog, such as IDOK.
        CFutureDlg dialog(&m_host, NULL);
        const INT_PTR n = dialog.DoModal();
        EXPECT_TRUE(script.Done());
        return n;
    }
};

TEST(ForecastTimes, TheNextBarTimeFollowsThePeriod)
{
    struct Case
    {
        int nPeriod;
        int nUnit;
        // Two packings share this type. Days and longer periods use YYYYMMDD; minute periods use
        // YYMMDDhhmm with the year counted from 1990, so 3403051100 is 1990 + 34 = 2024, 5 March,
        // 11:00. The second form fits a DWORD up to the year 2032. A next time of 0 means that no
        // step is known for the period.
        DWORD dwTime;
        DWORD dwNext;
    } cases[] = {
        {6, 0, 20240305u, 20240306u},   // a Tuesday
        {6, 0, 20240308u, 20240311u},   // a Friday: the Monday
        {6, 0, 20240309u, 20240311u},   // a Saturday: the Monday
        {7, 0, 20240301u, 20240308u},   // weeks: seven days on
        {8, 0, 20240305u, 20240405u},   // months: the same day a month on
        {8, 0, 20241205u, 20250105u},
        {9, 0, 20240305u, 20240306u},   // day multi-periods as days
        {4, 0, 3403051100u, 3403051300u},   // 30 minutes: the morning's last bar, then the afternoon
        {2, 0, 3403051500u, 3403060935u},   // 5 minutes: the day's last bar, then the next morning
        {10, 0, 3403051030u, 0u},       // 180 minutes: not stepped here
        {9, 1, 3403051030u, 0u},        // minute multi-periods neither
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.dwNext, CFutureDlg::NextBarTime(c.nPeriod, c.nUnit, c.dwTime)) << c.nPeriod << " " << c.dwTime;
    EXPECT_EQ("2008/3/5 14:30", std::string(CFutureDlg::FormatBarTime(1, 1803051430u)));
    EXPECT_EQ("2008年3月5日", std::string(CFutureDlg::FormatBarTime(6, 20080305u)));
}

TEST_F(Forecast, OpensOnTheLastBarAgainstTheBarBeforeWithOneItemPerSecurity)
{
    const std::vector<KLineRecord> bars = Bars();
    ASSERT_GE(bars.size(), 2u);
    // Must be written before Run, since the dialog reads the bar as it opens. The division
    // truncates: a previous close of 1005 would give 1105, which is +9.95 %, so the expected
    // +10.00 needs a close divisible by ten or large enough to round back.
    Last().lClose = bars[bars.size() - 2].lClose * 11 / 10;   // +10 %
    std::map<int, std::string> texts;
    int nItems = -1;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        nItems = (int)::SendDlgItemMessage(h, IDC_FUTURE_SERIES, CB_GETCOUNT, 0, 0);
        for (int nId : {IDC_FUTURE_DATE, IDC_FUTURE_CLOSE, IDC_FUTURE_CLOSE_PCT, IDC_FUTURE_SERIES})
            texts[nId] = Shown(h, nId);
        Press(h, IDCANCEL);
    });
    Run(script);
    // Counts the K-line figures to give the single combo item its meaning: several figures of one
    // security must fold into one entry.
    int nFigures = 0;
    for (POSITION pos = m_host.GetFigureList()->GetHeadPosition(); pos != NULL;)
        if (dynamic_cast<CDrawTechKLine*>((CKqBase*)m_host.GetFigureList()->GetNext(pos)) != NULL)
            nFigures++;
    EXPECT_GE(nFigures, 2) << "the price and the indicator figures show one security";
    EXPECT_EQ(1, nItems);
    EXPECT_EQ("2024年3月5日", texts[IDC_FUTURE_DATE]);
    char szClose[32];
    sprintf(szClose, "%.2f", Last().lClose / (double)Unit());
    EXPECT_EQ(szClose, texts[IDC_FUTURE_CLOSE]);
    EXPECT_EQ("+10.00", texts[IDC_FUTURE_CLOSE_PCT]);
    EXPECT_NE(std::string::npos, texts[IDC_FUTURE_SERIES].find(" : 600000"));
}

TEST_F(Forecast, ASingleBarReadsZeroEverywhereAndWalksNowhere)
{
    LoadPage(klinetest::DayBars(1, 20240305));
    std::vector<std::string> percents;
    // Starts as the opposite of what is expected, so a step that did not run cannot pass the
    // check.
    bool bPrev = true;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        for (int nId : PERCENTS)
            percents.push_back(Text(h, nId));
        // Forces the walk back from the first bar. Having no bar before it, the bar is measured
        // against itself, which is why the six percentages are zero.
        Press(h, IDC_FUTURE_PREV);
        bPrev = Enabled(h, IDC_FUTURE_PREV);
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_EQ(std::vector<std::string>(6, "0.00"), percents);
    EXPECT_FALSE(bPrev);
}

TEST_F(Forecast, NextBarAppendsTheFollowingDayAndApplyReplacesItWithTheEditedClose)
{
    const size_t nBefore = Bars().size();
    // A copy, because 下一天 grows the container and could move the record away from under a
    // reference.
    const KLineRecord last = Last();
    const int nFigureBarsBefore = m_pMain->GetDataCount();
    std::vector<KLineRecord> afterNext, afterApply;
    std::string strDate;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        Press(h, IDC_FUTURE_NEXT);
        afterNext = Bars();
        strDate = Text(h, IDC_FUTURE_DATE);
        Type(h, IDC_FUTURE_CLOSE, "12.34");
        Press(h, IDC_FUTURE_APPLY);
        afterApply = Bars();
        Press(h, IDCANCEL);
    });
    Run(script);
    ASSERT_EQ(nBefore + 1, afterNext.size());
    // The appended bar is flat: open, high, low and close all take the last close, while volume
    // and amount are carried over unchanged.
    const KLineRecord& made = afterNext.back();
    EXPECT_EQ(20240306u, made.dwTime);
    EXPECT_EQ("2024年3月6日", strDate);
    EXPECT_EQ(last.lClose, made.lClose);
    EXPECT_EQ(last.lClose, made.lOpen);
    EXPECT_EQ(last.lClose, made.lHigh);
    EXPECT_EQ(last.lClose, made.lLow);
    EXPECT_EQ(last.dwVolume, made.dwVolume);
    EXPECT_EQ(last.lAmount, made.lAmount);
    ASSERT_EQ(nBefore + 1, afterApply.size()) << "the same day is replaced, none added";
    // Multiplies before dividing to keep the digits: with a unit of 1000, 12.34 becomes 1234 *
    // 1000 / 100 = 12340.
    EXPECT_EQ(1234 * Unit() / 100, afterApply.back().lClose);
    EXPECT_EQ(last.lClose, afterApply.back().lOpen) << "fields not edited stay";
    EXPECT_EQ(nFigureBarsBefore + 1, m_pMain->GetDataCount()) << "the figure recomputed with the new bar";
    // The indicators computed on the new bars: VOL's first line is the volume.
    CDrawTechKLine* pVol = m_pPage->GetFigureById(TECH_ID_VOL);
    ASSERT_NE(nullptr, pVol);
    CTechAnalysisObj* pObject = pVol->GetAnalysisObject();
    ASSERT_NE(nullptr, pObject);
    ASSERT_NE(nullptr, pObject->GetLine(0));
    // The line may hold more values than there are bars, so the last bar's value is looked up by
    // the bar count and not by the line's own count.
    ASSERT_GE(pObject->GetLine(0)->count, (int)afterApply.size());
    EXPECT_DOUBLE_EQ((double)afterApply.back().dwVolume, pObject->GetLine(0)->data[afterApply.size() - 1].value);
}

TEST_F(Forecast, ApplyRightAfterOpeningChangesNothingAndAnUneditedFieldKeepsItsDigits)
{
    // Reading the text back would give 1234 * 10 = 12340 and lose the 4, so a field the user left
    // alone must not be rewritten from its text.
    Last().lAmount = 12344;   // shown as 1234 万: finer than the text
    const std::vector<KLineRecord> before = Bars();
    std::vector<KLineRecord> afterOpenApply, afterVolume;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        Press(h, IDC_FUTURE_APPLY);
        afterOpenApply = Bars();
        Type(h, IDC_FUTURE_VOLUME, "777");
        Press(h, IDOK);
    });
    EXPECT_EQ(IDOK, Run(script));
    afterVolume = Bars();
    ASSERT_EQ(before.size(), afterOpenApply.size());
    EXPECT_EQ(0, memcmp(&before.back(), &afterOpenApply.back(), sizeof(KLineRecord)));
    ASSERT_EQ(before.size(), afterVolume.size());
    EXPECT_EQ(777u, afterVolume.back().dwVolume);
    EXPECT_EQ(12344, afterVolume.back().lAmount);
    EXPECT_EQ(before.back().lClose, afterVolume.back().lClose);
}

TEST_F(Forecast, PrevFromTheSecondBarDisablesItselfAndNextEnablesItAgain)
{
    // The three bars are 1, 4 and 5 March, as the weekend is skipped. The steps go from index 2 to
    // 1, then to 0, try to write there, and move on again.
    LoadPage(klinetest::DayBars(3, 20240305));
    const std::vector<KLineRecord> bars = Bars();
    bool bAfterFirst = false, bAfterSecond = true, bAfterNext = false;
    std::string strDate, strClosePct;
    std::vector<KLineRecord> afterPrev;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        Press(h, IDC_FUTURE_PREV);   // the second bar
        bAfterFirst = Enabled(h, IDC_FUTURE_PREV);
        Press(h, IDC_FUTURE_PREV);   // the first, against itself
        bAfterSecond = Enabled(h, IDC_FUTURE_PREV);
        strDate = Text(h, IDC_FUTURE_DATE);
        strClosePct = Text(h, IDC_FUTURE_CLOSE_PCT);
        Type(h, IDC_FUTURE_CLOSE, "99");
        Press(h, IDC_FUTURE_APPLY);   // an earlier bar: not written
        afterPrev = Bars();
        Press(h, IDC_FUTURE_NEXT);
        bAfterNext = Enabled(h, IDC_FUTURE_PREV);
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_TRUE(bAfterFirst);
    EXPECT_FALSE(bAfterSecond);
    EXPECT_EQ("2024年3月1日", strDate);
    EXPECT_EQ("0.00", strClosePct);
    EXPECT_TRUE(bAfterNext);
    ASSERT_EQ(bars.size(), afterPrev.size());
    EXPECT_EQ(0, memcmp(bars.data(), afterPrev.data(), bars.size() * sizeof(KLineRecord)));
}

TEST_F(Forecast, TheAmountIsShownInTheUnitOfItsSize)
{
    // Amounts are stored in thousands. 1234567 is 1,234,567,000, or 12.34567 亿, rounded to 12.35;
    // 12344 is 1234.4 万, shown without decimals; 123456789 is 1.23 千亿.
    struct Case
    {
        long lAmount;
        const char* pszText;
        const char* pszUnit;
    } cases[] = {{123456789, "1.23", "千亿"}, {1234567, "12.35", "亿"}, {12344, "1234", "万"}, {9, "9", "千"}};
    for (const Case& c : cases)
    {
        Last().lAmount = c.lAmount;
        std::string strText, strUnit;
        ModalScript script;
        script.Then(FUTURE, [&](HWND h) {
            strText = Shown(h, IDC_FUTURE_AMOUNT);
            strUnit = Text(h, IDC_FUTURE_AMOUNT_UNIT);
            Press(h, IDCANCEL);
        });
        Run(script);
        EXPECT_EQ(c.pszText, strText) << c.lAmount;
        EXPECT_EQ(c.pszUnit, strUnit) << c.lAmount;
    }
}

TEST_F(Forecast, AValueAndItsPercentageFollowEachOther)
{
    const std::vector<KLineRecord> bars = Bars();
    // The reference close, 10.00, and the shown bar's.
    Holder()->Working()[bars.size() - 2].lClose = 10 * Unit();
    std::string strPct, strValue, strSpun, strSpunValue, strAmountPct;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        Type(h, IDC_FUTURE_CLOSE, "11");
        strPct = Shown(h, IDC_FUTURE_CLOSE_PCT);
        Type(h, IDC_FUTURE_HIGH_PCT, "5");
        strValue = Shown(h, IDC_FUTURE_HIGH);
        // Against the reference of 10.00, one cent and a tenth of a percent are the same step, so
        // 11.00 at 10.00 % must end at 11.01 and 10.10 % whichever of the two is moved first.
        Spin(h, IDC_FUTURE_SPIN_CLOSE, 1);
        strSpun = Text(h, IDC_FUTURE_CLOSE_PCT);
        strSpunValue = Shown(h, IDC_FUTURE_CLOSE);
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_EQ("+10.00", strPct);
    EXPECT_EQ("10.50", strValue);
    EXPECT_EQ("10.10", strSpun) << "two decimals kept";
    EXPECT_EQ("11.01", strSpunValue);
}

TEST_F(Forecast, WithoutBarsNothingCanBeWritten)
{
    Holder()->Working().clear();
    std::map<int, bool> enabled;
    ModalScript script;
    script.Then(FUTURE, [&](HWND h) {
        // The casts give the braced list a single element type. A missing key in the map would
        // read as false, so the true expected for IDCANCEL also shows that the loop ran.
        for (int nId : {(int)IDOK, (int)IDC_FUTURE_APPLY, (int)IDC_FUTURE_NEXT, (int)IDC_FUTURE_PREV, (int)IDCANCEL})
            enabled[nId] = Enabled(h, nId);
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_FALSE(enabled[IDOK]);
    EXPECT_FALSE(enabled[IDC_FUTURE_APPLY]);
    EXPECT_FALSE(enabled[IDC_FUTURE_NEXT]);
    EXPECT_FALSE(enabled[IDC_FUTURE_PREV]);
    EXPECT_TRUE(enabled[IDCANCEL]);
    EXPECT_TRUE(Bars().empty());
}
