// The Hong Kong server's login answer (0x0107) sets the program-wide value
// that withholds the Hong Kong queues and tick lists: 0 without the status
// bit 0x80, else ten times the routing byte (1 for a byte below 1).
#include "base/HKDetailBlock.h"
#include "market/FrameLinkSink.h"
#include <gtest/gtest.h>

TEST(LoginAnswer, HongKongServerSetsTheDetailBlock)
{
    struct Case
    {
        WORD wType;
        WORD wStatus;
        signed char cRouting;
        long lBefore;
        long lExpected;
    };
    const Case cases[] = {
        {0x0107, 0x0000, 3, 7, 0},   {0x0107, 0x0080, 3, 0, 30}, {0x0107, 0x0082, 0, 0, 1},
        {0x0107, 0x0080, -2, 0, 1},  {0x0102, 0x0080, 3, 5, 5},  {0x0108, 0x0080, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.wType << "/" << c.wStatus << "/" << (int)c.cRouting);
        HKDetailBlock() = c.lBefore;
        LoginAnswerHead head;
        memset(&head, 0, sizeof(head));
        head.wType = c.wType;
        head.cRouting = (BYTE)c.cRouting;
        head.wStatus = c.wStatus;
        head.nResult = 0;
        CFrameLinkSink sink;
        sink.OnLoginAnswer(NULL, (const BYTE*)&head, (int)sizeof(head), c.wType);
        EXPECT_EQ(HKDetailBlock(), c.lExpected);
    }
    HKDetailBlock() = 0;
}
