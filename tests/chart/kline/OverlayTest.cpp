// Overlaid securities on the K-line page: the overlay gets the smallest free
// number and a figure in the target's pane, its bars from the server are
// aligned to the own dates (bars it lacks are empty), the own security's new
// data keep it aligned, and deleting its figure removes it and returns the
// main pane to the price axis. The running bar's start follows the data;
// information items and memos mark the bars of their days; the answers of
// an overlay leave the own security's request counts alone.
#include "KLineTestSupport.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "calc/ConditionSelection.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/objects/KqFigureGroup.h"
#include "formula/KqDataSource.h"
#include "fw/File.h"
#include "fw/afxwin.h"
#include "fw/WinApp.h"
#include "market/MemoIndex.h"
#include "support/Waits.h"
#include <memory>
#include <vector>

using namespace klinetest;

namespace {

// Notes every question of the program and answers Yes.
class NotingApp : public CWinApp
{
public:
    NotingApp() : CWinApp("Torqu") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        m_prompts.push_back(lpszPrompt);
        return IDYES;
    }
    std::vector<CString> m_prompts;
};

class KLineOverlay : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        SetEntry(m_other, 0x1101, "600036");
        SetEntry(m_third, 0x1201, "000001");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        Answer(m_entry, DayBars(200, 20240305));
    }
    void Answer(const StockEntry& entry, const std::vector<KLineRecord>& bars)
    {
        std::string packet = BarAnswer(entry.m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry, m_other, m_third;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
};

} // namespace

TEST_F(KLineOverlay, OverlayIsAlignedToTheOwnDatesAndGoesWithItsFigure)
{
    EXPECT_FALSE(m_pPage->HasOverlays());
    // Refused: no name, no entry, the page's own security.
    EXPECT_EQ(-1, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "", 1));
    EXPECT_EQ(-1, m_pPage->AddOverlay(NULL, TECH_ID_KLINE, "KLINE", 1));
    EXPECT_EQ(-1, m_pPage->AddOverlay(&m_entry, TECH_ID_KLINE, "KLINE", 0));

    CDrawTechKLine* pFigure = NULL;
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 1, &pFigure));
    ASSERT_NE(nullptr, pFigure);
    EXPECT_TRUE(m_pPage->HasOverlays());
    EXPECT_TRUE(m_pPage->IsOverlayNumberUsed(1));
    EXPECT_FALSE(m_pPage->IsOverlayNumberUsed(2));
    EXPECT_TRUE(m_pPage->HasHolder(&m_other.m_key));
    KLineDataHolder* pHolder = m_pPage->GetHolder(1);
    ASSERT_NE(nullptr, pHolder);
    EXPECT_EQ(1, pHolder->GetOverlay());
    EXPECT_EQ(1, (int)pFigure->m_cKind);
    EXPECT_NE(0u, pFigure->m_dwStyle & TECH_FIGURE_STYLE_OVERLAY);
    EXPECT_EQ(pFigure, pHolder->m_pMainFigure);
    EXPECT_TRUE(m_pPage->GetPane(0)->HasMember((long)pFigure->GetId())) << "in the target's pane";
    // Already held: refused.
    EXPECT_EQ(-1, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 0));

    // The overlay's 150 bars end on the same day: the first 50 own dates
    // have no overlay bar.
    std::vector<KLineRecord> bars = DayBars(150, 20240305, 20000);
    Answer(m_other, bars);
    ASSERT_EQ(150, pHolder->GetSavedCount());
    ASSERT_EQ(200, pHolder->GetWorkingCount());
    const KLineRecord* pOwn = m_pPage->GetHolder(0)->GetWorkingBars();
    const KLineRecord* pWorking = pHolder->GetWorkingBars();
    EXPECT_EQ(0x7FFFFFFFu, pWorking[0].dwTime);
    EXPECT_EQ(0x7FFFFFFFu, pWorking[49].dwTime);
    EXPECT_EQ(pOwn[50].dwTime, pWorking[50].dwTime);
    EXPECT_EQ(bars[0].lClose, pWorking[50].lClose);
    EXPECT_EQ(bars[149].lClose, pWorking[199].lClose);
    EXPECT_EQ(200, pFigure->GetDataCount());

    // New own data: the overlay follows the longer own dates.
    Answer(m_entry, DayBars(260, 20240305));
    ASSERT_EQ(260, m_pPage->GetHolder(0)->GetWorkingCount());
    ASSERT_EQ(260, pHolder->GetWorkingCount());
    EXPECT_EQ(0x7FFFFFFFu, pHolder->GetWorkingBars()[109].dwTime);
    EXPECT_EQ(bars[0].lClose, pHolder->GetWorkingBars()[110].lClose);
    EXPECT_EQ(260, pFigure->GetDataCount());

    // A second overlay takes number 2; deleting the first frees number 1.
    CDrawTechKLine* pSecond = NULL;
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_third, TECH_ID_KLINE, "KLINE", 1, &pSecond));
    EXPECT_EQ(2, m_pPage->GetHolder(2)->GetOverlay());
    m_pPage->GetPane(0)->RemovePainterFlags(TECH_PAINTER_ABSOLUTE);
    EXPECT_EQ(2, m_pPage->DeleteFigure((long)pFigure->GetId(), 2));
    EXPECT_EQ(2, m_pPage->GetHolderCount());
    EXPECT_FALSE(m_pPage->HasHolder(&m_other.m_key));
    EXPECT_FALSE(m_pPage->IsOverlayNumberUsed(1));
    EXPECT_EQ(0u, m_pPage->GetFigureById(TECH_ID_KLINE)->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE)
        << "an overlay is left: the percentage axis stays";
    // The last overlay gone: the main pane is on the price axis again.
    EXPECT_EQ(2, m_pPage->DeleteFigure((long)pSecond->GetId(), 2));
    EXPECT_FALSE(m_pPage->HasOverlays());
    EXPECT_NE(0u, m_pPage->GetFigureById(TECH_ID_KLINE)->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE);
}

