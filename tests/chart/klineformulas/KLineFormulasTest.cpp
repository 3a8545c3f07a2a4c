// The K-line page of a share with the program's own formulas, loaded as the
// program loads them (Setting\CompileFile.exp written from the built-in list,
// then read into the display settings' formula table): the panes compute and
// draw their formulas, and each title row shows the formula's name with its
// parameter values. Saves kline-formulas.png.
#include "chart/kline/KLineTestSupport.h"
#include "formula/ProgramFormulaText.h"
#include "base/CommEventRecord.h"
#include "base/FormulaLookups.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/pageview/ViewCutPage.h"
#include "base/RegisteredMessages.h"
#include "fw/MDIFrameWnd.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaTableArchive.h"
#include "formula/FormulaTextFile.h"
#include "formula/IndicatorCombinations.h"
#include "support/PngWriter.h"
#include <algorithm>
#include <memory>
#include <string>

using namespace klinetest;

namespace {

const long MARKET_DATE = 20240305;
const int WIDTH = 800, HEIGHT = 500;

struct DrawnText
{
    std::string text;
    POINT pt;
};

int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    std::vector<DrawnText>* pTexts = (std::vector<DrawnText>*)lParam;
    if (pRecord->iType == EMR_EXTTEXTOUTW)
    {
        const EMREXTTEXTOUTW* pText = (const EMREXTTEXTOUTW*)pRecord;
        const WCHAR* pw = (const WCHAR*)((const BYTE*)pText + pText->emrtext.offString);
        char sz[512] = "";
        WideCharToMultiByte(936, 0, pw, (int)pText->emrtext.nChars, sz, sizeof(sz) - 1, NULL, NULL);
        pTexts->push_back({sz, {pText->emrtext.ptlReference.x, pText->emrtext.ptlReference.y}});
    }
    else if (pRecord->iType == EMR_EXTTEXTOUTA)
    {
        const EMREXTTEXTOUTA* pText = (const EMREXTTEXTOUTA*)pRecord;
        const char* p = (const char*)((const BYTE*)pText + pText->emrtext.offString);
        pTexts->push_back({std::string(p, pText->emrtext.nChars),
                           {pText->emrtext.ptlReference.x, pText->emrtext.ptlReference.y}});
    }
    return 1;
}

// The program's formula world: the display settings' three tables with the
// built-ins, the formula table filled through the compiled-formula file.
class ProgramFormulas
{
public:
    ProgramFormulas()
    {
        RegisterProgramMessages();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        CPublicData* pData = GetDisplaySettings();
        pData->InitDefaultItems();
        pData->RegisterSharedObjects();
        InstallProgramNameTables();
        const std::string strText = formulatest::ProgramFormulaText();
        EXPECT_FALSE(strText.empty()) << "app/res/Formulas.txt";
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        m_strPath = GetFormulaTableFilePath(NULL);
        ::DeleteFileA(m_strPath);
        m_nLoaded = InstallFormulaTable(pData->GetFormulaTables(0), strText.data(), (int)strText.size(), CP_UTF8,
                                        NULL, &UpdateBottomIndicatorList);
    }
    ~ProgramFormulas()
    {
        InstallNameTables(NULL);
        CPublicData::GetFormulaTable()->RemoveAll();
        FreeFormulaTableItems(GetDisplaySettings()->GetFormulaTables(0));
        ::DeleteFileA(m_strPath);
    }
    int m_nLoaded;

private:
    CString m_strPath;
};

class KLineFormulas : public testing::Test
{
protected:
    void SetUp() override { charttest::AddStandardMarkets(); }

    std::unique_ptr<CCutTechAnalysis> SharePage()
    {
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, WIDTH, HEIGHT};
        m_host.SetViewRect(rect);
        std::unique_ptr<CCutTechAnalysis> pPage(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        // The day bars of the page's request, as the server answers them.
        m_bars = DayBars(300, MARKET_DATE);
        const std::string answer = BarAnswer(pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                             RequesterFieldOf(pPage.get()), m_bars);
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)answer.size();
        std::vector<BYTE> bytes(answer.begin(), answer.end());
        event.pPacket = bytes.data();
        pPage->OnQuoteData(&event, NULL);
        return pPage;
    }

    ProgramFormulas m_formulas;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::vector<KLineRecord> m_bars;
};

// The formula figure of a pane that shows the formula, or null.
CDrawTechKLine* FigureOf(CCutTechAnalysis& page, LPCSTR lpszName)
{
    for (int n = 0; n < page.GetPaneCount(); n++)
    {
        CKqFigureGroup* pPane = page.GetPane(n);
        for (int m = 0; pPane != NULL && m < pPane->GetMemberCount(); m++)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPane->GetMember(m));
            CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
            CExpression* pFormula = pObject != NULL ? pObject->GetExpression() : NULL;
            if (pFormula != NULL && pFormula->GetName() == lpszName)
                return pFigure;
        }
    }
    return NULL;
}

} // namespace

