// Indicator combinations: the favourites kept in the profile (texts, names,
// removal) and the K-line page's combination (save with its pane areas,
// rebuild, the double-click toggle between the main pane alone and the
// saved panes).
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/pageview/ViewCutPage.h"
#include "formula/IndicatorCombinations.h"
#include "formula/IndicatorGroup.h"
#include "fw/WinApp.h"
#include "market/PimMain.h"
#include <memory>
#include <string>

using namespace klinetest;

namespace {

// "A:x,y|B" for the groups: a group's name, ":" and its indicators.
std::string Describe(const CPtrArray& groups)
{
    std::string str;
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
    {
        const IndicatorGroup* pGroup = static_cast<const IndicatorGroup*>(groups[i]);
        if (i > 0)
            str += "|";
        str += (LPCSTR)pGroup->name;
        for (INT_PTR k = 0; k < pGroup->indicators.GetSize(); ++k)
            str += (k == 0 ? ":" : ",") + std::string((LPCSTR)pGroup->indicators[k]);
    }
    return str;
}

// The group is allocated here and belongs to the array it is added to; FreeIndicatorGroups
// releases it there.
IndicatorGroup* Group(LPCSTR lpszName, std::initializer_list<LPCSTR> indicators = {})
{
    IndicatorGroup* pGroup = new IndicatorGroup;
    pGroup->name = lpszName;
    for (LPCSTR lpsz : indicators)
        pGroup->indicators.Add(lpsz);
    return pGroup;
}

// The panes of the page as "KLINE,MA|VOL|MACD".
std::string Panes(CCutTechAnalysis& page)
{
    std::string str;
    for (int i = 0; i < page.GetPaneCount(); ++i)
    {
        if (i > 0)
            str += "|";
        CKqFigureGroup* pGroup = page.GetPane(i);
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            // A member that is no K-line figure, or has no analysis object, shows as "?", so an
            // unexpected pane content fails the comparison instead of crashing the test.
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            CTechAnalysisObj* pObject = pFigure != nullptr ? pFigure->GetAnalysisObject() : nullptr;
            str += (k > 0 ? "," : "") + std::string(pObject != nullptr ? (LPCSTR)pObject->GetFormulaName() : "?");
        }
    }
    return str;
}

// Gives the tests an application with its own profile file and pages built on a shared host and
// stock entry. The pages receive pointers to these members, so a page must be destroyed before the
// fixture; the tests ensure this by keeping it in a local unique_ptr.
class Combinations : public testing::Test
{
protected:
    Combinations() : m_app("Torqu")
    {
        charttest::AddStandardMarkets();
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        // The name is replaced by a _strdup copy to match the free of the old one. This has to
        // come before Forget, which would otherwise clear the sections of a different profile.
        free((void*)m_app.m_pszProfileName);
        m_app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
        Forget();
    }
    ~Combinations() override { Forget(); }

    // Runs before and after each test because the profile outlives the fixture: a list left by one
    // test would change what the next one loads. Null for both entry and value removes the whole
    // section.
    void Forget()
    {
        m_app.WriteProfileString(IndicatorCombinationSection(), NULL, NULL);
        m_app.WriteProfileString("日线初始指标组合", NULL, NULL);
        m_app.WriteProfileString("日线初始图元区域", NULL, NULL);
    }

    std::unique_ptr<CCutTechAnalysis> Page()
    {
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        return std::unique_ptr<CCutTechAnalysis>(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
    }

    void Apply(CCutTechAnalysis& page, LPCSTR lpszText)
    {
        CPtrArray groups;
        ParseIndicatorCombination(lpszText, groups);
        // The groups are released directly after the call, so the page has to take what it needs
        // from them and keep no pointer into the array.
        EXPECT_EQ(1, page.ApplyCombination(0, &groups)) << lpszText;
        FreeIndicatorGroups(groups);
    }

    FormulaWorld m_world;
    CWinApp m_app;
    charttest::TestHost m_host;
    StockEntry m_entry;
};

} // namespace