TEST_F(KLineOverlay, OverlayAnswersLeaveTheOwnRequestCounts)
{
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 1));
    ASSERT_EQ(200, GetHeldBarCount(m_pPage->GetRequestBlock()));
    // An older-bar request of the own security is outstanding.
    ASSERT_GT(m_pPage->GetOlderBarCount(), 0);
    const long lRequester = RequesterFieldOf(m_pPage.get());
    auto take = [&](const std::string& packet, bool bLocal) {
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), bLocal);
    };
    // The overlay's server bars (0x0402 and 0x0409 with its total), its
    // local bars, its held count (0x020C) and its "no more" (0x0206).
    take(BarAnswer(m_other.m_key, AdvanceRequestIndex(0), lRequester, DayBars(300, 20240305, 20000)), false);
    std::string total = BarAnswer(m_other.m_key, AdvanceRequestIndex(0), lRequester, DayBars(10, 20240305, 20000));
    const WORD w0409 = 0x0409;
    memcpy(&total[0], &w0409, 2);
    const long lTotal = 5000;
    total.insert(20, (const char*)&lTotal, 4);
    take(total, false);
    take(BarAnswer(m_other.m_key, AdvanceRequestIndex(0), lRequester, DayBars(40, 20240305, 20000)), true);
    for (WORD wType : {(WORD)0x020C, (WORD)0x0206})
    {
        std::string head = charttest::AnswerHead(wType, AdvanceRequestIndex(0), lRequester, 777);
        memcpy(&head[8], &m_other.m_key, 8);
        take(head, false);
    }
    EXPECT_EQ(300, m_pPage->GetHolder(1)->GetSavedCount()) << "the overlay took its bars";
    EXPECT_EQ(200, GetHeldBarCount(m_pPage->GetRequestBlock()));
    EXPECT_EQ(0, m_pPage->GetRequestBlock().wHeld);
    EXPECT_EQ(0, m_pPage->GetOlderBarCount()) << "the own older-bar request is still outstanding";
    // The own security's answer still counts and ends the outstanding request.
    Answer(m_entry, DayBars(30, 20231001));
    EXPECT_EQ(230, GetHeldBarCount(m_pPage->GetRequestBlock()));
    EXPECT_GT(m_pPage->GetOlderBarCount(), 0);
    // The own "no more" stops further older bars.
    std::string none = charttest::AnswerHead(0x0206, AdvanceRequestIndex(0), lRequester, 0);
    memcpy(&none[8], &m_entry.m_key, 8);
    m_pPage->TakeAnswer((const BYTE*)none.data(), (int)none.size(), false);
    EXPECT_EQ(-1, GetHeldBarCount(m_pPage->GetRequestBlock()));
}

