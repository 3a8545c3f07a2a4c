// The page frame's share of the password change: command 30057 reaches the
// program's hook with the frame, and a complete type-268 answer reaching the
// frame goes to the answer hook with its bytes (other answers do not).
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<CWnd*> s_commandFrames;
std::vector<std::string> s_answers;

INT_PTR RecordCommand(CWnd* pFrame)
{
    s_commandFrames.push_back(pFrame);
    return IDCANCEL;
}

int RecordAnswer(CWnd*, const BYTE* pPacket, int nLength)
{
    s_answers.push_back(std::string((const char*)pPacket, (size_t)nLength));
    return 0;
}

} // namespace

TEST(AccountFrameHooks, Command30057AndThe268AnswerReachTheHooks)
{
    RegisterProgramMessages();
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, pMain));
    // Without the hooks nothing happens.
    pFrame->SendMessage(WM_COMMAND, ID_CHANGE_PASSWORD, 0);
    g_pfnRunPasswordChange = &RecordCommand;
    g_pfnPasswordChangeAnswer = &RecordAnswer;
    pFrame->SendMessage(WM_COMMAND, ID_CHANGE_PASSWORD, 0);
    ASSERT_EQ(1u, s_commandFrames.size());
    EXPECT_EQ(pFrame, s_commandFrames[0]);

    BYTE packet[40] = {};
    memcpy(packet + 24, "text", 4);
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lLink = 0x5151;
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = sizeof(packet);
    record.pPacket = packet;
    for (WORD wType : {(WORD)0x010C, (WORD)0x010D, (WORD)0x0201})
    {
        memcpy(packet, &wType, 2);
        pFrame->OnMarketLinkEvent(0, &record);
    }
    ASSERT_EQ(1u, s_answers.size());
    EXPECT_EQ(sizeof(packet), s_answers[0].size());
    EXPECT_EQ(std::string("\x0C\x01", 2), s_answers[0].substr(0, 2));
    EXPECT_EQ("text", s_answers[0].substr(24, 4));
    g_pfnRunPasswordChange = NULL;
    g_pfnPasswordChangeAnswer = NULL;
    pMain->DestroyWindow();
}
