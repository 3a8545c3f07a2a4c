// Information items and the browser's local files: the item's two views of
// one record, its caption and grade, read marks and item backups in the
// per-service folder below the client folder.
#include "info/browser/InfoLocalFiles.h"
#include "base/SysPath.h"
#include "fw/File.h"
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

// Zeroes the whole struct first, so fields a test doesn't name are 0. The slots fill lSlots from
// index 0 with no bounds check, so a list must not be longer than the array.
InfoItem MakeItem(BYTE cKind, BYTE cState, std::initializer_list<long> slots, const char* pszTitle = "标题")
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = cKind;
    item.cState = cState;
    int i = 0;
    for (long lSlot : slots)
        item.lSlots[i++] = lSlot;
    // Copies at most the field's size and adds no terminator: a shorter title is ended by the zero
    // fill, while one that fills the field has no ending zero.
    memcpy(item.szTitle, pszTitle, std::min(strlen(pszTitle), sizeof(item.szTitle)));
    return item;
}

// Returns an empty vector both for an empty file and for one that can't be opened, so a caller
// can't tell the two apart.
std::vector<BYTE> ReadBytes(const CString& strPath)
{
    std::vector<BYTE> bytes;
    CFile file;
    if (file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
    {
        bytes.resize((size_t)file.GetLength());
        if (!bytes.empty())
            file.Read(bytes.data(), (UINT)bytes.size());
    }
    return bytes;
}

// Replaces a file's content but creates no folder, so the folder must exist first. ASSERT_TRUE
// leaves only this helper: after a failed open the calling test still goes on.
void WriteBytes(const CString& strPath, const std::vector<BYTE>& bytes)
{
    CFile file;
    ASSERT_TRUE(file.Open(strPath, CFile::modeCreate | CFile::modeWrite));
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
}

class InfoLocalFilesTest : public ::testing::Test
{
protected:
    // Clears the folder before the test as well, because a run that broke off skips TearDown, and
    // one test expects no Temp folder at all.
    void SetUp() override { DeleteFolderTree(GetAppDir() + "Temp"); }
    void TearDown() override { DeleteFolderTree(GetAppDir() + "Temp"); }
    static CString Dir(const char* pszUser, int nService)
    {
        CString str;
        str.Format("%sTemp\\%s\\%d\\", (LPCSTR)GetAppDir(), pszUser, nService);
        return str;
    }
};

} // namespace

TEST(InfoItemTest, OneRecordTwoViewsAtTheirOffsets)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    // Fills the record by byte offset, not by field name, so a field that moves in either view
    // fails the test.
    BYTE* p = (BYTE*)&record;
    p[0] = 127;
    p[163] = 'A';          // author
    p[171] = 'S';          // source
    long lService = 1234, lSlot = 77, lIndex = 9;
    memcpy(p + 199, &lService, 4);
    // Slots are four bytes each from offset 211, so slot 4 sits at 211 + 16 = 227.
    memcpy(p + 211 + 4 * 4, &lSlot, 4);
    memcpy(p + 247, &lIndex, 4);
    p[255] = 2;
    const InfoItem item = InfoItem::FromRecord(record);
    EXPECT_EQ(1234, item.lService);
    EXPECT_EQ(77, item.lSlots[4]);
    EXPECT_EQ(9, item.lIndexNumber);
    EXPECT_EQ('A', item.szAuthor[0]);
    EXPECT_EQ('S', item.szSource[0]);
    EXPECT_TRUE(item.IsWebArchive());
    // The state byte is the connection id's high byte of the other view.
    EXPECT_EQ(0x0200, record.nConnectionId & 0xFF00);
    EXPECT_EQ(0, memcmp(&record, &item, sizeof(record)));
    // The way back must restore the record byte for byte, including bytes that no field check
    // above looks at.
    const InfoIndexRecord back = item.ToRecord();
    EXPECT_EQ(0, memcmp(&record, &back, sizeof(record)));
}