TEST_F(KLineOverlay, DeleteOtherFiguresKeepsTheCurrentHolders)
{
    CDrawTechKLine* pFigure = NULL;
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 1, &pFigure));
    const int nFigures = m_pPage->GetFigureCount();
    m_pPage->DeleteOtherFigures();
    EXPECT_FALSE(m_pPage->HasOverlays());
    EXPECT_NE(nullptr, m_pPage->GetFigureById(TECH_ID_KLINE));
    EXPECT_EQ(nullptr, m_pPage->GetFigureById((long)0x7FFFFFFF));
    EXPECT_GT(nFigures, 0);
}

TEST_F(KLineOverlay, AnOverlaidSecurityMadeThePagesOwnIsHiddenUntilTheNextChange)
{
    NotingApp app;
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 1));
    ASSERT_EQ(0, m_pPage->AddOverlay(&m_third, TECH_ID_KLINE, "KLINE", 1));
    ASSERT_EQ(3, m_pPage->GetHolderCount());
    const int nMembers = m_pPage->GetPane(0)->GetMemberCount();

    // The page shows the overlaid 600036: its overlay goes, 000001's stays.
    m_pPage->SelectStock(&m_other);
    EXPECT_EQ(2, m_pPage->GetHolderCount());
    EXPECT_TRUE(m_pPage->HasHolder(&m_third.m_key));
    EXPECT_EQ(nMembers - 1, m_pPage->GetPane(0)->GetMemberCount());
    EXPECT_EQ(0, memcmp(&m_other.m_key, &m_pPage->GetHiddenOverlay().m_key, sizeof(StockKey)));
    Answer(m_other, DayBars(200, 20240305, 20000));
    // The hidden overlay keeps its place: one more fits, a second is one
    // too many.
    StockEntry fourth, fifth;
    SetEntry(fourth, 0x1101, "600005");
    SetEntry(fifth, 0x1101, "600006");
    EXPECT_EQ(0, m_pPage->AddOverlay(&fourth, TECH_ID_KLINE, "KLINE", 1));
    EXPECT_EQ(3, m_pPage->GetHolderCount());
    EXPECT_EQ(-1, m_pPage->AddOverlay(&fifth, TECH_ID_KLINE, "KLINE", 0));
    EXPECT_EQ(3, m_pPage->GetHolderCount());
    ASSERT_EQ(1u, app.m_prompts.size());
    EXPECT_EQ(CString("超出最大叠加支数，不能再叠加！"), app.m_prompts[0]);

    // The next change brings it back, without a question about the axis;
    // the new own security was not overlaid: nothing else goes.
    m_pPage->GetPane(0)->AddPainterFlags(TECH_PAINTER_ABSOLUTE);
    StockEntry next;
    SetEntry(next, 0x1101, "600008");
    m_pPage->SelectStock(&next);
    EXPECT_EQ(4, m_pPage->GetHolderCount());
    EXPECT_TRUE(m_pPage->HasHolder(&m_other.m_key));
    EXPECT_TRUE(m_pPage->HasHolder(&m_third.m_key));
    EXPECT_TRUE(m_pPage->HasHolder(&fourth.m_key));
    EXPECT_EQ(0, memcmp(&next.m_key, &m_pPage->GetHolder(0)->GetKey(), sizeof(StockKey)));
    EXPECT_TRUE(m_pPage->GetHiddenOverlay().IsBlank());
    EXPECT_EQ(nMembers + 1, m_pPage->GetPane(0)->GetMemberCount());
    EXPECT_EQ(1u, app.m_prompts.size()) << "no question about the axis";
}

