// The page frame's "Compile Data" services (statistics, picking and import
// progress, alarm hits, data services) and its frame-level answers: finance
// and ex-rights records, stock status values, block and formula files, each
// read within the bytes that arrived and with server names kept plain.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/SelectConditionItem.h"
#include "calc/AlarmFrame.h"
#include "calc/AlarmTime.h"
#include "calc/WaitProgressDlg.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "base/InfoIndexAnswer.h"
#include "market/PimMain.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/AccountHooks.h"
#include "pages/WatchedStockRequests.h"
#include "pages/InfoCommandHooks.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include "base/IniFile.h"
#include "datastore/DataPaths.h"
#include "support/Waits.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A packet image that the tests fill by byte offset. The builders below lay out the head fields
// and append the data, so a test can then spoil one field or shorten the received count.
typedef std::vector<BYTE> Bytes;

// The frame under test with two virtual calls replaced by recorders: prompts are kept instead of
// being shown, and block names offered to the wizard are kept in order. Tests count these lists to
// prove that an answer had, or did not have, a visible effect.
class TestFrame : public CKqChildFrame
{
public:
    std::vector<CString> m_prompts;
    std::vector<CString> m_blocks;
    void ShowPrompt(LPCSTR lpszText) override { m_prompts.push_back(lpszText); }
    int OnWizardSelection(int nCode, DragDataParam* pChoice) override
    {
        // Only code 4101 with a choice is recorded. The text is copied into a CString, so the list
        // does not depend on pChoice after the call.
        if (nCode == 4101 && pChoice != NULL)
            m_blocks.push_back(pChoice->szText);
        return 1;
    }
};

// The formula DLL's alarm engine: answers every hit with its bits.
class AlarmEngine : public CWnd
{
public:
    // Set by the test before each hit. The frame acts on its single bits, so changing it between
    // two hits shows which bit causes which effect.
    LRESULT m_lAnswer = 0;
    int m_nHits = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Compile Data with wParam 0 is the question the frame asks for a hit. Other codes and
        // messages take the normal window path.
        if (message == g_nMsgCompileData && wParam == 0)
        {
            m_nHits++;
            return m_lAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Kept outside the fixture because the sound hook is a plain function pointer and carries no
// object. It outlives a single test, so SetUp empties it.
std::vector<CString> s_sounds;
void RecordSound(LPCSTR lpszPath)
{
    // A null path is noted as "<stop>", so a stop call would also count as an entry and could not
    // pass unseen in the size checks.
    s_sounds.push_back(lpszPath != NULL ? lpszPath : "<stop>");
}

CString TextOf(CWnd& wnd)
{
    CString strText;
    wnd.GetWindowText(strText);
    return strText;
}

// Writes a value at a byte offset and first grows the packet with zeros if it is too short.
// Callers name T explicitly because its size decides how many bytes are written: Put<short> at 16
// fills 16 and 17, Put<long> fills 16 to 19.
template <typename T> void Put(Bytes& packet, size_t nOffset, T value)
{
    if (packet.size() < nOffset + sizeof(T))
        packet.resize(nOffset + sizeof(T), 0);
    // memcpy is used because packet fields may lie at offsets that are not aligned for T.
    memcpy(&packet[nOffset], &value, sizeof(T));
}

// Copies the characters without a terminator. The text ends only because the builders start from a
// zeroed head and the names used are shorter than their fields.
void PutText(Bytes& packet, size_t nOffset, const char* psz)
{
    if (packet.size() < nOffset + strlen(psz))
        packet.resize(nOffset + strlen(psz), 0);
    memcpy(&packet[nOffset], psz, strlen(psz));
}

// Makes a zeroed packet of nSize bytes with the type in its first two, so a field that a test does
// not set reads as 0. nSize must be at least 2 if the packet is to keep that size.
Bytes Head(WORD wType, size_t nSize)
{
    Bytes packet(nSize, 0);
    Put<WORD>(packet, 0, wType);
    return packet;
}

// Copies strlen(pszCode) bytes with no length check, so the code must fit szCode. The packets give
// the whole key 8 bytes, 2 of them the market, which leaves 6 for the code: "600000" fills it with
// no terminator.
StockKey Key(WORD wMarket, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, strlen(pszCode));
    return key;
}

// Hosts a real page frame under an MDI main window. Tests reach it in two ways: Notify sends a
// Compile Data code and returns its result, and Answer hands over a server packet directly. Both
// are synchronous, so effects can be checked on the next line unless the frame posts a message to
// itself.
class FrameServices : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new TestFrame;
        // The qualified call runs the plain MFC creation and passes by any Create that the frame's
        // own class may declare.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        s_sounds.clear();
        g_pfnFrameAlarmSound = RecordSound;
    }
    void TearDown() override
    {
        // Closes the picking window (18) and the statistics window (14 with null) and stops the
        // alarm sound (29). These are not members of the fixture, so left alone they would reach
        // the next test. They are sent while the frame still has its window.
        Notify(18, 0);
        Notify(14, 0);
        Notify(29, 0);
        // The main window may be missing if SetUp stopped at a failed assertion. Destroying it
        // takes the page frame along, and neither is deleted here because MFC frame windows delete
        // themselves after their window is gone.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    LRESULT Notify(WPARAM nCode, LPARAM lParam) { return m_pFrame->SendMessage(g_nMsgCompileData, nCode, lParam); }
    // Takes the packet by value, so pPacket stays valid for the whole call. With the default -1
    // the whole packet counts as received; a smaller figure plays an answer cut short, while the
    // bytes behind it still exist in memory.
    void Answer(Bytes packet, long lReceived = -1)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lReceived = lReceived >= 0 ? lReceived : (long)packet.size();
        // The total equals the received count, so the record itself does not look incomplete. A
        // cut answer can be recognised only by comparing the lengths inside the packet with
        // lReceived.
        record.lTotal = record.lReceived;
        record.pPacket = packet.data();
        m_pFrame->OnFrameDataAnswer(record);
    }

    CMDIFrameWnd* m_pMain = NULL;
    TestFrame* m_pFrame = NULL;
};