TEST_F(KLineFormulas, PanesDrawTheirFormulasAndTitles)
{
    ASSERT_EQ(1, m_formulas.m_nLoaded);
    std::unique_ptr<CCutTechAnalysis> pPage = SharePage();
    ASSERT_EQ(300, pPage->GetFigureById(TECH_ID_KLINE)->GetDataCount());

    // The price pane shows MA over the bars, the panes below VOL and MACD.
    struct Pane
    {
        const char* pszFormula;
        const char* pszParams;
        int nLines;
    };
    const Pane panes[] = {{"MA", "(5,10,20,60)", 4}, {"VOL", "(5,10)", 3}, {"MACD", "(12,26,9)", 3}};

    HDC hScreen = ::GetDC(NULL);
    CChartMemDC dc;
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, WIDTH, HEIGHT);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    RECT all = {0, 0, WIDTH, HEIGHT};
    ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    PaintPage(*pPage, &dc);
    testsupport::SaveDCAreaAsPng(dc.m_hDC, all, "kline-formulas.png");

    for (const Pane& pane : panes)
    {
        CDrawTechKLine* pFigure = FigureOf(*pPage, pane.pszFormula);
        ASSERT_TRUE(pFigure != NULL) << pane.pszFormula;
        CTechAnalysisObj* pObject = pFigure->GetAnalysisObject();
        ASSERT_EQ(pane.nLines, pObject->GetLineCount()) << pane.pszFormula;
        const COLORREF crBackground = ::GetPixel(dc.m_hDC, pFigure->GetPainter()->m_nDrawLeft + 1,
                                                 pFigure->GetPainter()->m_nDrawBottom - 1);
        // Every line has a value at the last visible bar, and the pixels
        // along its curve differ from the pane's background.
        for (int k = 0; k < pObject->GetLineCount(); k++)
        {
            FormulaLine* pLine = pObject->GetLine(k);
            ASSERT_TRUE(pLine != NULL && pLine->data != NULL);
            ASSERT_EQ(300, pLine->count) << pane.pszFormula << " " << k;
            int nChecked = 0, nDrawn = 0;
            // The lines of the longest average (60) have values from bar 59 on.
            const int nStep = pFigure->GetVisibleCount() / 12 > 0 ? pFigure->GetVisibleCount() / 12 : 1;
            for (int bar = pFigure->GetFirstBar() + 2; bar < pFigure->GetVisibleEnd() - 1; bar += nStep)
            {
                const double v = pLine->data[bar].value;
                if (!IsFormulaValueValid(v))
                    continue;
                const POINT pt = pFigure->DataToPoint(bar, v);
                // A stick of a value at zero has no length to draw.
                if (pLine->TestStyle(FLS_STICK | FLS_COLORSTICK | FLS_VOLSTICK) &&
                    abs(pt.y - pFigure->DataToPoint(bar, 0.0).y) <= 1)
                    continue;
                nChecked++;
                bool bLit = false;
                for (int dy = -2; dy <= 2 && !bLit; dy++)
                    for (int dx = -1; dx <= 1 && !bLit; dx++)
                        bLit = ::GetPixel(dc.m_hDC, pt.x + dx, pt.y + dy) != crBackground;
                nDrawn += bLit ? 1 : 0;
            }
            EXPECT_GT(nChecked, 5) << pane.pszFormula << " line " << k;
            EXPECT_EQ(nChecked, nDrawn) << pane.pszFormula << " line " << (LPCSTR)pLine->name;
        }
    }
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());

    // The titles, read back from a metafile of the page: each formula name
    // with its parameter values right after it, then its line labels.
    HDC hMeta = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    CChartMemDC meta;
    meta.Attach(hMeta);
    PaintPage(*pPage, &meta);
    HENHMETAFILE hFile = CloseEnhMetaFile(meta.Detach());
    std::vector<DrawnText> texts;
    EnumEnhMetaFile(NULL, hFile, CollectTexts, &texts, NULL);
    DeleteEnhMetaFile(hFile);
    for (const Pane& pane : panes)
    {
        bool bFound = false;
        for (size_t i = 0; i + 1 < texts.size() && !bFound; i++)
            bFound = texts[i].text == pane.pszFormula && texts[i + 1].text == pane.pszParams &&
                     texts[i + 1].pt.y == texts[i].pt.y && texts[i + 1].pt.x > texts[i].pt.x;
        EXPECT_TRUE(bFound) << pane.pszFormula << pane.pszParams;
    }
    bool bMa5 = false;
    for (const DrawnText& t : texts)
    {
        EXPECT_EQ(std::string::npos, t.text.find("MAMA")) << t.text;
        bMa5 = bMa5 || t.text == "MA5:";
    }
    EXPECT_TRUE(bMa5) << "the line label takes its parameter's value";
}