TEST_F(KLineOverlay, RunningBarStartFollowsTheSavedBars)
{
    KLineDataHolder* pOwn = m_pPage->GetHolder(0);
    ASSERT_EQ(200, pOwn->GetSavedCount());
    // Day bars: the last bar's time.
    const KLineRecord* pSaved = pOwn->GetSavedBars();
    EXPECT_EQ((LONGLONG)DateNumberToTime(pSaved[199].dwTime, 0).GetTime(), pOwn->m_llBarStart);
    // Fewer than two bars: left as it was.
    pOwn->m_llBarStart = 5;
    pOwn->Saved().resize(1);
    m_pPage->SetHolderBarStart(&m_entry.m_key, NULL);
    EXPECT_EQ(5, pOwn->m_llBarStart);
    // Found by key; an unknown key changes nothing.
    pOwn->Saved().resize(2);
    m_pPage->SetHolderBarStart(&m_other.m_key, NULL);
    EXPECT_EQ(5, pOwn->m_llBarStart);
    m_pPage->SetHolderBarStart(&m_entry.m_key, NULL);
    EXPECT_EQ((LONGLONG)DateNumberToTime(pOwn->GetSavedBars()[1].dwTime, 0).GetTime(), pOwn->m_llBarStart);
}

TEST(KLineSourceMode, BarsComeFromTheFirstFormulaWithValues)
{
    FormulaWorld world;
    charttest::AddStandardMarkets();
    StockEntry entry;
    SetEntry(entry, 0x1101, "600000");
    RECT rect = {0, 0, 800, 450};
    charttest::TestHost host;
    host.SetViewRect(rect);
    CCutTechAnalysis page(&rect, &host, &entry, 3, 6, 1);
    ASSERT_EQ(1, page.GetFigureCount() > 0 ? 1 : 0);
    // The view filled the data source: closes that are dates.
    std::vector<KLineRecord> bars = DayBars(12, 20240305);
    for (KLineRecord& bar : bars)
        bar.lClose = (long)bar.dwTime;
    CKqDataSource* pSource = InstallMainDataSource();
    pSource->LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1, 0, 0, 0);
    // Only the price figure: no formula gives values.
    EXPECT_EQ(0, page.LoadKLineData());
    CDrawTechKLine* pFormula = page.AddTechFigure("净值", page.GetHolder(0), 0, false, false);
    ASSERT_NE(nullptr, pFormula);
    pFormula->m_cOverlaid = 1;
    ASSERT_EQ(12, page.LoadKLineData());
    KLineDataHolder* pOwn = page.GetHolder(0);
    ASSERT_EQ(12, pOwn->GetWorkingCount());
    EXPECT_EQ(bars[0].dwTime, pOwn->GetWorkingBars()[0].dwTime);
    EXPECT_EQ(bars[11].dwTime, pOwn->GetWorkingBars()[11].dwTime);
    EXPECT_EQ(0x7FFFFFFF, pOwn->GetWorkingBars()[5].lClose) << "no price";
    EXPECT_EQ(0, (int)pFormula->m_cOverlaid);
    EXPECT_EQ(1, (int)page.GetFigureById(TECH_ID_KLINE)->m_cOverlaid);
    EXPECT_EQ(12, page.GetFigureById(TECH_ID_KLINE)->GetDataCount());
    EXPECT_EQ(3, page.GetZoomLevel());
    // The page asks for nothing in this mode.
    EXPECT_TRUE(page.BuildKLineRequest(&entry.m_key, 1, true).empty());
    pSource->LoadData(NULL, 0, 1, 1, 0, 1, 0, 0, 0);
}