// Code 14 opens the window with a text, 13 and 36 move it on, and 14 with null closes it. The
// dialog pointer is fetched once and must not be used after that close.
TEST_F(FrameServices, StatisticsAndImportProgressShowTheirTextAndBar)
{
    Notify(14, (LPARAM)"准备...");
    CWaitProgressDlg* pDialog = GetStatisticsProgressWindow();
    ASSERT_TRUE(pDialog != NULL);
    EXPECT_EQ(CString("准备..."), TextOf(pDialog->m_status));
    // For code 13 a value above 100 selects the block stage and the rest is its percentage: 130
    // gives 30% with the block text, 45 gives 45% with the single stock text. Code 36 is clamped
    // to 0..100 instead, so 150 shows 100% and -7 shows 0%.
    struct
    {
        WPARAM nCode;
        LPARAM lValue;
        const char* pszText;
        float fBar;
    } cases[] = {
        {13, 130, "板块统计...", 0.30f}, {13, 45, "单股计算...", 0.45f},
        {36, 150, "导入中: 100%...", 1.0f}, {36, -7, "导入中: 0%...", 0.0f}, {36, 42, "导入中: 42%...", 0.42f},
    };
    for (const auto& c : cases)
    {
        Notify(c.nCode, c.lValue);
        EXPECT_EQ(CString(c.pszText), TextOf(pDialog->m_status)) << c.nCode << " " << c.lValue;
        EXPECT_NEAR(c.fBar, pDialog->m_progress.GetFraction(), 0.001) << c.nCode << " " << c.lValue;
    }
    Notify(14, 0);
    EXPECT_TRUE(GetStatisticsProgressWindow() == NULL) << "null text closes it";
    EXPECT_EQ(0, Notify(36, 50)) << "no window: nothing to show";
}

// Code 17 only updates a picking window that is already open; the test opens it itself between the
// first two calls.
TEST_F(FrameServices, CalculationProgressCountsDoneOfTotal)
{
    // Done first, then total: 3 of 12 gives the text "3 / 12" and a bar at 3 / 12 = 0.25.
    FrameCalcProgress progress = {3, 12};
    EXPECT_EQ(0, Notify(17, (LPARAM)&progress)) << "without the picking window nothing happens";
    CWaitProgressDlg* pDialog = ShowPickingProgressWindow(m_pFrame, "进行中...", WAIT_KIND_CONFIRM_CALC);
    ASSERT_TRUE(pDialog != NULL);
    Notify(17, (LPARAM)&progress);
    EXPECT_EQ(CString("进行中: 3 / 12"), TextOf(pDialog->m_status));
    EXPECT_NEAR(0.25, pDialog->m_progress.GetFraction(), 0.001);
    // A total of 0 must not be used as a divisor. The text still shows both numbers.
    FrameCalcProgress empty = {0, 0};
    Notify(17, (LPARAM)&empty);
    EXPECT_EQ(CString("进行中: 0 / 0"), TextOf(pDialog->m_status));
    EXPECT_NEAR(0.0, pDialog->m_progress.GetFraction(), 0.001) << "no total: the bar stays at 0";
    Notify(18, 0);
    EXPECT_TRUE(GetPickingProgressWindow() == NULL);
}