// Only non-zero slots count and a gap doesn't end the count: {5, 0, 7, 0, 9} gives 3. Among these
// cases kind 127 is readable in states 0 and 2, and state 2 is the web archive.
TEST(InfoItemTest, ReadabilityAndAttachmentCountByKindAndState)
{
    struct Case
    {
        BYTE cKind, cState;
        std::initializer_list<long> slots;
        bool bReadable, bArchive;
        int nAttachments;
    } cases[] = {
        {127, 0, {5, 0, 7, 0, 9}, true, false, 3},
        {127, 2, {1, 2, 3, 4, 5}, true, true, 5},
        {127, 1, {1, 2, 3, 4, 5}, false, false, 0},   // not readable: no attachments
        {0, 0, {1, 2, 0, 0, 0}, false, false, 0},     // a plain title
        {3, 2, {1, 0, 0, 0, 0}, false, false, 0},
        {127, 0, {0, 0, 0, 0, 0}, true, false, 0},
    };
    for (const Case& c : cases)
    {
        const InfoItem item = MakeItem(c.cKind, c.cState, c.slots);
        EXPECT_EQ(c.bReadable, item.IsReadable()) << (int)c.cKind << "/" << (int)c.cState;
        EXPECT_EQ(c.bArchive, item.IsWebArchive()) << (int)c.cKind << "/" << (int)c.cState;
        EXPECT_EQ(c.nAttachments, item.GetAttachmentCount()) << (int)c.cKind << "/" << (int)c.cState;
    }
}

// A date of 0 drops the date part. A time of 0 beside a date shows as 00:00:01, not midnight.
// Times are padded to six digits, so 93005 reads 09:30:05.
TEST(InfoItemTest, CaptionOfDateTimeAndTitle)
{
    struct Case
    {
        long lDate, lTime;
        const char* pszTitle;
        const char* pszCaption;
    } cases[] = {
        {20070315, 0, "公告", "2007年03月15日00:00:01  公告"},
        {20070315, 93005, "公告", "2007年03月15日09:30:05  公告"},
        {0, 143000, "无日期", "14:30:00  无日期"},
    };
    for (const Case& c : cases)
    {
        InfoItem item = MakeItem(127, 0, {}, c.pszTitle);
        item.lDate = c.lDate;
        item.lTime = c.lTime;
        EXPECT_STREQ(c.pszCaption, FormatInfoItemCaption(item));
    }
    // A title that fills its 64 bytes is taken whole and no further.
    InfoItem full = MakeItem(127, 0, {});
    // Leaves the title without a terminating zero, so a caption that copied up to the first zero
    // would run on into the next field.
    memset(full.szTitle, 'x', sizeof(full.szTitle));
    full.lDate = 20070315;
    // In GBK the date takes 14 bytes (eight digits and three two-byte characters), the time 8, the
    // two spaces 2 and the title 64: 88 in all.
    EXPECT_EQ(14 + 8 + 2 + 64, FormatInfoItemCaption(full).GetLength());
}

TEST(InfoItemTest, ABig5MarkedTitleShowsInGbkAndKeepsItsBytes)
{
    // BIG5 bytes of "模擬 公司新聞" and of a mark GBK lacks (A1 45).
    const char big5[] = "\xBC\xD2\xC0\xC0 \xA4\xBD\xA5\x71\xB7\x73\xBB\x44\xA1\x45";
    struct Case
    {
        BYTE cKind;
        long lService;
        const char* pszShown;
    } cases[] = {
        {0, 1, "模擬 公司新聞?"},         // a plain title marked BIG5
        {0, 0x100, big5},                 // only the first byte marks it
        {127, 1, big5},                   // a full item's 199 is its service
    };
    for (const Case& c : cases)
    {
        InfoItem item = MakeItem(c.cKind, 0, {}, big5);
        // lService starts at byte 199, low byte first. The value 1 therefore sets byte 199, while
        // 0x100 sets byte 200 and leaves 199 at zero, so that title stays unconverted.
        item.lService = c.lService;
        EXPECT_STREQ(c.pszShown, item.GetDisplayTitle()) << c.lService;
        EXPECT_STREQ(big5, item.GetTitle()) << c.lService;
    }
    EXPECT_STREQ("", Big5ToGbk(""));
}

