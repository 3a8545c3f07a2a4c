// The records of information publishing: the tagged header, the content
// block taken apart, the title line and state texts, star grades, the
// maintenance packets and the publish payload, and the answers the
// dialogs accept.
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoListEntry.h"
#include "info/publish/InfoMaintAnswer.h"
#include "info/publish/InfoPublishPayload.h"
#include "base/CommEventRecord.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "market/PimMain.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The explicit length keeps a zero byte inside the text from cutting the copy short, so whole
// records can be compared byte by byte.
std::string Bytes(const CString& str)
{
    return std::string((LPCSTR)str, (size_t)str.GetLength());
}

std::string Header(BYTE cKind, const char* pszText1, const char* pszText2)
{
    InfoRequestHeader header;
    header.Set(cKind, pszText1, pszText2);
    return Bytes(header.ToString());
}

// Zeroes the record and fills lSlots from the front, leaving the remaining slots 0. The list must
// not be longer than lSlots, since the index is not checked. The raw memset relies on InfoItem
// being plain data.
InfoItem FullItem(std::initializer_list<long> slots)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = 127;
    int i = 0;
    for (long l : slots)
        item.lSlots[i++] = l;
    return item;
}

// Builds one 82-byte entry of the name table: 80 bytes for the name, zero filled, then CR LF. A
// name has to be shorter than 80 bytes to keep its terminating zero, as "a.txt" does with 75 zeros
// behind it.
std::string Name(const char* pszName)
{
    std::string entry(82, '\0');
    memcpy(&entry[0], pszName, strlen(pszName));
    entry[80] = '\r';
    entry[81] = '\n';
    return entry;
}

// Describes a fully received packet. The record borrows the vector's buffer, so the vector must
// outlive it and must not be resized afterwards; bytes changed later in the vector are seen
// through the record.
CommEventRecord Event(std::vector<BYTE>& packet)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)packet.size();
    record.pPacket = packet.data();
    return record;
}

} // namespace

TEST(PublishRecords, TaggedHeaderKeepsFixedWidthTexts)
{
    InfoRequestHeader fresh;
    const std::string strFresh = Bytes(fresh.ToString());
    // 70 bytes are 9 of tag, 1 of kind, 20 of first text and 40 of second text. An unset header
    // has kind 0xFF and both texts filled with spaces.
    ASSERT_EQ(70u, strFresh.size());
    EXPECT_EQ(std::string("MQHLT\x01\x02KQ", 9), strFresh.substr(0, 9));
    EXPECT_EQ('\xFF', strFresh[9]);
    EXPECT_EQ(std::string(60, ' '), strFresh.substr(10));

    InfoRequestHeader header;
    // The first text has 25 characters and is cut to its 20-byte field, so it cannot run into the
    // second one, which starts at offset 30.
    header.Set(1, "1234567890123456789012345", "abc");
    const std::string str = Bytes(header.ToString());
    EXPECT_EQ(1, str[9]);
    EXPECT_EQ("12345678901234567890", str.substr(10, 20));
    EXPECT_EQ("abc" + std::string(37, ' '), str.substr(30, 40));
    EXPECT_TRUE(InfoRequestHeader::IsValid(str.data()));
    // Just the last tag byte differs here, so a check that stopped after "MQHLT" would wrongly
    // accept it.
    EXPECT_FALSE(InfoRequestHeader::IsValid("MQHLT\x01\x02KX"));

    // Spaces inside a text do not come back from the getters. Reusing the header also shows that
    // nothing of the longer earlier text stays behind the new one.
    header.Set(2, "责任 编辑", "张 三");
    EXPECT_STREQ("责任编辑", header.GetText1());
    EXPECT_STREQ("张三", header.GetText2());
}

