// The feedback request: the text with its zero in 8-byte units after the
// packet header, the text length in the requester field and the number of
// units in the count field; a text too long for a 16-bit count is cut.
#include <gtest/gtest.h>
#include "app/Advance.h"
#include "market/PacketHead.h"
#include <string.h>

TEST(FeedbackRequest, LengthsUnitsAndTheCutOfALongText)
{
    struct Case
    {
        int nChars;
        long lLength;
        int nUnits;
    };
    const Case cases[] = {
        { 0, 1, 1 },
        { 7, 8, 1 },
        { 8, 9, 2 },
        { 20, 21, 3 },
        { 32767 * 8 - 1, 32767 * 8, 32767 },
        { 32767 * 8, 32767 * 8, 32767 },   // one too many: cut
        { 400000, 32767 * 8, 32767 },
    };
    for (const Case& c : cases)
    {
        const CString strText(std::string((size_t)c.nChars, 'a').c_str());
        const std::vector<BYTE> packet = CAdvance::BuildRequest(strText);
        ASSERT_EQ(sizeof(PacketHead) + (size_t)c.nUnits * 8, packet.size()) << c.nChars;
        PacketHead head;
        memcpy(&head, &packet[0], sizeof(head));
        EXPECT_EQ(0x0C14, head.wType);
        EXPECT_EQ(0, head.cRequestIndex);
        EXPECT_EQ(0, head.cRouting);
        EXPECT_EQ(c.lLength, head.lRequester) << c.nChars;
        EXPECT_EQ(c.nUnits, head.nCount) << c.nChars;
        EXPECT_GT(head.nCount, 0) << "the count fits its 16 bits";
        EXPECT_EQ(0, head.nOption);
        // The text, then zeros to the end of the last unit.
        const BYTE* pText = &packet[sizeof(PacketHead)];
        for (long i = 0; i < c.lLength - 1; i++)
            ASSERT_EQ('a', pText[i]) << c.nChars << " at " << i;
        for (size_t i = (size_t)c.lLength - 1; i < (size_t)c.nUnits * 8; i++)
            ASSERT_EQ(0, pText[i]) << c.nChars << " at " << i;
    }
}

TEST(FeedbackRequest, TheMessageHasHeadingKindTimeAndText)
{
    CAdvance dialog;
    dialog.m_strHeading = "客户端主程序(Torqu.exe) 6.1.0.90";
    EXPECT_EQ(CString("客户端主程序(Torqu.exe) 6.1.0.90\r\n报告BUG\r\n2026/12/15-08:00:00\r\n坏了\r\n\r\n\r\n\r\n"),
              dialog.ComposeMessage("报告BUG\r\n", "2026/12/15-08:00:00", "坏了"));
}
