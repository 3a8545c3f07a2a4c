// Choices of the keyboard wizard and drops on the K-line page: formulas
// drawn over the prices toggle or replace each other, an indicator takes a
// pane of its own with Ctrl or replaces the current lower pane's formula, a
// formula dropped on a pane is drawn over it (a MIKE pane takes nothing),
// items of other windows are refused and a dropped security is overlaid.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/IndicatorDropRecord.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "formula/IndicatorCombinations.h"
#include "formula/IndicatorGroup.h"
#include "fw/WinApp.h"
#include "market/PimMain.h"
#include <memory>
#include <string>

using namespace klinetest;

namespace {

// Feeds formulas, securities and combinations to OnWizardChoice and judges the outcome mainly by
// the text that Panes makes of the page. The fixture prepares what the page reads from outside:
// the shared formula table, the profile file, the Ctrl key and the answer to message boxes. Page
// then builds a page with bars, and Formula fetches the items that the drop records carry. The
// host owns a real window because drops on a pane name the window they belong to, and the page
// refuses those of another one.
class WindowHost : public charttest::TestHost
{
public:
    WindowHost()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "kline choice", WS_POPUP, 0, 0, 800, 450, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
    }
    ~WindowHost() override { ::DestroyWindow(m_hWnd); }
    HWND GetHwnd() override { return m_hWnd; }
    HWND m_hWnd;
};

// Writes the page as text, panes from top to bottom separated by "|" and the members of a pane by
// ",", for example "KLINE,MA|VOL". A member that is no K-line figure or has no analysis object
// appears as "?", so it still shows up in a comparison.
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
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            CTechAnalysisObj* pObject = pFigure != nullptr ? pFigure->GetAnalysisObject() : nullptr;
            str += (k > 0 ? "," : "") + std::string(pObject != nullptr ? (LPCSTR)pObject->GetFormulaName() : "?");
        }
    }
    return str;
}

// Gives the id of the first figure showing the formula, searching pane by pane, or -1 if there is
// none. With an overlaid security two figures are named KLINE, and the earlier one is found.
long IdOf(CCutTechAnalysis& page, LPCSTR lpszName)
{
    for (int i = 0; i < page.GetPaneCount(); ++i)
        for (int k = 0; k < page.GetPane(i)->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(page.GetPane(i)->GetMember(k));
            if (pFigure != nullptr && pFigure->GetAnalysisObject() != nullptr &&
                pFigure->GetAnalysisObject()->GetFormulaName() == lpszName)
                return pFigure->GetId();
        }
    return -1;
}

// Answers every question of the program with No and notes it.
class AnsweringApp : public CWinApp
{
public:
    AnsweringApp() : CWinApp("Torqu") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        // Kept so that a test can check which message was shown.
        m_prompts.push_back(lpszPrompt);
        return IDNO;
    }
    std::vector<CString> m_prompts;
};