TEST(PublishRecords, ContentBlockGivesTextHeadersAndNamedAttachments)
{
    const std::string strCredit = Header(1, "作者", "张三");
    const std::string strEditor = Header(2, "责任编辑", "李四");
    // Kind 7 belongs to neither output. It must be stepped over without ending the search for the
    // editor header and without leaking into the text.
    const std::string strOther = Header(7, "x", "y");
    struct Case
    {
        const char* pszName;
        std::string strTail;
        bool bCredit, bEditor;
    } cases[] = {
        {"credit then editor", strCredit + strEditor, true, true},
        {"editor then credit", strEditor + strCredit, true, true},
        {"unknown kind between", strCredit + strOther + strEditor, true, true},
        {"credit only", strCredit, true, false},
        {"no header", "", false, false},
    };
    for (const Case& c : cases)
    {
        // The order is text, tagged headers, CR LF, then one 82-byte name for each filled slot.
        // Two slots are set, so two names follow.
        const std::string strContent = "<P>正文</P>" + c.strTail + "\r\n" + Name("甲.txt") + Name("乙.pdf");
        const InfoItem item = FullItem({1700000000, 1700000001});
        CString strText;
        AttachmentRecordArray arr;
        // Declared inside the loop so that a header found in one case cannot satisfy the next. A
        // header that was not found keeps its unset kind, which the comparisons with 1 and 2 below
        // rely on.
        InfoRequestHeader credit, editor;
        ASSERT_EQ(1, ParseInfoContent(&item, (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr,
                                      &credit, &editor))
            << c.pszName;
        EXPECT_STREQ("<P>正文</P>", strText) << c.pszName;
        EXPECT_EQ(c.bCredit, credit.cKind == 1) << c.pszName;
        EXPECT_EQ(c.bEditor, editor.cKind == 2) << c.pszName;
        if (c.bCredit)
            EXPECT_STREQ("张三", credit.GetText2()) << c.pszName;
        ASSERT_EQ(2, arr.GetSize()) << c.pszName;
        EXPECT_STREQ("乙.pdf", arr[1]->GetName());
        // Names and slots are paired by position: the second name takes its id from lSlots[1]. The
        // size is 0 because the content block gives the name but no length.
        EXPECT_EQ(1700000001u, arr[1]->dwId);
        EXPECT_EQ(0x82, arr[1]->cFlags);
        EXPECT_EQ(0u, arr[1]->dwSize);
        // The array holds pointers to records, so they have to be released before it goes out of
        // scope at the end of the round.
        FreeAttachmentRecords(arr);
    }
}

TEST(PublishRecords, ContentBlockWithoutShownItemOrHeaderOutputs)
{
    const std::string strContent = "正文\r\n";
    CString strText;
    AttachmentRecordArray arr;
    InfoRequestHeader credit, editor;
    ASSERT_EQ(1, ParseInfoContent(NULL, (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr,
                                  &credit, &editor));
    EXPECT_STREQ("正文", strText);
    // With no header outputs the trailing CR LF stays in the text, while the call above removes
    // it. The same strText is passed again, so the call must replace its contents rather than
    // append.
    ASSERT_EQ(1, ParseInfoContent(NULL, (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr,
                                  NULL, NULL));
    EXPECT_STREQ("正文\r\n", strText);
    EXPECT_EQ(0, ParseInfoContent(NULL, NULL, 5, strText, arr, NULL, NULL));
    EXPECT_EQ(0, ParseInfoContent(NULL, (const BYTE*)"x", 0, strText, arr, NULL, NULL));
}

TEST(PublishRecords, HugeOrNegativeAttachmentCountNamesNone)
{
    const std::string strContent = "正文\r\n" + Name("a.txt");
    // With lIndexNumber 1 the first slot is read as a count. Multiplying by 82 in 32 bits would
    // hide the bad ones: 0x7FFFFFFF gives -82, 0x40000000 gives a negative number and 0x80000000
    // gives 0, all of which pass a plain "not larger than the length" test.
    for (long lCount : {6L, 0x7FFFFFFFL, 0x40000000L, -1L, (long)0x80000000L})
    {
        InfoItem item = FullItem({lCount});
        item.lIndexNumber = 1;
        CString strText;
        AttachmentRecordArray arr;
        InfoRequestHeader credit, editor;
        ASSERT_EQ(1, ParseInfoContent(&item, (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr,
                                      &credit, &editor))
            << lCount;
        // A bad count is not a failure of the call: it still returns 1 and leaves the attachment
        // list empty.
        EXPECT_EQ(0, arr.GetSize()) << lCount;
    }
    // A count larger than the content holds names none either.
    InfoItem item = FullItem({5});
    // Five names would need 410 bytes, but the content ends with a single 82-byte entry. This time
    // the header outputs are NULL, so the count check must hold on that path too.
    item.lIndexNumber = 1;
    CString strText;
    AttachmentRecordArray arr;
    ParseInfoContent(&item, (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr, NULL, NULL);
    EXPECT_EQ(0, arr.GetSize());
}

TEST(PublishRecords, TitleLineAndStateTexts)
{
    InfoItem item = FullItem({});
    strcpy(item.szTitle, "[公告] abc");
    // With date and time both 0 the line has no date part and shows 00:00:01.
    EXPECT_STREQ("00:00:01  [公告] abc", FormatInfoTitleLine(item));
    item.lDate = 20240105;
    // Times are packed as hours, minutes and seconds in decimal: 93005 is 9, 30 and 05, and the
    // hour gains its leading zero in the text.
    item.lTime = 93005;
    EXPECT_STREQ("2024年01月05日09:30:05  [公告] abc", FormatInfoTitleLine(item));
    // Each pair of values differs in a single bit, and that bit changes the text: 1 between 9 and
    // 8 for review, 8 between 9 and 1 for return, 4 between 5 and 1 for validity.
    EXPECT_STREQ("已审核", GetReviewStateText(9));
    EXPECT_STREQ("未审核", GetReviewStateText(8));
    EXPECT_STREQ("已退回", GetReturnStateText(9));
    EXPECT_STREQ("", GetReturnStateText(1));
    EXPECT_STREQ("已作废", GetValidityStateText(5));
    EXPECT_STREQ("", GetValidityStateText(1));
}

TEST(PublishRecords, StarGradesAndLowBits)
{
    // The user's rights are shared state that PickStarGrade falls back on when the word is 0: from
    // 0x42000000 it takes 0x02000000 and passes over 0x40000000. A word such as 0x00400000, which
    // is not 0 but has no star bit, gives 0 without the fallback.
    GetUserServiceInfo()->m_dwRights = 0x42000000;
    const struct
    {
        long lWord, lGrade;
    } cases[] = {{0x0F800000, 0x08000000}, {0x03800000, 0x02000000}, {0x00800000, 0x00800000},
                 {0x00400000, 0}, {0, 0x02000000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.lGrade, PickStarGrade(c.lWord)) << std::hex << c.lWord;
    // Bits from 0x00800000 upwards are left out, so 0x00C00001 gives 0x00400000, the highest bit
    // below them.
    EXPECT_EQ(0x00400000, HighestLowBit(0x00C00001));
    EXPECT_EQ(0x10, HighestLowBit(0x1F));
    EXPECT_EQ(0, HighestLowBit(0x00800000));
    IdNameItemMap grades;
    IdNameItem three(2, "★★★    ");
    grades.SetAt(0x02000000, three);
    // 0x03000000 holds two star bits; the higher one, 0x02000000, becomes the key into the map. A
    // grade without an entry gives an empty text.
    EXPECT_STREQ("★★★    ", GetStarGradeName(0x03000000, grades));
    EXPECT_STREQ("", GetStarGradeName(0x08000000, grades));
    EXPECT_STREQ("★★★    ", GetIdName(0x02000000, grades));
    EXPECT_STREQ("", GetIdName(5, grades));
    // Puts the shared rights back to 0 so that later tests do not pick up a grade from them.
    GetUserServiceInfo()->m_dwRights = 0;
}

TEST(PublishRecords, MaintenancePacketsArePaddedToEightBytes)
{
    // The packet size is 20 header bytes plus the payload rounded up to a multiple of 8: 9 becomes
    // 16 and gives 36, while 8 and 264 need no padding.
    const struct
    {
        int nPayload;
        size_t nPacket;
    } cases[] = {{1, 28}, {8, 28}, {9, 36}, {264, 284}};
    for (const auto& c : cases)
    {
        std::vector<BYTE> payload((size_t)c.nPayload, 0xAB);
        const std::vector<BYTE> packet = BuildInfoPacket(3078, payload.data(), c.nPayload);
        ASSERT_EQ(c.nPacket, packet.size()) << c.nPayload;
        EXPECT_EQ(3078, *(const short*)&packet[0]);
        EXPECT_EQ(0, packet[2]);
        // The header states the real payload length, not the padded one, so a reader can tell data
        // from filling.
        EXPECT_EQ(c.nPayload, *(const long*)&packet[4]);
        EXPECT_EQ(-1, *(const short*)&packet[16]);
        EXPECT_EQ(0xAB, packet[20 + c.nPayload - 1]);
        for (size_t i = 20 + c.nPayload; i < packet.size(); i++)
            EXPECT_EQ(0, packet[i]) << c.nPayload;
    }
    EXPECT_TRUE(BuildInfoPacket(3078, "x", 0).empty());
    EXPECT_TRUE(BuildInfoPacket(3078, NULL, 4).empty());

    InfoItem item = FullItem({});
    item.lStatus = 5;
    const std::vector<BYTE> change = BuildInfoStateChange(&item, 3, 0);
    // 264 bytes are two longs and the 256-byte record. The new state 3 stands at offset 4, while
    // the record behind it is copied unchanged and still carries status 5.
    ASSERT_EQ(264u, change.size());
    EXPECT_EQ(0, *(const long*)&change[0]);
    EXPECT_EQ(3, *(const long*)&change[4]);
    EXPECT_EQ(0, memcmp(&change[8], &item, 256));
    EXPECT_TRUE(BuildInfoStateChange(&item, -1, 0).empty());
    EXPECT_TRUE(BuildInfoStateChange(NULL, 0, 0).empty());
}

namespace {

// SYSTEMTIME puts the day of the week before the day, hence the two fives: Friday the 5th. Two
// seconds before midnight lets small offsets cross into the next day.
SYSTEMTIME g_clock = {2024, 1, 5, 5, 23, 59, 58, 0};
void FixedClock(SYSTEMTIME* pTime)
{
    *pTime = g_clock;
}

} // namespace

TEST(PublishRecords, PublishPayloadLayoutAndRisingIds)
{
    InfoClockFn pOld = g_pfnInfoClock;
    // The clock is a global function pointer, so the old one is saved here and put back at the end
    // for the other tests.
    g_pfnInfoClock = &FixedClock;
    AttachmentRecord* pA = AttachmentRecord::Create(3, "abc");
    pA->SetName("a.txt");
    AttachmentRecord* pB = AttachmentRecord::Create(2, "xy");
    pB->SetName("b.bin");
    InfoItem item = FullItem({});
    const std::string strText = "<P>t</P>" + Header(1, "作者", "张三");
    const std::vector<BYTE> payload =
        BuildPublishPayload(item, strText.c_str(), {pA, pB}, {0, 1}, 2);
    const size_t t = strText.size();
    // Besides the text, 5 attachment bytes and two names, 287 fixed bytes remain: 284 in front of
    // the text, the CR LF after it and one closing zero.
    ASSERT_EQ(t + 5 + 2 * 82 + 287, payload.size());
    EXPECT_EQ(0, *(const long*)&payload[0]);
    const InfoItem* pSent = (const InfoItem*)&payload[4];
    // The clock's calendar fields are stored as they are, the seconds
    // moved on by the offsets (carried into the minutes and the day).
    EXPECT_EQ(pSent->lSlots[0] + 1, pSent->lSlots[1]);
    EXPECT_EQ(0, pSent->lSlots[2]);
    // The last argument moves the item's own time on by 2 seconds, from 23:59:58 to midnight of
    // the 6th. The offsets 0 and 1 go into the attachment ids instead, so the first id still reads
    // as the 5th.
    EXPECT_EQ(20240106, pSent->lDate);
    EXPECT_EQ(0, pSent->lTime);
    long lDate = 0, lTime = 0;
    InfoTimeToDateTime(pSent->lSlots[0], lDate, lTime);
    EXPECT_EQ(20240105, lDate);
    EXPECT_EQ(235958, lTime);
    // This length covers the text, its CR LF and the two names, but not the attachment bytes.
    // Their sizes follow from offset 264, in the same order as the names.
    EXPECT_EQ((long)(t + 2 + 164), *(const long*)&payload[260]);
    EXPECT_EQ(3, *(const long*)&payload[264]);
    EXPECT_EQ(2, *(const long*)&payload[268]);
    EXPECT_EQ(0, *(const long*)&payload[272]);
    EXPECT_EQ(strText, std::string((const char*)&payload[284], t));
    EXPECT_EQ("\r\n", std::string((const char*)&payload[284 + t], 2));
    EXPECT_STREQ("a.txt", (const char*)&payload[286 + t]);
    EXPECT_EQ("\r\n", std::string((const char*)&payload[286 + t + 80], 2));
    EXPECT_STREQ("b.bin", (const char*)&payload[286 + t + 82]);
    // The attachment bytes follow each other with no separator, so the sizes 3 and 2 are what
    // split "abcxy" again.
    EXPECT_EQ("abcxy", std::string((const char*)&payload[286 + t + 164], 5));
    EXPECT_EQ(0, payload.back());
    // The payload holds its own copy of the bytes; the records still belong to the caller and are
    // freed here.
    AttachmentRecord::Free(pA);
    AttachmentRecord::Free(pB);
    g_pfnInfoClock = pOld;
}

TEST(PublishRecords, AnswersAreTakenOnlyWithinTheirBytes)
{
    // A title list of two records: its claimed length must fit.
    std::vector<BYTE> answer(420 + 16 + 2 * 256, 0);
    *(WORD*)&answer[0] = 1282;
    // Byte 2 carries the request index and the long at offset 4 the requester. This answer is
    // accepted when both match, as the 0x1235 call shows for the requester.
    answer[2] = AdvanceRequestIndex(0);
    *(long*)&answer[4] = 0x1234;
    *(long*)&answer[416] = 16 + 2 * 256;
    // Offset 436 is the 420-byte packet head plus the 16-byte list head, so this is the first byte
    // of the first record, its kind.
    answer[436] = 127;
    CommEventRecord event = Event(answer);
    EXPECT_EQ(1282, AcceptInfoAnswer(&event, 0x1234));
    EXPECT_EQ(0, AcceptInfoAnswer(&event, 0x1235));
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(&event, nLength);
    ASSERT_NE(nullptr, pData);
    std::vector<InfoItem> items;
    EXPECT_TRUE(ReadTitleListRecords(pData, nLength, items));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(127, items[0].cKind);
    // One byte more than it holds: ignored whole.
    *(long*)&answer[416] = 16 + 2 * 256 + 1;
    EXPECT_EQ(nullptr, GetInfoAnswerData(&event, nLength));
    // The buffer is still complete and only lReceived says otherwise: 500 bytes leave 80 behind
    // the head, far less than the 528 claimed.
    event.lReceived = 500;
    *(long*)&answer[416] = 16 + 2 * 256;
    EXPECT_EQ(nullptr, GetInfoAnswerData(&event, nLength));
    // n = 16 is an empty list; 17 is none.
    EXPECT_TRUE(ReadTitleListRecords(pData, 16, items));
    EXPECT_TRUE(items.empty());
    // 17 leaves one byte behind the 16-byte list head, which is not a whole 256-byte record, and 0
    // does not even hold the list head.
    EXPECT_FALSE(ReadTitleListRecords(pData, 17, items));
    EXPECT_FALSE(ReadTitleListRecords(pData, 0, items));
    // An old request index: dropped; 3078 is taken from anyone.
    event.lReceived = event.lTotal;
    answer[2] = (BYTE)(AdvanceRequestIndex(0) + 1);
    EXPECT_EQ(0, AcceptInfoAnswer(&event, 0x1234));
    *(WORD*)&answer[0] = 3078;
    EXPECT_EQ(3078, AcceptInfoAnswer(&event, 0x9999));
    *(WORD*)&answer[0] = 3082;
    // Byte 2 still holds the outdated index here, so 3082 is accepted despite it, with a matching
    // requester.
    EXPECT_EQ(3082, AcceptInfoAnswer(&event, 0x1234));
}

TEST(PublishRecords, UserServiceTextNeedsFourLinesAndAPositiveErrorNumber)
{
    // The second case fails on errorno 0 although it has four lines. The third has an empty line,
    // which does not count towards the four.
    const struct
    {
        const char* pszText;
        bool bTaken;
    } cases[] = {
        {"Action=getservicedetail\r\nerrorno=1\r\ncount=2\r\ngetservicedetail=12|公告\x02" "13|研报\r\n", true},
        {"Action=getdepartment\r\nerrorno=0\r\ncount=2\r\ngetdepartment=1|总部\r\n", false},
        {"Action=getdepartment\r\n\r\nerrorno=3\r\ncount=1\r\n", false},
        {"Action=getdepartment\r\nerrorno=3\r\ncount=1\r\n", false},
    };
    for (const auto& c : cases)
    {
        const std::string strText = c.pszText;
        std::vector<BYTE> answer(20, 0);
        *(WORD*)&answer[0] = 3082;
        *(long*)&answer[16] = (long)strText.size();
        answer.insert(answer.end(), strText.begin(), strText.end());
        // Taken after the insert, because growing the vector may move its buffer and leave the
        // record pointing at the old one.
        CommEventRecord event = Event(answer);
        CString strVerb, strTable;
        EXPECT_EQ(c.bTaken, ReadUserServiceText(&event, strVerb, strTable)) << c.pszText;
        if (c.bTaken)
        {
            EXPECT_STREQ("Action=getservicedetail\r\n", strVerb);
            // The verb keeps its CR LF while the table loses it. The literal is split after \x02
            // because the digits 13 would otherwise be read as part of the hex escape.
            EXPECT_STREQ("getservicedetail=12|公告\x02" "13|研报", strTable);
        }
        // Claiming one byte more than came: not taken.
        *(long*)&answer[16] = (long)strText.size() + 1;
        EXPECT_FALSE(ReadUserServiceText(&event, strVerb, strTable));
    }
}

TEST(PublishRecords, ListEntriesOwnTheirCopies)
{
    InfoListEntryArray arr;
    InfoItem a = FullItem({}), b = FullItem({});
    arr.Add(new InfoListEntry(7, a, 0));
    arr.Add(new InfoListEntry(8, b, 1));
    arr.Add(new InfoListEntry(7, b, 2));
    // The search compares addresses, not contents: the entry's own copy is found, but the local
    // item it was made from is not.
    EXPECT_EQ(arr[1], FindInfoListEntry(arr, arr[1]->pItem));
    EXPECT_EQ(nullptr, FindInfoListEntry(arr, &a));
    EXPECT_EQ(2, RemoveInfoListEntries(arr, 7));
    ASSERT_EQ(1, arr.GetSize());
    EXPECT_EQ(1, arr[0]->index);
    // Copying an entry duplicates its item, so clearing the copy leaves the one in the array
    // intact and each can release its own.
    InfoListEntry copy = *arr[0];
    EXPECT_NE(copy.pItem, arr[0]->pItem);
    copy.Clear();
    EXPECT_EQ(-1, copy.id);
    EXPECT_EQ(-1, copy.index);
    FreeInfoListEntries(arr);
    EXPECT_EQ(0, arr.GetSize());
}

TEST(PublishRecords, ColumnFileFromTheColumnMap)
{
    IdNameItemMap columns;
    IdNameItem first(0, "公告"), second(1, "研报");
    columns.SetAt(12, first);
    columns.SetAt(13, second);
    // Writes a real file into the settings folder, which is why the test deletes it at the end.
    // The %s in the values is stored literally, not filled with the column name.
    WriteServiceTreeIni(columns);
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "ServiceTree.ini";
    char szValue[64] = "";
    GetPrivateProfileStringA("资讯类别", "12", "", szValue, sizeof(szValue), strFile);
    EXPECT_STREQ("12\\12;12\\%s", szValue);
    GetPrivateProfileStringA("资讯类别", "13", "", szValue, sizeof(szValue), strFile);
    EXPECT_STREQ("13\\13;13\\%s", szValue);
    DeleteFileA(strFile);
}

TEST(PublishRecords, CompositeOfTitleRequests)
{
    const std::vector<BYTE> packet = BuildCompositePacket({std::vector<BYTE>(420, 1), std::vector<BYTE>(420, 2)});
    // 18 bytes of head, a 2-byte length for each of the two packets, then 840 bytes of packets.
    // The last byte being 2 shows that they keep their order and that no padding follows.
    ASSERT_EQ(18u + 4 + 840, packet.size());
    EXPECT_EQ(0x8FFE, *(const WORD*)&packet[0]);
    EXPECT_EQ(0, packet[3]);
    EXPECT_EQ(2, *(const short*)&packet[16]);
    EXPECT_EQ(420, *(const short*)&packet[18]);
    EXPECT_EQ(2, packet.back());
    EXPECT_TRUE(BuildCompositePacket({}).empty());
}