// The frame asks the engine window about each hit and acts on the bits of its answer. The first
// hit has all the bits set, the second only bit 2, so every effect that fails to repeat can be put
// down to a missing bit or to the sound that is already playing.
TEST_F(FrameServices, AnAlarmHitPlaysOneLoopingSoundAndGivesOneNotice)
{
    AlarmEngine engine;
    ASSERT_TRUE(engine.CreateEx(0, "STATIC", "engine", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
    // The sum is 30, yet the frame is expected to return 8, which shows that it passes back one
    // bit and not the whole answer.
    engine.m_lAnswer = 2 | 4 | 8 | 16;
    // Code 28 tells the frame which window to ask. It has to come before the first hit, since the
    // answer decides everything that follows.
    Notify(28, (LPARAM)engine.m_hWnd);
    AlarmTime hit;
    hit.m_key.wMarketType = 0x1101;
    memcpy(hit.m_key.szCode, "600000", 6);
    hit.m_strCondition = "价格上破10";
    hit.m_nTime = 12141031;   // 14 December, 10:31
    EXPECT_EQ(8, Notify(27, (LPARAM)&hit)) << "the engine's answer and 8";
    ASSERT_EQ(1u, s_sounds.size());
    EXPECT_EQ(GetSysPath(SYSPATH_SETTING) + "AlarmSound.wav", s_sounds[0]);
    ASSERT_EQ(1u, m_pFrame->m_prompts.size());
    // The time is taken apart by decimal pairs: 12141031 becomes 12-14 10:31. No description was
    // set on the hit, and the text says 无 in its place.
    EXPECT_EQ(CString("股票600000预警提示信息开始\r\n\r\n预警条件:价格上破10\r\n预警时间:12-14 10:31\r\n预警描述:无\r\n\r\n"
                      "股票600000预警提示信息终止\r\n\r\n"),
              m_pFrame->m_prompts[0]);
    // Keeps bit 2 and drops 4 and 8. The hit therefore returns 30 no longer but 2 & 8 = 0, and no
    // second notice is added.
    engine.m_lAnswer = 2;
    EXPECT_EQ(0, Notify(27, (LPARAM)&hit));
    EXPECT_EQ(1u, s_sounds.size()) << "a playing sound is not started again";
    EXPECT_EQ(1u, m_pFrame->m_prompts.size()) << "no notice without bit 4";
    Notify(29, 0);
    EXPECT_FALSE(IsFrameAlarmSoundOn());
    // A missing record gives -1, which a caller can tell from the 0 of a hit whose answer lacks
    // bit 8.
    EXPECT_EQ(-1, Notify(27, 0)) << "no record";
    // The engine lives on the stack, so its window is destroyed while the derived object is still
    // whole.
    engine.DestroyWindow();
}

// Checks codes that return a value directly. 0x10002 takes a pointer to a key, while 68 takes the
// market type itself in lParam; mixing the two up would make the frame read a number as an
// address.
TEST_F(FrameServices, DataServicesAnswerWithTheStockTables)
{
    StockKey key = Key(0x1101, "600000");
    EXPECT_EQ(GetPriceUnit(&key), Notify(0x10002, (LPARAM)&key));
    EXPECT_EQ(GetPriceUnitOfType(0x1201), Notify(68, 0x1201));
    EXPECT_EQ(0, Notify(0x10002, 0)) << "no key";
    EXPECT_EQ(1, Notify(39, 0));
    EXPECT_EQ(2, Notify(69, 0));
    EXPECT_EQ(0, Notify(12345, 0)) << "a code not listed";
    DialogKeyRequest request = {};
    // The frame stands in as the dialog that received the key, with a typed '6' as the message.
    request.pDialog = m_pFrame;
    request.msg.hwnd = m_pFrame->m_hWnd;
    request.msg.message = WM_CHAR;
    request.msg.wParam = '6';
    EXPECT_EQ(0, Notify(23, (LPARAM)&request)) << "without the wizard's library nothing opens";
}

// 0x0803: budget at 16, then sections {16-byte head, 20-byte events, -1}.
Bytes ExRightsAnswer(long lBudget, const StockKey& key, const std::vector<std::vector<float>>& events)
{
    // Begins with the 20-byte packet head; Put extends the packet as the section is written. With
    // two events the packet has 20 + 16 + 2 * 20 + 8 = 84 bytes.
    Bytes packet = Head(0x0803, 20);
    // The budget is given by the caller and not computed from the events, so a test can state
    // fewer or more bytes than the body has.
    Put<long>(packet, 16, lBudget);
    size_t nPos = 20;
    Put<StockKey>(packet, nPos, key);
    Put<long>(packet, nPos + 8, 0);
    Put<long>(packet, nPos + 12, 0);
    nPos += 16;
    for (const auto& e : events)
    {
        // The date is the same for all events, so two events of one security differ only in their
        // four values.
        Put<long>(packet, nPos, 20240105);
        for (int i = 0; i < 4; i++)
            Put<float>(packet, nPos + 4 + 4 * i, e[i]);
        nPos += 20;
    }
    // The -1 stands where the date of a further event would be and so ends the section.
    Put<long>(packet, nPos, -1);
    Put<long>(packet, nPos + 4, -1);
    return packet;
}

// Follows events from the packet into the table: the factor derived from the values, repeats that
// are skipped, and the two limits, the stated budget and the received bytes, of which either may
// end the reading.
TEST_F(FrameServices, ExRightsEventsTakeTheirFactorAndStayWithinTheBudget)
{
    // Starts from an empty table so that the counts below come from this test's answers alone.
    ExRightsMap empty(17);
    InstallExRightsTable(empty);
    StockKey key = Key(0x1101, "600001");
    Answer(ExRightsAnswer(1000, key, {{-1.0f, 0.0f, 5.0f, 0.5f}, {0.3f, 0.1f, 4.0f, 0.2f}}));
    CPtrArray* pEvents = GetOrAddExRightsArray(&key);
    ASSERT_TRUE(pEvents != NULL);
    ASSERT_EQ(2, (int)pEvents->GetSize());
    const ExRightsRecord* pFirst = (const ExRightsRecord*)pEvents->GetAt(0);
    EXPECT_EQ(1, pFirst->bKind);
    EXPECT_EQ(20240105, pFirst->lDate);
    EXPECT_FLOAT_EQ(1.0f, pFirst->fMultiplier) << "r1 + r2 = -1: the factor is 1";
    EXPECT_FLOAT_EQ(-0.5f, pFirst->fCash);
    // The factor is 1 + r1 + r2, here 1 + 0.3 + 0.1 = 1.4. For the first event the same sum would
    // be 0, and a factor of 0 would wipe out every price it is applied to, hence the 1.
    EXPECT_FLOAT_EQ(1.4f, ((const ExRightsRecord*)pEvents->GetAt(1))->fMultiplier);
    // The same answer again (as each login brings it) adds nothing; a new
    // event of the security is added.
    Answer(ExRightsAnswer(1000, key, {{-1.0f, 0.0f, 5.0f, 0.5f}, {0.3f, 0.1f, 4.0f, 0.2f}}));
    EXPECT_EQ(2, (int)GetOrAddExRightsArray(&key)->GetSize());
    Answer(ExRightsAnswer(1000, key, {{0.3f, 0.1f, 4.0f, 0.2f}, {0.5f, 0.0f, 0.0f, 0.0f}}));
    // The first event of this answer is already stored and is skipped; the second is new, so 2
    // becomes 3.
    EXPECT_EQ(3, (int)GetOrAddExRightsArray(&key)->GetSize());

    // A budget of one head and one event; a body cut short after the head.
    StockKey other = Key(0x1101, "600002");
    // 36 is 16 for the section head and 20 for one event. Nothing is left for the second, although
    // its bytes are in the packet.
    Answer(ExRightsAnswer(36, other, {{0.1f, 0, 0, 0}, {0.2f, 0, 0, 0}, {0.3f, 0, 0, 0}}));
    EXPECT_EQ(1, (int)GetOrAddExRightsArray(&other)->GetSize()) << "the budget ends the body";
    StockKey cut = Key(0x1101, "600003");
    // 46 bytes cover the packet head, the section head and only 10 of the event's 20 bytes. The
    // budget of 1000 would allow the event, so it is the received count that stops it.
    Answer(ExRightsAnswer(1000, cut, {{0.1f, 0, 0, 0}}), 20 + 16 + 10);
    EXPECT_EQ(0, (int)GetOrAddExRightsArray(&cut)->GetSize()) << "an event that did not arrive";
}

TEST_F(FrameServices, FinanceRecordsAreReadWithinTheReceivedBytes)
{
    FinanceMap empty(17);
    InstallFinanceTable(empty);
    // One record takes 168 bytes: an 8-byte key, a 4-byte valid flag and 39 floats of 4 bytes.
    Bytes packet = Head(0x0801, 20 + 168);
    // The stated count would need 50 * 168 = 8400 bytes, so a reader that trusted it would run far
    // past the packet.
    Put<short>(packet, 16, 50);   // states 50, one arrived
    StockKey key = Key(0x1101, "600004");
    Put<StockKey>(packet, 20, key);
    Put<long>(packet, 28, 1);
    Put<float>(packet, 32, -2.5f);
    // Value 38 is the last one: it lies at 32 + 152 = 184 and ends at 188, exactly the end of the
    // packet.
    Put<float>(packet, 32 + 38 * 4, 7.0f);
    Answer(packet);
    FinanceRecord* pRecord = FindFinanceData(&key);
    ASSERT_TRUE(pRecord != NULL);
    EXPECT_EQ(1, pRecord->lValid);
    EXPECT_FLOAT_EQ(-2.5f, pRecord->fValues[0]) << "negative values stay";
    EXPECT_FLOAT_EQ(7.0f, pRecord->fValues[38]);
}

namespace {
std::vector<std::pair<Bytes, long>> s_stripAnswers;   // the head, the length
void NoteStripAnswer(const BYTE* pAnswer, long lLength)
{
    // Copies the first 20 bytes, since the pointer belongs to the caller. The length is stored
    // apart because it can be larger than what is copied.
    s_stripAnswers.push_back({Bytes(pAnswer, pAnswer + 20), lLength});
}
} // namespace

TEST_F(FrameServices, IndexStripAnswersGoWholeToTheStatusBar)
{
    Bytes packet = Head(0x0A02, 20 + 32 + 5);
    Put<short>(packet, 16, 2);
    // An empty hook must be tolerated: the answer is then dropped without a call.
    g_pfnIndexStripAnswer = NULL;
    Answer(packet);   // no status bar: nothing
    s_stripAnswers.clear();
    g_pfnIndexStripAnswer = &NoteStripAnswer;
    Answer(packet, 20 + 40);
    // Taken out again before the assertions, since an ASSERT that fails leaves the test at once
    // and would otherwise leave the recorder installed.
    g_pfnIndexStripAnswer = NULL;
    ASSERT_EQ(1u, s_stripAnswers.size());
    // The packet head comes first in what the hook receives, so the receiver reads its fields at
    // the same offsets as the frame does.
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 20), s_stripAnswers[0].first);
    EXPECT_EQ(60, s_stripAnswers[0].second);   // the bytes that arrived
}