// With several bits set the highest one wins: 0x1800000 is 0x1000000 plus 0x800000 and gives
// 0x1000000. 0x400000 lies below the lowest grade bit here and gives 0.
TEST(InfoItemTest, StarKeyIsTheHighestGradeBit)
{
    const long cases[][2] = {
        {0, 0}, {0x800000, 0x800000}, {0x1800000, 0x1000000}, {0x8800000, 0x8000000},
        {0x6000000, 0x4000000}, {0x400000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[1], GetStarKey(c[0])) << std::hex << c[0];
}

// The user name becomes a folder name, so an empty name, "..", separators, a colon and the device
// name NUL are refused, as are services of 0 or less.
TEST_F(InfoLocalFilesTest, NoFolderWithoutServiceOrUserAndNoDiskTouched)
{
    struct Case
    {
        int nService;
        const char* pszUser;
    } cases[] = {{0, "u1"}, {-3, "u1"}, {5, ""}, {5, ".."}, {5, "a\\b"}, {5, "x/y"}, {5, "c:"}, {5, "NUL"}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(GetInfoTempDir(c.nService, c.pszUser).IsEmpty()) << c.nService << c.pszUser;
        CMapStringToPtr marks;
        EXPECT_EQ(-1, ReadInfoReadMarks(marks, c.nService, c.pszUser)) << c.nService << c.pszUser;
        // (an empty user text stands for the logged-in user: none here)
        EXPECT_EQ(-1, AddInfoReadMark("标题", c.nService, c.pszUser)) << c.nService << c.pszUser;
    }
    // This must come before the valid call below, which creates the folder. 0xFFFFFFFF means that
    // the path doesn't exist, so none of the refused calls made one.
    EXPECT_EQ(0xFFFFFFFFu, GetFileAttributesA(GetAppDir() + "Temp"));
    EXPECT_EQ(Dir("u1", 7), GetInfoTempDir(7, "u1"));
    EXPECT_NE(0xFFFFFFFFu, GetFileAttributesA(Dir("u1", 7)));
}

TEST_F(InfoLocalFilesTest, ReadMarksAreAppendedOnceAndReadBackAsKeys)
{
    // An empty caption returns 0 and adds no line. A caption already in the file returns 1 just as
    // a new one does, so the result doesn't tell whether a line was written.
    EXPECT_EQ(0, AddInfoReadMark("", 3, "u1"));
    EXPECT_EQ(1, AddInfoReadMark("2007年03月15日00:00:01  甲", 3, "u1"));
    EXPECT_EQ(1, AddInfoReadMark("2007年03月15日00:00:01  甲", 3, "u1"));
    EXPECT_EQ(1, AddInfoReadMark("乙", 3, "u1"));
    const std::vector<BYTE> bytes = ReadBytes(Dir("u1", 3) + "3.dat");
    EXPECT_EQ("2007年03月15日00:00:01  甲\r\n乙\r\n", std::string(bytes.begin(), bytes.end()));
    CMapStringToPtr marks;
    EXPECT_EQ(2, ReadInfoReadMarks(marks, 3, "u1"));
    void* pValue = NULL;
    ASSERT_TRUE(marks.Lookup("乙", pValue));
    // The map's keys are the captions; the value is the service number stored in the pointer
    // itself, so there is nothing to free.
    EXPECT_EQ(3, (int)(INT_PTR)pValue);
}

TEST_F(InfoLocalFilesTest, ReadMarkFileWithoutFinalLineEndKeepsItsLastLine)
{
    // Called for its side effect: it creates the folder that WriteBytes needs.
    GetInfoTempDir(4, "u1");
    const std::string text = "a\r\nb\r\nlast";
    WriteBytes(Dir("u1", 4) + "4.dat", std::vector<BYTE>(text.begin(), text.end()));
    CMapStringToPtr marks;
    EXPECT_EQ(3, ReadInfoReadMarks(marks, 4, "u1"));
    void* pValue = NULL;
    EXPECT_TRUE(marks.Lookup("last", pValue));
    // An empty file has no line.
    WriteBytes(Dir("u1", 4) + "4.dat", {});
    // The map still holds the three keys of the read before. A read that finds no line returns -1
    // and also empties the map.
    EXPECT_EQ(-1, ReadInfoReadMarks(marks, 4, "u1"));
    EXPECT_EQ(0, marks.GetCount());
}

TEST_F(InfoLocalFilesTest, BackupKeepsNewestFirstAndRefusesBrokenFiles)
{
    // The items live on the stack and the array holds only their addresses, so nothing may delete
    // them through this array.
    InfoItem first = MakeItem(127, 0, {}, "first");
    InfoItem second = MakeItem(127, 0, {}, "second");
    InfoItemArray items;
    items.Add(&first);
    EXPECT_EQ(1, SaveInfoItemBackup(&items, 6, "u1", FALSE));
    items.SetAt(0, &second);
    // The result counts the records now in the file: one new and one kept from the first save.
    EXPECT_EQ(2, SaveInfoItemBackup(&items, 6, "u1", FALSE));
    const std::vector<BYTE> image = ReadBytes(Dir("u1", 6) + "6.bak");
    // A header of 16 bytes and 256 per item: 528 bytes for two.
    ASSERT_EQ(16u + 2 * 256, image.size());
    // memcmp over all 16 bytes is needed, since a string compare would stop at the first zero
    // after "kqinfo".
    EXPECT_EQ(0, memcmp(image.data(), "kqinfo\0\0\x7f\x01\x02\x00\x02\x00\x00\x00", 16));
    InfoItemArray loaded;
    EXPECT_EQ(2, LoadInfoItemBackup(&loaded, 6, "u1", FALSE));
    ASSERT_EQ(2, loaded.GetSize());
    EXPECT_STREQ("second", loaded[0]->GetTitle());
    EXPECT_STREQ("first", loaded[1]->GetTitle());
    // Dropping the old file writes only the new items.
    EXPECT_EQ(1, SaveInfoItemBackup(&items, 6, "u1", TRUE));
    EXPECT_EQ(1, LoadInfoItemBackup(&loaded, 6, "u1", FALSE));
    ASSERT_EQ(1, loaded.GetSize());
    // A file of 16 + 300 bytes, or a wrong mark, is refused and the array left alone.
    std::vector<BYTE> odd(image.begin(), image.begin() + 16);
    // 300 bytes after the header are one record and 44 bytes over, which is no whole number of
    // records.
    odd.resize(16 + 300, 0);
    std::vector<BYTE> badMark(image);
    // The size stays right for two items, so the changed byte alone must cause the refusal.
    badMark[8] = 1;
    for (const std::vector<BYTE>& broken : {odd, badMark})
    {
        WriteBytes(Dir("u1", 6) + "6.bak", broken);
        EXPECT_EQ(-1, LoadInfoItemBackup(&loaded, 6, "u1", FALSE));
        EXPECT_EQ(1, loaded.GetSize());
        // Saving over a broken file does not keep its bytes.
        EXPECT_EQ(1, SaveInfoItemBackup(&items, 6, "u1", FALSE));
    }
    // Loaded items are heap objects that belong to the caller, unlike the stack items in the saved
    // array.
    for (INT_PTR i = 0; i < loaded.GetSize(); i++)
        delete loaded[i];
    // No items, no service or no user: -1.
    InfoItemArray none;
    EXPECT_EQ(-1, SaveInfoItemBackup(&none, 6, "u1", FALSE));
    EXPECT_EQ(-1, SaveInfoItemBackup(NULL, 6, "u1", FALSE));
    EXPECT_EQ(-1, SaveInfoItemBackup(&items, 0, "u1", FALSE));
    EXPECT_EQ(-1, SaveInfoItemBackup(&items, 6, "", FALSE));
}