TEST_F(KLineFormulas, TheFrequentFormulasJoinTheBottomList)
{
    // MA, VOL, MACD, KDJ and RSI are on the frequent list (style bit 0x1).
    CFormulaTable* pBottom = CPublicData::GetFormulaTable();
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < pBottom->GetOrderedCount(); i++)
    {
        CValue* pValue = pBottom->GetOrderedAt(i);
        CExpression* pFormula = pValue != NULL ? AsExpression(pValue->GetObject()) : NULL;
        if (pFormula != NULL)
            names.push_back((LPCSTR)pFormula->GetName());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::vector<std::string>({"KDJ", "MA", "MACD", "RSI", "VOL"}), names);
}

// The 特殊指标 entries of the page frame's side commands are program
// formulas of their kind; on the price pane each draws its lines, every
// line with a value at the last bar.
TEST_F(KLineFormulas, TheSpecialIndicatorsAreProgramFormulas)
{
    ASSERT_EQ(1, m_formulas.m_nLoaded);
    const struct
    {
        const char* pszName;
        int nKind;
        int nLines;   // 0: not drawn as lines (a colour K-line)
    } indicators[] = {{"红绿灯", 8, 0}, {"红白圈", 1, 2}, {"通道线", 1, 2}, {"薛斯通道", 1, 3}, {"彩虹线", 1, 5}};
    for (const auto& indicator : indicators)
    {
        SCOPED_TRACE(indicator.pszName);
        ASSERT_NE(nullptr, GetDisplaySettings()->FindExpression(indicator.pszName, indicator.nKind));
        if (indicator.nLines == 0)
            continue;
        std::unique_ptr<CCutTechAnalysis> pPage = SharePage();
        CPtrArray groups;
        ParseIndicatorCombination((std::string("KLINE,") + indicator.pszName + ";VOL").c_str(), groups);
        pPage->ApplyCombination(0, &groups);
        FreeIndicatorGroups(groups);
        CDrawTechKLine* pFigure = FigureOf(*pPage, indicator.pszName);
        ASSERT_NE(nullptr, pFigure);
        CTechAnalysisObj* pObject = pFigure->GetAnalysisObject();
        ASSERT_EQ(indicator.nLines, pObject->GetLineCount());
        for (int k = 0; k < pObject->GetLineCount(); k++)
        {
            FormulaLine* pLine = pObject->GetLine(k);
            ASSERT_TRUE(pLine != NULL && pLine->data != NULL && pLine->count == 300);
            EXPECT_TRUE(IsFormulaValueValid(pLine->data[299].value)) << k;
        }
    }
}

namespace {

// A page view that keeps the formulas handed to it ("Compile Drag Data" 4098).
class FormulaPage : public CViewCutPage
{
public:
    std::vector<CString> m_formulas;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileDragData && wParam == 4098 && lParam != 0)
        {
            m_formulas.push_back(((const CExpression*)lParam)->GetName());
            return 1;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The page frame's special-indicator commands hand their formula to the
// active page; an indicator of the group menus is found whether or not it
// is a frequent one.
TEST_F(KLineFormulas, TheSpecialIndicatorCommandsHandTheirFormulaToThePage)
{
    ASSERT_EQ(1, m_formulas.m_nLoaded);
    EXPECT_NE(nullptr, FindTechFormula("BOLL")) << "not a frequent formula";
    EXPECT_NE(nullptr, FindTechFormula("macd"));
    EXPECT_EQ(nullptr, FindTechFormula("薛斯通道X"));
    CWinApp app("Torqu");
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(-6000, -6000, -5000, -5200)));
    app.m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CRect(0, 0, 900, 600), pMain));
    FormulaPage* pPage = new FormulaPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), pFrame, 1001, NULL));
    pFrame->SetActiveView(pPage);
    pMain->MDIActivate(pFrame);
    for (UINT nID : {29256u, 29253u, 29257u})
        pFrame->SendMessage(WM_COMMAND, nID, 0);
    EXPECT_EQ((std::vector<CString>{"薛斯通道", "红绿灯", "彩虹线"}), pPage->m_formulas);
    app.m_pMainWnd = NULL;
    pMain->DestroyWindow();
}
