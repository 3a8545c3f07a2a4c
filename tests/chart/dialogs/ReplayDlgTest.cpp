// "历史播放器：" run for real over a K-line page of day bars: its toolbar
// commands move every figure's replay, playing runs a timer of 60000 /
// speed ms that moves on by one bar per tick, the go button finds the bar
// of the chosen date, Enter keeps it open and closing ends the replay.
#include "controls/ControlsTest.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/ReplayDlg.h"
#include "tests/chart/linestudies/LineStudyTestSupport.h"
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

using namespace studytest;

namespace {

// Steers the modal replay player by commands and compares three views of one position: the
// "position/range" label, the slider and the figures in the host's list. The figures hold the
// replay state and outlive the dialog, so tests read them during a step and again once DoModal has
// returned. Each step must lead to a posted IDCANCEL, at once or through a later step, since the
// player otherwise stays open.
const char PLAYER[] = "历史播放器：";

std::string Text(HWND h, int nId)
{
    char sz[64] = "";
    ::GetDlgItemTextA(h, nId, sz, sizeof(sz));
    return sz;
}

// Sent, so the move is complete on return. The zero lParam makes it look like a menu or toolbar
// command rather than a control's notification.
void Command(HWND h, UINT nId)
{
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0);
}

} // namespace

class Replay : public StudyPage
{
protected:
    void SetUp() override
    {
        StudyPage::SetUp();
        // Set after the base class has built the page. The go test needs the date picker, which
        // the last test finds disabled under type 3.
        m_host.m_nPageType = 4;
    }
    std::vector<CDrawTechKLine*> KLineFigures()
    {
        std::vector<CDrawTechKLine*> v;
        // The list's entries are cast to CKqBase first because dynamic_cast needs a polymorphic
        // type to start from; entries that are not K-line figures are left out.
        for (POSITION pos = m_host.GetFigureList()->GetHeadPosition(); pos != NULL;)
            if (CDrawTechKLine* p = dynamic_cast<CDrawTechKLine*>((CKqBase*)m_host.GetFigureList()->GetNext(pos)))
                v.push_back(p);
        return v;
    }
};

TEST_F(Replay, TheEndsAreReachedFromAnywhereAndEveryFigureMoves)
{
    std::string strStart, strAfterForward, strAtEnd, strAtStart;
    std::vector<int> positions;
    int nEnd = -1, nRange = -1, nRepaints = 0, nShownEnd = -1;
    ModalScript script;
    script.Then(PLAYER, [&](HWND h) {
        nRange = m_pMain->GetReplayEnd();
        strStart = Text(h, IDC_REPLAY_POSITION);
        // Taken after the dialog has opened, so the repaints of opening are not counted.
        const int nChanged = m_host.m_nChanged;
        // The position goes 0, 1, 1 + k, 1, 2, where k is the fast step. It ends at 2 only if both
        // fast steps are equally long and neither is cut off at an end, hence the demand below for
        // more than 20 bars.
        for (UINT n : {ID_REPLAY_FORWARD, ID_REPLAY_FAST_FORWARD, ID_REPLAY_FAST_BACK, ID_REPLAY_FORWARD})
            Command(h, n);
        nRepaints = m_host.m_nChanged - nChanged;
        nShownEnd = m_pMain->GetVisibleEnd();
        strAfterForward = Text(h, IDC_REPLAY_POSITION);
        for (CDrawTechKLine* p : KLineFigures())
            positions.push_back(p->GetReplayPosition());
        Command(h, ID_REPLAY_TO_END);
        strAtEnd = Text(h, IDC_REPLAY_POSITION);
        nEnd = (int)::SendDlgItemMessage(h, IDC_REPLAY_SLIDER, TBM_GETPOS, 0, 0);
        // One bar back first, so that the start is reached from inside the range and not from its
        // end.
        Command(h, ID_REPLAY_BACK);
        Command(h, ID_REPLAY_TO_START);
        strAtStart = Text(h, IDC_REPLAY_POSITION);
        ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CReplayDlg dialog(&m_host, NULL);
    dialog.DoModal();
    EXPECT_TRUE(script.Done());
    ASSERT_GT(nRange, 20);
    EXPECT_GE(nRepaints, 4) << "each move repaints the figures it moved";
    EXPECT_EQ(2, nShownEnd) << "the bars before the position are shown";
    EXPECT_EQ("0/" + std::to_string(nRange), strStart);
    EXPECT_EQ("2/" + std::to_string(nRange), strAfterForward);
    // With fewer than two figures the loop below could pass without showing that they move
    // together.
    ASSERT_GE(positions.size(), 2u) << "price and indicator figures";
    for (int n : positions)
        EXPECT_EQ(2, n);
    EXPECT_EQ(std::to_string(nRange) + "/" + std::to_string(nRange), strAtEnd);
    EXPECT_EQ(nRange, nEnd) << "the slider";
    EXPECT_EQ("0/" + std::to_string(nRange), strAtStart);
    for (CDrawTechKLine* p : KLineFigures())
        EXPECT_FALSE(p->IsReplaying()) << "closing ends the replay of every figure";
}

TEST_F(Replay, PlayingRunsATimerOfTheSpeedAndPlayTwicePausesAgain)
{
    struct Case
    {
        const char* pszSpeed;
        // Milliseconds: 60000 / 120 = 500. A speed of "0" or an empty field gives 60000, as a
        // speed of 1 would, so there is no division by zero.
        UINT nPeriod;
    } cases[] = {{"120", 500}, {"60", 1000}, {"0", 60000}, {"", 60000}};
    for (const Case& c : cases)
    {
        UINT nPeriod = 0, nAfterPause = 99;
        bool bSpeedWhilePlaying = true, bSpeedAfter = false, bPlayChecked = false;
        // Declared before the script because the step asks it for its timer period by reference.
        CReplayDlg dialog(&m_host, NULL);
        ModalScript script;
        script.Then(PLAYER, [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_REPLAY_SPEED, c.pszSpeed);
            Command(h, ID_REPLAY_PLAY);
            nPeriod = dialog.GetTimerPeriod();
            bSpeedWhilePlaying = ::IsWindowEnabled(::GetDlgItem(h, IDC_REPLAY_SPEED)) != FALSE;
            HWND hBar = ::GetDlgItem(h, AFX_IDW_TOOLBAR);
            // The state is asked for by command id: while playing, the button answers to
            // ID_REPLAY_PAUSE instead of ID_REPLAY_PLAY.
            bPlayChecked = ::SendMessage(hBar, TB_ISBUTTONCHECKED, ID_REPLAY_PAUSE, 0) != 0;
            Command(h, ID_REPLAY_PAUSE);
            nAfterPause = dialog.GetTimerPeriod();
            bSpeedAfter = ::IsWindowEnabled(::GetDlgItem(h, IDC_REPLAY_SPEED)) != FALSE;
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        });
        dialog.DoModal();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(c.nPeriod, nPeriod) << c.pszSpeed;
        EXPECT_TRUE(bPlayChecked) << "the first button shows 暂停, checked";
        EXPECT_FALSE(bSpeedWhilePlaying);
        // A period of 0 stands for no running timer; the starting value of 99 makes sure it was
        // really read.
        EXPECT_EQ(0u, nAfterPause);
        EXPECT_TRUE(bSpeedAfter);
    }
}

TEST_F(Replay, EachTickMovesOneBarOn)
{
    int nSeen = 0, nChecks = 0;
    CReplayDlg dialog(&m_host, NULL);
    CDrawTechKLine* pMain = m_pMain;
    ModalScript script;
    script.Then(PLAYER, [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_REPLAY_SPEED, "6000");   // a tick every 10 ms
        Command(h, ID_REPLAY_PLAY);
    });
    // Looks again on each of the script's own ticks until three bars went by.
    std::function<void(HWND)> waitForTicks = [&](HWND h) {
        nSeen = pMain->GetReplayPosition();
        // Queues itself again, which is why it is a std::function captured by reference: a plain
        // lambda cannot name itself. The limit of 1000 looks closes the player if the timer does
        // not move, so the test fails instead of hanging.
        if (nSeen < 3 && ++nChecks < 1000)
            script.Then(PLAYER, waitForTicks);
        else
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    };
    script.Then(PLAYER, waitForTicks);
    dialog.DoModal();
    // At least 3, not exactly 3, since several ticks can pass between two looks.
    EXPECT_GE(nSeen, 3) << "the replay moved on while playing";
    EXPECT_EQ(0, pMain->GetReplayPosition()) << "closed: the replay ended";
}