TEST_F(Combinations, TextsReadAsGroupsWithEmptyPartsDropped)
{
    // Empty parts vanish on both levels: "A,,x;" is one group A with the indicator x, and ",;;,"
    // leaves no group at all.
    const struct
    {
        const char* pszText;
        const char* pszGroups;
    } cases[] = {
        {"KLINE,MA,BOLL;VOL", "KLINE:MA,BOLL|VOL"},
        {"A;;B", "A|B"},
        {";A;B;", "A|B"},
        {"KLINE,MA;VOL;MACD;", "KLINE:MA|VOL|MACD"},
        {"A,,x;", "A:x"},
        {",;;,", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        CPtrArray groups;
        ParseIndicatorCombination(c.pszText, groups);
        EXPECT_EQ(std::string(c.pszGroups), Describe(groups)) << c.pszText;
        FreeIndicatorGroups(groups);
    }
}

TEST_F(Combinations, SavedLoadedListedAndRemoved)
{
    CPtrArray groups;
    groups.Add(Group("KLINE", {"MA", "BOLL"}));
    groups.Add(Group("VOL"));
    EXPECT_EQ(1, FormatIndicatorCombination("mine", groups));
    EXPECT_STREQ("KLINE,MA,BOLL;VOL", m_app.GetProfileString("我的收藏夹", "mine"));
    // An empty last group leaves the ";" after the one before it.
    groups.Add(Group(""));
    EXPECT_EQ(1, FormatIndicatorCombination("trailing", groups));
    EXPECT_STREQ("KLINE,MA,BOLL;VOL;", m_app.GetProfileString("我的收藏夹", "trailing"));
    EXPECT_EQ(0, FormatIndicatorCombination("", groups)) << "no name, nothing written";
    // This also empties the array, which is then reused for the loading part.
    FreeIndicatorGroups(groups);

    // Loading appends to what the array holds.
    groups.Add(Group("X"));
    // The result is the total in the array, 1 held plus 2 loaded. The trailing ";" of the stored
    // text adds no third group.
    EXPECT_EQ(3, LoadIndicatorCombination("trailing", groups));
    EXPECT_EQ("X|KLINE:MA,BOLL|VOL", Describe(groups));
    // An unknown name adds nothing, but the total of 3 is still returned, hence 3 - 2 = 1.
    EXPECT_EQ(1, LoadIndicatorCombination("absent", groups) - 2);
    FreeIndicatorGroups(groups);

    CStringArray names;
    names.Add("kept");
    // The names are appended as well, and the count includes the entry that was there before:
    // "kept" plus the two saved ones.
    EXPECT_EQ(3, GetIndicatorCombinationNames(names));
    EXPECT_STREQ("mine", names[1]);
    EXPECT_STREQ("trailing", names[2]);
    // A null text removes the name.
    SaveIndicatorCombination("mine", NULL);
    names.RemoveAll();
    EXPECT_EQ(1, GetIndicatorCombinationNames(names));
    EXPECT_STREQ("trailing", names[0]);
}

TEST_F(Combinations, SavingThePanesWritesNamesAndOneAreaAPane)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    Apply(*pPage, "KLINE,MA;VOL;MACD");
    ASSERT_EQ("KLINE,MA|VOL|MACD", Panes(*pPage));
    EXPECT_EQ(1, pPage->SaveCombination());
    // The page ends each pane with ";", including the last, unlike the favourite text without an
    // empty last group. Parsing drops the empty part again.
    EXPECT_STREQ("KLINE,MA;VOL;MACD;", m_app.GetProfileString("日线初始指标组合", "日线初始指标组合"));
    // An area is top, bottom, left, right. The panes share the 450 rows of the view, and each
    // following pane starts one row below the bottom of the one before: 300 then 301, 363 then
    // 364.
    EXPECT_STREQ("0,300,0,800;301,363,0,800;364,450,0,800;", m_app.GetProfileString("日线初始图元区域", "日线初始图元区域"));
    EXPECT_EQ(TECH_ID_KLINE, pPage->GetTopFigure()->GetId());
    EXPECT_EQ(pPage->GetPane(2)->GetFirstMember(), pPage->GetBottomFigure());
}