class WizardChoice : public testing::Test
{
protected:
    WizardChoice()
    {
        charttest::AddStandardMarkets();
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        // The name is a heap block held by the application, so the old one is freed and the new
        // one copied with _strdup; the joined path is a temporary that is gone after this
        // statement.
        free((void*)m_app.m_pszProfileName);
        m_app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
        // Two colour K-lines (kind 8) and MIKE besides the formula world's.
        const struct
        {
            const char* pszName;
            int nKind;
        } extra[] = {{"CKA", 8}, {"CKB", 8}, {"MIKE", 1}};
        for (const auto& e : extra)
        {
            CExpression* pFormula = new CExpression;
            pFormula->SetName(e.pszName);
            pFormula->SetKind(e.nKind);
            pFormula->SetSource("X:CLOSE;");
            CExpValue* pValue = new CExpValue;
            pValue->SetValuePtr(pFormula);
            // Keeps the value object alive during the test, as the table is handed only a pointer
            // to it.
            m_values.emplace_back(pValue);
            // The key joins the name's key form with the kind, the same pair that Formula looks
            // up.
            CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(CExpression::MakeKeyForm(e.pszName), e.nKind), pValue);
        }
        SetCtrl(false);
    }
    ~WizardChoice() override
    {
        SetCtrl(false);
        // A null entry name deletes the whole section. Otherwise the combination saved by one test
        // would still be in the profile when the next one builds its page.
        m_app.WriteProfileString("日线初始指标组合", NULL, NULL);
        m_app.WriteProfileString("日线初始图元区域", NULL, NULL);
    }

    // Changes the Ctrl entry in the key table of this thread only; 0x80 is the bit that marks a
    // key as down. The other keys keep their state, and no real key press is needed.
    static void SetCtrl(bool bDown)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bDown ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    // Builds a day page with 120 bars and, if a combination is given, applies it once the bars are
    // there. The parsed groups are freed here, after the page has taken what it needs. Host and
    // entry are shared by all pages of a test.
    std::unique_ptr<CCutTechAnalysis> Page(LPCSTR lpszCombination = nullptr)
    {
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        std::unique_ptr<CCutTechAnalysis> pPage(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        std::string packet = BarAnswer(pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(pPage.get()), DayBars(120, 20240305));
        pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        if (lpszCombination != nullptr)
        {
            CPtrArray groups;
            ParseIndicatorCombination(lpszCombination, groups);
            pPage->ApplyCombination(0, &groups);
            FreeIndicatorGroups(groups);
        }
        return pPage;
    }

    CExpression* Formula(LPCSTR lpszName)
    {
        // Kind 1 is tried before kind 8, so a name present in both gives the formula of kind 1.
        // The result still belongs to the table's value; null means neither kind has the name.
        for (int nKind : {1, 8})
        {
            CValue* pEntry = nullptr;
            if (CPublicData::GetFormulaTable()->LookupFormula(CExpression::MakeKeyForm(lpszName), nKind, pEntry))
                if (CExpValue* pValue = dynamic_cast<CExpValue*>(pEntry))
                    return pValue->GetFormula();
        }
        return nullptr;
    }

    // Comes first so that the formula world exists before the constructor adds its own formulas to
    // the table.
    FormulaWorld m_world;
    AnsweringApp m_app;
    WindowHost m_host;
    StockEntry m_entry;
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

} // namespace

TEST_F(WizardChoice, ColourKLinesToggleOrReplaceEachOther)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    ASSERT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*pPage));
    ASSERT_NE(nullptr, Formula("CKA"));
    IndicatorDropRecord cka(DROP_KIND_FORMULA, NULL, Formula("CKA"));
    IndicatorDropRecord ckb(DROP_KIND_FORMULA, NULL, Formula("CKB"));
    pPage->OnWizardChoice(0, &cka);
    EXPECT_EQ("KLINE,MA,净值,CKA|VOL|MACD", Panes(*pPage)) << "drawn over the prices";
    pPage->OnWizardChoice(0, &ckb);
    EXPECT_EQ("KLINE,MA,净值,CKB|VOL|MACD", Panes(*pPage)) << "another one of its kind replaces it";
    // The same record a second time: what counts is whether its formula is already shown.
    pPage->OnWizardChoice(0, &ckb);
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD", Panes(*pPage)) << "the one shown is taken away";
}

TEST_F(WizardChoice, AnIndicatorReplacesTheCurrentPaneOrTakesANewOneWithCtrl)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    ASSERT_NE(nullptr, pPage->FindCurrentIndicator());
    IndicatorDropRecord kdj(DROP_KIND_FORMULA, NULL, Formula("KDJ"));
    SetCtrl(true);
    pPage->OnWizardChoice(0, &kdj);
    EXPECT_EQ("KLINE,MA,净值|VOL|MACD|KDJ", Panes(*pPage)) << "Ctrl: a pane of its own";
    SetCtrl(false);
    // A fresh page, so that the pane added with Ctrl has no part in the second case.
    pPage = Page();
    pPage->OnWizardChoice(0, &kdj);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ", Panes(*pPage)) << "the current lower pane's formula replaced";
    // The new formula is computed over the loaded bars at once, without waiting for another
    // answer.
    EXPECT_EQ(120, pPage->GetFigureById(IdOf(*pPage, "KDJ"))->GetDataCount());
    // The saved text ends every pane with ";", the last one too, unlike the text of Panes.
    EXPECT_STREQ("KLINE,MA,净值;VOL;KDJ;", m_app.GetProfileString("日线初始指标组合", "日线初始指标组合"));
}