namespace {
std::vector<long> s_expressAnswers;   // the received bytes of each
void NoteExpressAnswer(const CommEventRecord& answer)
{
    // Keeps only the size, because the record and its packet are valid just for the duration of
    // the call.
    s_expressAnswers.push_back(answer.lReceived);
}
} // namespace

TEST_F(FrameServices, ExpressRecordsGoToTheExpressPopup)
{
    Bytes packet = Head(0x0906, 340);
    g_infoCommandHooks.pfnExpressAnswer = NULL;
    Answer(packet);   // nothing installed: nothing
    s_expressAnswers.clear();
    g_infoCommandHooks.pfnExpressAnswer = &NoteExpressAnswer;
    Answer(packet);
    // The neighbouring type 0x0905 goes through the same entry and must not reach this hook, so
    // the count stays at 1.
    Answer(Head(0x0905, 340));
    g_infoCommandHooks.pfnExpressAnswer = NULL;
    ASSERT_EQ(1u, s_expressAnswers.size());
    EXPECT_EQ(340, s_expressAnswers[0]);
}

namespace {
std::vector<std::pair<CWnd*, long>> s_realtimeAnswers;   // the frame and the received bytes of each
void NoteRealtimeAnswer(CWnd* pFrame, const CommEventRecord& answer)
{
    // This hook also receives the frame, unlike the express one, so both are noted.
    s_realtimeAnswers.push_back({pFrame, answer.lReceived});
}
} // namespace

TEST_F(FrameServices, CommentaryAnswersGoToTheCommentaryWindow)
{
    Bytes packet = Head(0x0A08, 97);
    g_infoCommandHooks.pfnRealtimeAnswer = NULL;
    Answer(packet);   // nothing installed: nothing
    s_realtimeAnswers.clear();
    g_infoCommandHooks.pfnRealtimeAnswer = &NoteRealtimeAnswer;
    Answer(packet);
    // Type 0x0A07 has the same size as the accepted packet; only the type keeps it from the hook.
    Answer(Head(0x0A07, 97));
    g_infoCommandHooks.pfnRealtimeAnswer = NULL;
    ASSERT_EQ(1u, s_realtimeAnswers.size());
    EXPECT_EQ(97, s_realtimeAnswers[0].second);
    EXPECT_NE(nullptr, s_realtimeAnswers[0].first);
}

// An update is applied to both values or to neither. With 10 and 20 stored, the pair 11 and 20 is
// ignored because the second is equal; 11 and 21 is taken whole.
TEST_F(FrameServices, StockStatusTakesOnlyRecordsThatDifferInBothValues)
{
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = 0x1100;
    pTable->m_nSubMarketCount = 1;
    pTable->ResizeStocks(1);
    StockEntry* pEntry = pTable->GetStockAt(0);
    pEntry->m_key = Key(0x1101, "990009");
    pEntry->m_lRefPrice = 10;
    pEntry->m_lAvgVolume5 = 20;
    // The answer names its stock by key, so the entry has to be in the table's indexes before the
    // frame can find it.
    pTable->AddEntryToIndexes(pEntry, 0);
    ASSERT_EQ(1, AddMarketTable(pTable));
    // One record has 32 bytes, with the key at 16 and the two values at 24 and 28.
    Bytes packet = Head(0x0105, 20 + 32);
    Put<short>(packet, 16, 1);
    Put<StockKey>(packet, 20 + 16, pEntry->m_key);
    Put<long>(packet, 20 + 24, 11);
    Put<long>(packet, 20 + 28, 20);
    Answer(packet);
    EXPECT_EQ(10, pEntry->m_lRefPrice) << "B equal: nothing changes";
    Put<long>(packet, 20 + 28, 21);
    Answer(packet);
    EXPECT_EQ(11, pEntry->m_lRefPrice);
    EXPECT_EQ(21, pEntry->m_lAvgVolume5);
    // Removes the hand-made table from the program-wide list, so later tests do not find this
    // stock.
    RemoveMarketTable(0x1100);
}