TEST_F(Combinations, APageIsAlwaysLedByTheMainPane)
{
    // When the first group does not begin with the K-line, a standard main pane of KLINE, MA and
    // 净值 is put in front and the given groups follow unchanged. So "MA,VOL" stays together as the
    // second pane and its MA is not merged into the first. The K-line is recognised whatever its
    // case.
    const struct
    {
        const char* pszText;
        const char* pszPanes;
    } cases[] = {
        {"VOL;MACD", "KLINE,MA,净值|VOL|MACD"},
        {"", "KLINE,MA,净值"},
        {"kline,MA;KDJ", "KLINE,MA|KDJ"}, // the table names the formula
        {"MA,VOL", "KLINE,MA,净值|MA,VOL"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CCutTechAnalysis> pPage = Page();
        Apply(*pPage, c.pszText);
        EXPECT_EQ(std::string(c.pszPanes), Panes(*pPage)) << c.pszText;
        ASSERT_NE(nullptr, pPage->GetFigureById(TECH_ID_KLINE)) << c.pszText;
        EXPECT_EQ(pPage->GetFigureById(TECH_ID_KLINE), pPage->GetTopFigure()) << c.pszText;
    }
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    // A null array is refused with 0, in contrast to an empty one, which still yields the standard
    // main pane.
    EXPECT_EQ(0, pPage->ApplyCombination(0, NULL));
}

TEST_F(Combinations, AGroupArrayHandedToThePageTakesItsPanes)
{
    // The page view passes a combination ("Compile Drag Data" 0x1007) as
    // link code 4096 with the array itself; other codes come wrapped, and a
    // wrapped 4096 (a security) leaves the panes alone.
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    Apply(*pPage, "KDJ");
    CPtrArray groups;
    ParseIndicatorCombination("KLINE;VOL;MACD", groups);
    DragDataWrapper wrapper;
    memset(&wrapper, 0, sizeof(wrapper));
    wrapper.wSize = sizeof(wrapper);
    wrapper.pRecord = &m_entry;
    // The code is the one for a combination, but the parameter is a wrapper, so reading it as an
    // array would be wrong; the panes must stay.
    pPage->OnLinkNotify(4096, (LPARAM)&wrapper);
    EXPECT_EQ("KLINE,MA,净值|KDJ", Panes(*pPage));
    pPage->OnLinkNotify(4096, (LPARAM)&groups);
    EXPECT_EQ("KLINE|VOL|MACD", Panes(*pPage));
    FreeIndicatorGroups(groups);
    // A null parameter is ignored. The panes also stand although their groups were freed just
    // before, as the page does not depend on the array.
    pPage->OnLinkNotify(4096, 0);
    EXPECT_EQ("KLINE|VOL|MACD", Panes(*pPage));
}

TEST_F(Combinations, TheDoubleClickShowsTheMainPaneAloneAndBack)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    // The bars are delivered before any toggling, so that the figures rebuilt later can be checked
    // for data. The request index and requester field address the answer to this page.
    const std::string packet = BarAnswer(pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                         RequesterFieldOf(pPage.get()), DayBars(120, 20240305));
    pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    Apply(*pPage, "KLINE,MA;VOL;MACD");
    // The point (10, 10) lies in the main pane. The first double-click writes the pane list to the
    // profile before hiding the other panes; the second rebuilds the page from that list.
    EXPECT_EQ(0, pPage->OnMouseButton(0, 10, 10, 0));
    EXPECT_EQ("KLINE,MA", Panes(*pPage));
    EXPECT_TRUE(pPage->IsShowingMainPaneAlone());
    EXPECT_STREQ("KLINE,MA;VOL;MACD;", m_app.GetProfileString("日线初始指标组合", "日线初始指标组合"));
    // Saving while alone keeps the hidden panes.
    EXPECT_EQ(1, pPage->SaveCombination());
    CPtrArray groups;
    ParseIndicatorCombination(m_app.GetProfileString("日线初始指标组合", "日线初始指标组合"), groups);
    EXPECT_EQ("KLINE:MA|VOL|MACD", Describe(groups));
    FreeIndicatorGroups(groups);

    EXPECT_EQ(0, pPage->OnMouseButton(0, 10, 10, 0));
    EXPECT_EQ("KLINE,MA|VOL|MACD", Panes(*pPage));
    EXPECT_FALSE(pPage->IsShowingMainPaneAlone());
    // The rebuilt panes must show the 120 bars already held, without another answer from the
    // server.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(120, dynamic_cast<CDrawTechKLine*>(pPage->GetPane(i)->GetFirstMember())->GetDataCount()) << i;

    // Without a saved list the favourite "缺省" comes back.
    pPage->OnMouseButton(0, 10, 10, 0);
    // The list has to be removed after the click that hides the panes, since that click writes it.
    // The favourite names no K-line, so the standard main pane is placed in front on the way back.
    m_app.WriteProfileString("日线初始指标组合", NULL, NULL);
    SaveIndicatorCombination("缺省", "VOL;MACD");
    pPage->OnMouseButton(0, 10, 10, 0);
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*pPage));
}

// Formulas for the main pane are drawn over the K-line only while it holds
// the K-line alone; a name the current indicator shows, or an empty one, is
// skipped.
TEST_F(Combinations, MainPaneFormulasGoOverAKLineAlone)
{
    // In the second case MACD is skipped because a lower pane already shows it. In the third, MA
    // already lies over the K-line, so nothing is added. The last case shows that the K-line is
    // tested for being alone once for the whole list: BOLL being added does not keep SAR out.
    const struct
    {
        const char* pszCombination;
        std::initializer_list<LPCSTR> names;
        const char* pszPanes;
    } cases[] = {
        {"KLINE;VOL;MACD", {"BOLL"}, "KLINE,BOLL|VOL|MACD"},
        {"KLINE;VOL;MACD", {"", "MACD", "BOLL"}, "KLINE,BOLL|VOL|MACD"},
        {"KLINE,MA;VOL;MACD", {"BOLL"}, "KLINE,MA|VOL|MACD"},
        {"KLINE", {"BOLL", "SAR"}, "KLINE,BOLL,SAR"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CCutTechAnalysis> pPage = Page();
        Apply(*pPage, c.pszCombination);
        CStringArray names;
        for (LPCSTR lpsz : c.names)
            names.Add(lpsz);
        pPage->AddMainPaneFormulas(names);
        EXPECT_EQ(c.pszPanes, Panes(*pPage)) << c.pszCombination;
        // Formulas drawn over the K-line must not take its place as the top figure of the page.
        EXPECT_EQ(pPage->GetFigureById(TECH_ID_KLINE), pPage->GetTopFigure());
    }
}