TEST_F(WizardChoice, DropsOnPanesAndItemsOfOtherWindows)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page("KLINE,MA;VOL;MIKE");
    ASSERT_EQ("KLINE,MA|VOL|MIKE", Panes(*pPage));
    IndicatorDropRecord onVol(DROP_KIND_FORMULA_ON_PANE, m_host.m_hWnd, Formula("KDJ"));
    pPage->OnWizardChoice(IdOf(*pPage, "VOL"), &onVol);
    EXPECT_EQ("KLINE,MA|VOL,KDJ|MIKE", Panes(*pPage)) << "drawn over the pane it was dropped on";
    IndicatorDropRecord onMike(DROP_KIND_FORMULA_ON_PANE, m_host.m_hWnd, Formula("MACD"));
    EXPECT_EQ(0, pPage->OnWizardChoice(IdOf(*pPage, "MIKE"), &onMike));
    EXPECT_EQ("KLINE,MA|VOL,KDJ|MIKE", Panes(*pPage)) << "a MIKE pane takes nothing";

    // Items of another window, without an item, or of unknown kinds.
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    ::GetModuleHandle(NULL), NULL);
    StockEntry other;
    SetEntry(other, 0x1101, "600004");
    // The first three carry a usable item, so only the foreign window can be the reason for
    // refusal; the last two have the right window but no item or an unknown kind.
    const IndicatorDropRecord refused[] = {
        IndicatorDropRecord(DROP_KIND_FORMULA_ON_PANE, hOther, Formula("MACD")),
        IndicatorDropRecord(DROP_KIND_REPLACE, hOther, Formula("MACD")),
        IndicatorDropRecord(DROP_KIND_SECURITY, hOther, &other),
        IndicatorDropRecord(DROP_KIND_MERGE, m_host.m_hWnd, nullptr),
        IndicatorDropRecord(7, m_host.m_hWnd, Formula("MACD")),
    };
    for (const IndicatorDropRecord& record : refused)
    {
        // The target is the VOL pane that has just accepted KDJ, so a refusal comes from the
        // record and not from the pane.
        EXPECT_EQ(0, pPage->OnWizardChoice(IdOf(*pPage, "VOL"), &record)) << record.lKind;
        EXPECT_EQ("KLINE,MA|VOL,KDJ|MIKE", Panes(*pPage)) << record.lKind;
        EXPECT_EQ(1, pPage->GetHolderCount()) << record.lKind;
    }
    ::DestroyWindow(hOther);

    // A security of the view's own window is overlaid with KLINE; a
    // fourth security is refused with a message.
    IndicatorDropRecord security(DROP_KIND_SECURITY, m_host.m_hWnd, &other);
    pPage->OnWizardChoice(TECH_ID_KLINE, &security);
    EXPECT_EQ(2, pPage->GetHolderCount());
    EXPECT_EQ("KLINE,MA,KLINE|VOL,KDJ|MIKE", Panes(*pPage));
    StockEntry more[3];
    const char* const apszCodes[] = {"600005", "600006", "600007"};
    // The page's own security and 600004 make two holders; 600005 and 600006 raise that to four,
    // and 600007 is the one refused. These are dropped on the VOL pane, which shows that a
    // security need not be dropped on the prices.
    for (int i = 0; i < 3; ++i)
    {
        SetEntry(more[i], 0x1101, apszCodes[i]);
        IndicatorDropRecord next(DROP_KIND_SECURITY, m_host.m_hWnd, &more[i]);
        pPage->OnWizardChoice(IdOf(*pPage, "VOL"), &next);
    }
    EXPECT_EQ(4, pPage->GetHolderCount());
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(m_app.m_prompts.empty());
    EXPECT_EQ(CString("超出最大叠加支数，不能再叠加！"), m_app.m_prompts.back());
}

TEST_F(WizardChoice, AWizardCombinationIsAppliedAndSaved)
{
    std::unique_ptr<CCutTechAnalysis> pPage = Page();
    CPtrArray groups;
    // Names no price pane: the page keeps its own KLINE group on top and takes VOL and KDJ as the
    // lower panes.
    ParseIndicatorCombination("VOL;KDJ", groups);
    // With this code the second argument is the array of groups, not a drop record.
    EXPECT_EQ(1, pPage->OnWizardChoice(DROP_CODE_COMBINATION, &groups));
    FreeIndicatorGroups(groups);
    EXPECT_EQ("KLINE,MA,净值|VOL|KDJ", Panes(*pPage));
    EXPECT_STREQ("KLINE,MA,净值;VOL;KDJ;", m_app.GetProfileString("日线初始指标组合", "日线初始指标组合"));
    EXPECT_FALSE(pPage->IsShowingMainPaneAlone());
    EXPECT_EQ(0, pPage->OnWizardChoice(0, nullptr));
}