namespace {

// A complete after-hours index answer for the key.
struct InfoAnswer
{
    std::vector<BYTE> bytes;
    CommEventRecord event;

    InfoAnswer(const StockKey& key, const std::vector<long>& dates)
    {
        std::string strData;
        for (long lDate : dates)
        {
            InfoIndexRecord r = {};
            r.lDate = lDate;
            strcpy(r.szTitle, "公告");
            strData.append((const char*)&r, sizeof(r));
        }
        bytes.assign(420 + strData.size(), 0);
        const WORD wType = 0x0502;
        memcpy(&bytes[0], &wType, 2);
        memcpy(&bytes[8], &key, sizeof(key));
        strncpy((char*)&bytes[32], "%s盘后资讯路径", 128);
        long lLength = (long)strData.size();
        memcpy(&bytes[416], &lLength, 4);
        if (!strData.empty())
            memcpy(&bytes[420], strData.data(), strData.size());
        event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)bytes.size();
        event.pPacket = bytes.data();
    }
};

} // namespace

TEST_F(KLineOverlay, InformationIndexMarksTheBarsOfItsDates)
{
    // Index codes are filed under their market index code.
    StockKey index = charttest::Key(0x1101, "1A0001");
    EXPECT_EQ(0, memcmp("000001", CCutTechAnalysis::InfoIndexKeyOf(index).szCode, 6));
    index = charttest::Key(0x1201, "2A01");
    EXPECT_EQ(0, memcmp("399001", CCutTechAnalysis::InfoIndexKeyOf(index).szCode, 6));
    EXPECT_EQ(0, memcmp("600000", CCutTechAnalysis::InfoIndexKeyOf(m_entry.m_key).szCode, 6));

    KLineDataHolder* pOwn = m_pPage->GetHolder(0);
    const DWORD d1 = pOwn->GetWorkingBars()[10].dwTime, d2 = pOwn->GetWorkingBars()[150].dwTime;
    // Another security's index: not taken.
    InfoAnswer other(m_other.m_key, {(long)d1});
    EXPECT_EQ(0, m_pPage->TakeInfoIndex(&other.event));
    EXPECT_FALSE(m_pPage->IsInfoIndexLoaded());

    InfoAnswer answer(m_entry.m_key, {(long)d1, (long)d2, 19990101});
    ASSERT_EQ(1, m_pPage->TakeInfoIndex(&answer.event));
    EXPECT_TRUE(m_pPage->IsInfoIndexLoaded());
    EXPECT_EQ(3, m_pPage->GetInfoRecordCount());
    int nMarked = 0;
    for (int i = 0; i < pOwn->GetWorkingCount(); ++i)
        if ((pOwn->GetWorkingBars()[i].wFlags & 0x2001) == 0x2001)
            ++nMarked;
    EXPECT_EQ(2, nMarked);
    EXPECT_EQ(0x2001, pOwn->GetWorkingBars()[10].wFlags & 0x2001);
    EXPECT_EQ(0x2001, pOwn->GetWorkingBars()[150].wFlags & 0x2001);
    // New data keep the marks.
    Answer(m_entry, DayBars(220, 20240305));
    int nAfter = 0;
    for (int i = 0; i < pOwn->GetWorkingCount(); ++i)
        if ((pOwn->GetWorkingBars()[i].wFlags & 0x2001) == 0x2001)
            ++nAfter;
    EXPECT_EQ(2, nAfter);
    // A damaged answer (length beyond the packet) is refused.
    InfoAnswer damaged(m_entry.m_key, {(long)d1});
    long lTooLong = 100000;
    memcpy(&damaged.bytes[416], &lTooLong, 4);
    EXPECT_EQ(0, m_pPage->TakeInfoIndex(&damaged.event));
    EXPECT_EQ(3, m_pPage->GetInfoRecordCount());
    // A new security asks again.
    m_pPage->SelectStock(&m_other);
    EXPECT_FALSE(m_pPage->IsInfoIndexLoaded());
    EXPECT_EQ(0, m_pPage->GetInfoRecordCount());
}