// The head is 52 bytes: requester at 4, name at 16, data length at 48, data behind it. The default
// requester is the one whose files the frame accepts; another number makes the answer somebody
// else's.
Bytes BlockAnswer(const char* pszName, const std::string& data, long lRequester = 0x6A36)
{
    Bytes packet = Head(0x0408, 52);
    Put<long>(packet, 4, lRequester);
    PutText(packet, 16, pszName);
    Put<long>(packet, 48, (long)data.size());
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

// The name comes from the server and becomes part of a path, so it must be a bare file name. The
// accepted file comes first, and the single entry in m_blocks then shows that none of the later
// answers got through.
TEST_F(FrameServices, ABlockFileIsWrittenAndShownOnlyUnderAPlainName)
{
    CString strFolder = GetSysPath(SYSPATH_BLOCK);
    // The result is not checked, because the folder may exist from an earlier run.
    CreateDirectoryA(strFolder, NULL);
    Answer(BlockAnswer("新板块", "600000\r\n"));
    EXPECT_EQ("600000\r\n", testsupport::ReadWholeFile(std::string(strFolder) + "新板块.BLK"));
    ASSERT_EQ(1u, m_pFrame->m_blocks.size());
    EXPECT_EQ(CString("新板块"), m_pFrame->m_blocks[0]);

    // Four ways a name can leave the folder or miss a file: a parent step, a drive prefix, a
    // forward slash and a reserved device name.
    for (const char* pszName : {"..\\up", "C:x", "a/b", "CON"})
        Answer(BlockAnswer(pszName, "x"));
    Answer(BlockAnswer("other", "x", 0x1234));
    // States 6 bytes of data, of which the next line lets 3 arrive. The whole file is refused; a
    // shortened one would look like a valid block with members missing.
    Bytes longer = BlockAnswer("cut", "abcdef");
    Answer(longer, (long)longer.size() - 3);
    EXPECT_EQ(1u, m_pFrame->m_blocks.size()) << "refused names, another requester, a cut answer";
    EXPECT_FALSE(testsupport::PathExists(std::string(strFolder) + "..\\up.BLK"));
    EXPECT_FALSE(testsupport::PathExists(std::string(strFolder) + "cut.BLK"));
    EXPECT_FALSE(testsupport::PathExists(std::string(strFolder) + "other.BLK"));
}

// The name is at 24 and the data length at 280, the last field of the 284-byte head.
Bytes FormulaAnswer(const char* pszName, const std::string& data)
{
    Bytes packet = Head(0x0708, 284);
    PutText(packet, 24, pszName);
    Put<long>(packet, 280, (long)data.size());
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

TEST_F(FrameServices, FormulaFilesStayPlainAndNoProgramReachesTheDllFolder)
{
    std::string strFolder = (LPCSTR)GetSysPath(SYSPATH_EXTERNDLL);
    CreateDirectoryA(strFolder.c_str(), NULL);
    Answer(FormulaAnswer("x.fun", "formula"));
    EXPECT_FALSE(testsupport::PathExists(strFolder + "x.fun")) << "handed on and removed";

    // Windows drops trailing dots and spaces from file names, so "z.cmd. " would be created as
    // z.cmd; the check has to look at the name after that trimming. "y.EXE" shows that case makes
    // no difference.
    for (const char* pszName : {"x.dll", "y.EXE", "z.cmd. ", "w.ocx", "..\\up.dat", "D:up.dat"})
        Answer(FormulaAnswer(pszName, "MZ"));
    for (const char* pszName : {"x.dll", "y.EXE", "z.cmd", "w.ocx"})
        EXPECT_FALSE(testsupport::PathExists(strFolder + pszName)) << pszName;
    EXPECT_FALSE(testsupport::PathExists(strFolder + "..\\up.dat"));

    // A plain data file is stored in two halves, each with its length in front and a copy of the
    // packet's beginning behind it. For 5 bytes the halves are 5 / 2 = 2 and 3, so the file has 4
    // + 2 + 285 + 4 + 3 + 285 = 583 bytes.
    Bytes packet = FormulaAnswer("d.dat", "abcde");
    Answer(packet);
    std::string strFile = testsupport::ReadWholeFile(strFolder + "d.dat");
    ASSERT_EQ(4u + 2 + 285 + 4 + 3 + 285, strFile.size());
    long lHalf, lRest;
    memcpy(&lHalf, strFile.data(), 4);
    // The second length follows the first length, the 2 bytes of data and the 285 copied bytes, at
    // 291.
    memcpy(&lRest, strFile.data() + 4 + 2 + 285, 4);
    EXPECT_EQ(2, lHalf);
    EXPECT_EQ(3, lRest);
    EXPECT_EQ("ab", strFile.substr(4, 2));
    EXPECT_EQ("cde", strFile.substr(4 + 2 + 285 + 4, 3));
    // 285 is one more than the head's 284, so each copy ends with the first byte of the data, here
    // 'a'.
    EXPECT_EQ(std::string((const char*)packet.data(), 285), strFile.substr(4 + 2, 285));
    EXPECT_EQ(std::string((const char*)packet.data(), 285), strFile.substr(strFile.size() - 285));

    Bytes cut = FormulaAnswer("e.dat", "abcdef");
    // A single missing byte is enough to refuse the file.
    Answer(cut, (long)cut.size() - 1);
    EXPECT_FALSE(testsupport::PathExists(strFolder + "e.dat")) << "a length beyond the received bytes";
}

// Version at 16, folder kind at 28, name at 224, data length at 416, and the archive from 420 on.
// Name and kind are set separately so that a test can make them disagree.
Bytes PackageAnswer(const char* pszName, long lKind, short nVersion, const std::string& data)
{
    Bytes packet = Head(0x0808, 420);
    Put<short>(packet, 16, nVersion);
    Put<long>(packet, 28, lKind);
    PutText(packet, 224, pszName);
    Put<long>(packet, 416, (long)data.size());
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

// A package must pass checks on its name, its folder kind, its length and its archive before its
// version is written to the profile. The order matters: a version noted for a failed package would
// claim that the settings are up to date.
TEST_F(FrameServices, ASettingsPackageIsUnpackedIntoItsFolderAndOnlyThenDated)
{
    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    const std::string strSelf = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
    const CString strProfile = GetAppProfilePath();
    ziptest::ZipBuilder good;
    good.Add("package.ini", "[package]\r\nversion=7\r\n", true);
    ziptest::ZipBuilder damaged;
    damaged.Add("broken.ini", "[package]\r\n", true);
    // Spoils the checksum of the first entry, so the archive can be opened but its content fails
    // the check.
    damaged.CorruptCrc(0);
    ziptest::ZipBuilder leaving;
    // An entry whose own path climbs out of the target folder. The package name is acceptable
    // here, so the refusal has to come from the entry.
    leaving.Add("..\\..\\left.ini", "x", false);
    struct Case
    {
        const char* pszName;
        long lKind;
        std::string data;
        // Bytes held back from the end of the packet; 1 makes the stated archive length exceed
        // what arrived.
        long lReceivedCut;
        const char* pszUnpacked;   // in the kind's folder, or null
        const char* pszDated;      // the [LastUpdated] value expected, "" when none
    } cases[] = {
        {"_selfSetting.zip", SYSPATH_SETTING, good.Bytes(), 0, "package.ini", "7"},
        {"  _selfSelfDir.zip  ", SYSPATH_SELFDIR, good.Bytes(), 0, "package.ini", "7"},
        {"_selfSplitDir.zip", SYSPATH_SPLITDIR, damaged.Bytes(), 0, NULL, ""},
        {"_selfSplitSetting.zip", SYSPATH_SPLITSETTING, leaving.Bytes(), 0, NULL, ""},
        {"_selfFace.zip", SYSPATH_FACE, good.Bytes(), 1, NULL, ""},
        {"_selfSetting.zip", SYSPATH_SELFDIR, good.Bytes(), 0, NULL, ""},
        {"Torquelin.ini", SYSPATH_SETTING, good.Bytes(), 0, NULL, ""},
        {"..\\_selfSetting.zip", SYSPATH_SETTING, good.Bytes(), 0, NULL, ""},
        {"_selfExternDll.zip", SYSPATH_EXTERNDLL, good.Bytes(), 0, NULL, ""},
        {"_selfSplitRestoreDir.zip", 99, good.Bytes(), 0, NULL, ""},
    };
    for (const Case& c : cases)
    {
        // The profile key and the stored archive use the name without its outer spaces, as the
        // second case shows.
        CString strKey = c.pszName;
        strKey.Trim();
        // Clears what an earlier case left: the first and the sixth case share the key
        // _selfSetting.zip, and the 7 from the first would make the refused sixth look accepted.
        WriteIniString("LastUpdated", strKey, NULL, strProfile);
        // The target folder follows from the kind. Its package.ini is deleted before the answer
        // for the same reason: the second case unpacks into the folder that the sixth expects to
        // stay without it.
        const std::string strFolder = (LPCSTR)GetSysPath(c.lKind);
        ::DeleteFileA((strFolder + "package.ini").c_str());
        Bytes packet = PackageAnswer(c.pszName, c.lKind, 7, c.data);
        Answer(packet, (long)packet.size() - c.lReceivedCut);
        SCOPED_TRACE(std::string(c.pszName) + " kind " + std::to_string(c.lKind));
        if (c.pszUnpacked != NULL)
        {
            EXPECT_EQ("[package]\r\nversion=7\r\n", testsupport::ReadWholeFile(strFolder + c.pszUnpacked));
            // The archive itself stays in the Setting folder even when, as in the second case, its
            // content goes to another one.
            EXPECT_EQ(c.data, testsupport::ReadWholeFile(strSetting + (LPCSTR)strKey)) << "kept in Setting";
        }
        else
        {
            EXPECT_FALSE(testsupport::PathExists(strFolder + "package.ini"));
        }
        EXPECT_EQ(c.pszDated, std::string(GetIniString("LastUpdated", strKey, "", strProfile)));
    }
    EXPECT_FALSE(testsupport::PathExists(strSetting + "..\\left.ini"));
    EXPECT_FALSE(testsupport::PathExists(strSetting + "..\\..\\left.ini"));
    EXPECT_FALSE(testsupport::PathExists(strSetting + "..\\_selfSetting.zip"));
    EXPECT_FALSE(testsupport::PathExists((LPCSTR)(GetSysPath(SYSPATH_EXTERNDLL) + "package.ini")));
    // A newer package of the same name replaces the version; a damaged one keeps it.
    Answer(PackageAnswer("_selfSetting.zip", SYSPATH_SETTING, 9, good.Bytes()));
    // The archive is the same as before and its package.ini still says 7, so the 9 can only come
    // from the version field of the packet.
    EXPECT_EQ("9", std::string(GetIniString("LastUpdated", "_selfSetting.zip", "", strProfile)));
    Answer(PackageAnswer("_selfSetting.zip", SYSPATH_SETTING, 11, damaged.Bytes()));
    EXPECT_EQ("9", std::string(GetIniString("LastUpdated", "_selfSetting.zip", "", strProfile)));
    (void)strSelf;
}

} // namespace

namespace {

// The grade wizard's window: the answers and the records it is given.
class GradeWizard : public CWnd
{
public:
    std::vector<WORD> m_answers;                // types of "PIM Comm Data" wParam 0
    std::vector<std::vector<INT32>> m_records;  // "PIM QAJ HqjyData" wParam 2

protected:
    // Copies what it needs from lParam during the call: the type from the packet's first two
    // bytes, or the four numbers of a record. The returned values are fixed and do not depend on
    // the content.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && wParam == 0)
        {
            const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
            m_answers.push_back(*(const WORD*)pRecord->pPacket);
            return 0;
        }
        if (message == g_nMsgQajHqjyData && wParam == 2)
        {
            const INT32* p = (const INT32*)lParam;
            m_records.push_back(std::vector<INT32>(p, p + 4));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// Two things follow from one answer. An open wizard is told at once of any complete packet,
// whoever asked for it; only for the frame's own request does the frame also post sub-command 110,
// and handling that gives the wizard a record.
TEST_F(FrameServices, AUserServiceTableOfTheFrameTellsTheOpenGradeWizard)
{
    GradeWizard wizard;
    ASSERT_TRUE(wizard.CreateEx(0, AfxRegisterWndClass(0), "wizard", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // The frame finds the wizard through this global pointer, so it must be cleared before the
    // local window goes away.
    g_pGradeWizardWnd = &wizard;
    const std::string strBody = "2003";   // a service body; its parse does not decide
    // The body always has 4 bytes while the stated length is free, which lets a test claim more
    // than was sent.
    auto serviceAnswer = [&](long lRequester, long lLength) {
        Bytes packet = Head(0x0C0A, 20);
        Put<long>(packet, 4, lRequester);
        Put<long>(packet, 16, lLength);
        packet.insert(packet.end(), strBody.begin(), strBody.end());
        return packet;
    };
    // Posted messages wait until somebody fetches them. This takes the frame's pending
    // sub-commands, notes their numbers and dispatches them, so the wizard's record arrives only
    // inside this call. Records must therefore be checked after it.
    auto takePosted = [&]() {
        MSG msg;
        std::vector<WPARAM> posted;
        while (::PeekMessageA(&msg, m_pFrame->m_hWnd, g_nMsgGetPimMain, g_nMsgGetPimMain, PM_REMOVE))
        {
            // wParam carries the sub-command added to the message number, so subtracting that
            // number gives 110.
            posted.push_back(msg.wParam - g_nMsgGetPimMain);
            ::DispatchMessageA(&msg);
        }
        return posted;
    };
    // The frame recognises its own requests by its address cut to a long. The pointer is converted
    // to the base class first so that the value is that of the CKqChildFrame part.
    const long lFrame = (long)(INT_PTR)static_cast<CKqChildFrame*>(m_pFrame);

    // Another requester's table: the wizard sees it, the frame posts nothing.
    Answer(serviceAnswer(0x3082, (long)strBody.size()));
    EXPECT_EQ(std::vector<WORD>{ 0x0C0A }, wizard.m_answers);
    EXPECT_TRUE(takePosted().empty());
    // The frame's own: sub-command 110 follows, which hands the wizard its
    // record.
    Answer(serviceAnswer(lFrame, (long)strBody.size()));
    EXPECT_EQ(2u, wizard.m_answers.size());
    EXPECT_EQ(std::vector<WPARAM>{ 110 }, takePosted());
    ASSERT_EQ(1u, wizard.m_records.size());
    EXPECT_EQ((std::vector<INT32>{ 16, 0, 39, 0 }), wizard.m_records[0]);
    // A stated length beyond the bytes that came is not read; the wizard is
    // still told.
    Answer(serviceAnswer(lFrame, 4000));
    EXPECT_EQ(std::vector<WPARAM>{ 110 }, takePosted());
    EXPECT_EQ(2u, wizard.m_records.size());
    // A packet shorter than its head is no answer.
    Answer(Head(0x0C0A, 12), 12);
    // The count stays at the 3 of the earlier answers: 12 bytes do not reach the length at 16, so
    // not even the wizard is told.
    EXPECT_EQ(3u, wizard.m_answers.size());
    EXPECT_TRUE(takePosted().empty());

    // Without an open wizard the record goes nowhere.
    g_pGradeWizardWnd = NULL;
    wizard.DestroyWindow();
    Answer(serviceAnswer(lFrame, (long)strBody.size()));
    // The sub-command is still posted without a wizard; only the delivery of the record falls
    // away.
    EXPECT_EQ(std::vector<WPARAM>{ 110 }, takePosted());
    EXPECT_EQ(2u, wizard.m_records.size());
}

// The worker reads the list, the entry, its options and the stock while it runs, and all of them
// are locals here. The test must therefore stop it and wait for its end before it returns.
TEST_F(FrameServices, TheAlarmListStartsTheAlarmWorkerForThisFrameOnce)
{
    // An entry whose condition never holds: the worker runs its passes
    // quietly.
    SelectConditionItem condition;
    condition.m_nFormulaKind = 18;
    condition.m_strLine = "3";
    condition.m_operand.nKind = 0;
    condition.m_operand.strText1 = "1000000";
    GridCalcOptions options;
    options.flags = 0x0100;
    options.condition = &condition;
    StockEntry stock;
    stock.m_key = Key(0x1101, "600000");
    AlarmEntry entry;
    entry.options = &options;
    entry.securities.Add(&stock);
    AlarmEntryList list, other;
    list.Add(&entry);
    other.Add(&entry);

    EXPECT_EQ(0, Notify(25, 0)) << "no list";
    EXPECT_EQ(1, Notify(25, (LPARAM)&list));
    EXPECT_TRUE(IsAlarmMonitorRunning());
    EXPECT_EQ(m_pFrame, GetAlarmLibrary().window) << "the notices come to this frame";
    // The second request also returns 1, so the result means that a worker is running and not that
    // this list was taken.
    EXPECT_EQ(1, Notify(25, (LPARAM)&other)) << "it runs already";
    EXPECT_EQ(&list, GetAlarmLibrary().request) << "the running worker keeps its list";
    StopAlarmMonitor();
    // Stopping is only a request, so the test waits until the worker is no longer busy, handling
    // window messages meanwhile.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsAlarmMonitorBusy(); }, "the alarm worker to end"));
    EXPECT_EQ(0, GetAlarmLibrary().state);
    // The library still points to the local list and to this frame; both pointers are cleared
    // before their targets go away.
    GetAlarmLibrary().request = NULL;
    GetAlarmLibrary().window = NULL;
}

namespace {

struct BrowsedList
{
    CWnd* pOwner;
    std::vector<std::string> titles;
    std::string strSource;
};
std::vector<BrowsedList> s_browsed;

void NoteBrowsedItems(CWnd* pOwner, const CPtrArray& records, LPCSTR lpszKey, LPCSTR lpszSection, LPCSTR lpszEntry,
                      LPCSTR lpszFile)
{
    // Joins the four parts with semicolons again, so the result can be compared directly with the
    // source text put into the answer.
    BrowsedList list = {pOwner, {}, std::string(lpszKey) + ";" + lpszSection + ";" + lpszEntry + ";" + lpszFile};
    // Copies the titles out of the records, because the array belongs to the caller.
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        list.titles.push_back(((const InfoIndexRecord*)records[i])->szTitle);
    s_browsed.push_back(list);
}

// An index answer (0x0502) of the request index for the security, with the
// source text and the data.
Bytes IndexAnswer(BYTE cIndex, WORD wMarket, const char* pszCode, const std::string& strSource, const Bytes& data)
{
    // The request index is at 2, the market at 8 and the code at 10. Source text and length have
    // their own offsets within the head, and the data begins right after it. The strings are
    // copied without a terminator into zeroed bytes.
    Bytes packet(INFO_ANSWER_DATA_OFFSET, 0);
    Put<WORD>(packet, 0, 0x0502);
    packet[2] = cIndex;
    Put<WORD>(packet, 8, wMarket);
    memcpy(&packet[10], pszCode, strlen(pszCode));
    memcpy(&packet[INFO_ANSWER_SOURCE_OFFSET], strSource.data(), strSource.size());
    Put<long>(packet, INFO_ANSWER_LENGTH_OFFSET, (long)data.size());
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

// The same with the featured-information source and an information file of
// the titles.
Bytes IndexAnswer(BYTE cIndex, WORD wMarket, const char* pszCode, const std::vector<std::string>& titles)
{
    // A 16-byte file head with the number of titles at 10 and again at 12, then one 256-byte
    // record per title with its text at 11. Three titles give 16 + 3 * 256 = 784 bytes. A title
    // may have at most 245 bytes.
    Bytes file(16, 0);
    memcpy(&file[0], "kqinfo", 6);
    file[8] = 127;
    file[9] = 1;
    Put<short>(file, 10, (short)titles.size());
    Put<long>(file, 12, (long)titles.size());
    for (const std::string& strTitle : titles)
    {
        Bytes record(256, 0);
        memcpy(&record[11], strTitle.data(), strTitle.size());
        file.insert(file.end(), record.begin(), record.end());
    }
    return IndexAnswer(cIndex, wMarket, pszCode, "%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini", file);
}

Bytes TextBytes(const char* psz)
{
    return Bytes(psz, psz + strlen(psz));
}

// Returns the kept codes in sorted order, since the map gives its keys in no fixed order and the
// tests compare whole lists.
std::vector<std::string> ReportCodes()
{
    std::vector<std::string> codes;
    POSITION pos = GetReportInfoCodes().GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pValue = NULL;
        GetReportInfoCodes().GetNextAssoc(pos, strKey, pValue);
        codes.push_back((LPCSTR)strKey);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

// An answer is shown only if it carries the current request index, and for a security only the
// titles that contain its code. When no title is left, the browser is not called at all, not even
// with an empty list.
TEST_F(FrameServices, AFeaturedIndexAnswerOfTheCurrentRequestGoesToTheInformationBrowser)
{
    g_pfnBrowseInfoItems = &NoteBrowsedItems;
    const BYTE cNow = AdvanceRequestIndex(0);
    const std::vector<std::string> titles = {"600000 年报", "综述", "600000 公告"};
    const struct
    {
        const char* pszWhat;
        // The index is one byte, hence the cast for the older request: if the current one is 0,
        // the one before it is 255.
        BYTE cIndex;
        WORD wMarket;
        const char* pszCode;
        std::vector<std::string> titles;
        std::vector<std::string> shown;   // empty: nothing shown
    } cases[] = {
        {"no security: every title", cNow, 0, "", titles, titles},
        {"a Shanghai share: the titles naming its code", cNow, 0x1101, "600000", titles, {"600000 年报", "600000 公告"}},
        {"a Shenzhen share naming none", cNow, 0x1201, "000001", titles, {}},
        {"an older request", (BYTE)(cNow - 1), 0, "", titles, {}},
    };
    for (const auto& c : cases)
    {
        s_browsed.clear();
        Bytes packet = IndexAnswer(c.cIndex, c.wMarket, c.pszCode, c.titles);
        // Built by hand because Answer leaves lValue at 0, while these answers are to be marked as
        // completely received.
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lReceived = record.lTotal = (long)packet.size();
        record.pPacket = packet.data();
        m_pFrame->OnFrameDataAnswer(record);
        if (c.shown.empty())
        {
            EXPECT_TRUE(s_browsed.empty()) << c.pszWhat;
            continue;
        }
        ASSERT_EQ(1u, s_browsed.size()) << c.pszWhat;
        EXPECT_EQ((CWnd*)m_pFrame, s_browsed[0].pOwner) << c.pszWhat;
        EXPECT_EQ(c.shown, s_browsed[0].titles) << c.pszWhat;
        EXPECT_EQ("%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini", s_browsed[0].strSource) << c.pszWhat;
    }
    // An answer shorter than its head is left alone.
    s_browsed.clear();
    Bytes packet = IndexAnswer(cNow, 0, "", titles);
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    // The packet is whole in memory and would be shown; only the received count of 400, which ends
    // before the length field, makes it too short.
    record.lReceived = record.lTotal = 400;
    record.pPacket = packet.data();
    m_pFrame->OnFrameDataAnswer(record);
    EXPECT_TRUE(s_browsed.empty());
    g_pfnBrowseInfoItems = NULL;
}

// The cases run in this order on one shared set, which is emptied only before the first. An
// accepted report replaces the whole set, and the last case passes only if the codes of the fourth
// are still there.
TEST_F(FrameServices, TheReportIndexAnswerKeepsItsCodesForTheMarkColumn)
{
    // Installed to prove the opposite of the test before: a report index is kept silently and must
    // not open the browser.
    g_pfnBrowseInfoItems = &NoteBrowsedItems;
    const BYTE cNow = AdvanceRequestIndex(0);
    const std::string strReport = "%s报表资讯路径;;%s报表资讯路径;infopath.ini";
    const struct
    {
        const char* pszWhat;
        BYTE cIndex;
        std::string strSource;
        Bytes data;
        // In the fourth case the 14 bytes "600004\r\n600005" are declared as 414. Both codes are
        // kept, the second although no line break ends it, and nothing behind them is read.
        long lClaimExtra;      // added to the length at 416
        std::vector<std::string> kept;
    } cases[] = {
        {"the login's answer (serial 0), lines of codes", 0, strReport, TextBytes("600001\r\n000002\r\n600001\r\n"), 0,
         {"000002", "600001"}},
        {"an answer of the current serial, key without regard to case", cNow, "%S报表资讯路径;;x;infopath.ini",
         TextBytes("600003\r\n"), 0, {"600003"}},
        {"an empty index empties the set", 0, strReport, Bytes(), 0, {}},
        {"a length past the bytes that came: as far as they go", 0, strReport, TextBytes("600004\r\n600005"), 400,
         {"600004", "600005"}},
        {"another source leaves the set", 0, "%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini",
         TextBytes("999999\r\n"), 0, {"600004", "600005"}},
    };
    GetReportInfoCodes().RemoveAll();
    for (const auto& c : cases)
    {
        s_browsed.clear();
        Bytes packet = IndexAnswer(c.cIndex, 0, "", c.strSource, c.data);
        // Overwrites the correct length that IndexAnswer stored, while the received count below
        // stays true.
        Put<long>(packet, INFO_ANSWER_LENGTH_OFFSET, (long)c.data.size() + c.lClaimExtra);
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lReceived = record.lTotal = (long)packet.size();
        record.pPacket = packet.data();
        m_pFrame->OnFrameDataAnswer(record);
        EXPECT_EQ(c.kept, ReportCodes()) << c.pszWhat;
        EXPECT_TRUE(s_browsed.empty()) << c.pszWhat;
    }
    // The set is shared by the whole program, so it is left empty for other tests.
    GetReportInfoCodes().RemoveAll();
    g_pfnBrowseInfoItems = NULL;
}