TEST_F(Replay, GoFindsTheBarOfTheChosenDateAndEnterKeepsThePlayerOpen)
{
    const int nTarget = 15;
    const DWORD dwDate = m_pPage->GetHolder(0)->GetWorkingBars()[nTarget].dwTime;
    std::string strAfterGo;
    bool bOpenAfterEnter = false;
    ModalScript script;
    // Enter is posted and the next step looks for the player again, so that step running at all
    // already shows the window survived.
    script.Then(PLAYER, [&](HWND h) {
        ::PostMessage(h, WM_COMMAND, IDOK, 0);
    });
    script.Then(PLAYER, [&](HWND h) {
        bOpenAfterEnter = ::IsWindowVisible(h) != FALSE;
        const DWORD d = dwDate;
        SYSTEMTIME st = {};
        // Splits a YYYYMMDD date: 20240305 / 10000 = 2024, 20240305 / 100 % 100 = 3 and 20240305 %
        // 100 = 5.
        st.wYear = (WORD)(d / 10000);
        st.wMonth = (WORD)(d / 100 % 100);
        st.wDay = (WORD)(d % 100);
        ::SendDlgItemMessage(h, IDC_REPLAY_DATE, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        Command(h, IDC_REPLAY_GO);
        strAfterGo = Text(h, IDC_REPLAY_POSITION);
        ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CReplayDlg dialog(&m_host, NULL);
    dialog.DoModal();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bOpenAfterEnter);
    // The replay position equals the index of the bar, so the part before the slash must read 15.
    EXPECT_EQ(std::to_string(nTarget), strAfterGo.substr(0, strAfterGo.find('/')));
}

TEST_F(Replay, OnAnotherPageTypeTheDatePickerIsOffAndWithoutFiguresNothingMoves)
{
    m_host.m_nPageType = 3;
    bool bDate = true;
    ModalScript script;
    script.Then(PLAYER, [&](HWND h) {
        bDate = ::IsWindowEnabled(::GetDlgItem(h, IDC_REPLAY_DATE)) != FALSE;
        ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CReplayDlg dialog(&m_host, NULL);
    dialog.DoModal();
    EXPECT_FALSE(bDate);

    // A host without figures has a range of 0: going to the end and searching for a date must both
    // leave the label at "0/0".
    charttest::TestHost empty;
    std::string strText;
    ModalScript script2;
    script2.Then(PLAYER, [&](HWND h) {
        Command(h, ID_REPLAY_TO_END);
        Command(h, IDC_REPLAY_GO);
        strText = Text(h, IDC_REPLAY_POSITION);
        ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CReplayDlg none(&empty, NULL);
    none.DoModal();
    EXPECT_TRUE(script2.Done());
    EXPECT_EQ("0/0", strText);
}