TEST_F(KLineOverlay, MemosMarkTheBarsOfTheirDays)
{
    KLineDataHolder* pOwn = m_pPage->GetHolder(0);
    const DWORD dMemo = pOwn->GetWorkingBars()[42].dwTime;
    // Two memo records of the security (the date at +195) and a cut tail.
    std::string strFile;
    for (long lDate : {(long)dMemo, 19990101L})
    {
        std::string record(MEMO_INDEX_RECORD_SIZE, '\0');
        memcpy(&record[195], &lDate, 4);
        strFile += record;
    }
    strFile.append(100, '\0');
    const CString strPath = GetMemoIndexPath("600000");
    ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO), NULL);
    ::CreateDirectoryA(GetSysPath(SYSPATH_MEMO) + "600000", NULL);
    {
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        file.Write(strFile.data(), (UINT)strFile.size());
    }
    // New data read the memos, off this thread: they mark the bars once
    // the read has ended.
    Answer(m_entry, DayBars(200, 20240305));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pPage->GetMemoRecordCount() == 2; }, "the memos read"));
    int nMarked = 0;
    for (int i = 0; i < pOwn->GetWorkingCount(); ++i)
        if ((pOwn->GetWorkingBars()[i].wFlags & 0x2400) == 0x2400)
            ++nMarked;
    EXPECT_EQ(1, nMarked);
    EXPECT_EQ(0x2400, pOwn->GetWorkingBars()[42].wFlags & 0x2400);
    ::DeleteFileA(strPath);
    // Another security has none.
    m_pPage->SelectStock(&m_other);
    EXPECT_EQ(0, m_pPage->GetMemoRecordCount());
}

TEST_F(KLineOverlay, StockPickingDatesMarkTheirBars)
{
    KLineDataHolder* pOwn = m_pPage->GetHolder(0);
    const long lPicked = (long)pOwn->GetWorkingBars()[17].dwTime;
    // The last selection picked the security on one bar's day and on a day
    // without a bar; a data-field match carries no date.
    ConditionMatchList* pList = new ConditionMatchList;
    for (long lDate : {lPicked, 19990101L, -1L})
    {
        ConditionMatch match = {lDate, 0};
        pList->Add(match);
    }
    StoreSelectionMatches(&m_entry.m_key, pList);
    CKqDataSource::SetQuoteInfoLookup(&LookupQuoteInfo);
    Answer(m_entry, DayBars(200, 20240305));
    int nMarked = 0;
    for (int i = 0; i < pOwn->GetWorkingCount(); ++i)
        if ((pOwn->GetWorkingBars()[i].wFlags & 0x2100) == 0x2100)
            ++nMarked;
    EXPECT_EQ(1, nMarked);
    EXPECT_EQ(0x2100, pOwn->GetWorkingBars()[17].wFlags & 0x2100);
    EXPECT_EQ(2, InstallMainDataSource()->GetQuoteInfo().GetSize()) << "dated matches only";
    // Another security was not picked.
    m_pPage->SelectStock(&m_other);
    Answer(m_other, DayBars(200, 20240305));
    for (int i = 0; i < m_pPage->GetHolder(0)->GetWorkingCount(); ++i)
        EXPECT_EQ(0, m_pPage->GetHolder(0)->GetWorkingBars()[i].wFlags & 0x0100);
    CKqDataSource::SetQuoteInfoLookup(NULL);
    ClearSelectionMatches(false);
}

