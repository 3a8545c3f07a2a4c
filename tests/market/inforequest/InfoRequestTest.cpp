// Information requests and answers: the source text, the index, item,
// site-version and pushed-file requests, the stamps of pushed files and
// the index answers turned into record lists and date groups.
#include <gtest/gtest.h>
#include "base/InfoIndexAnswer.h"
#include "base/InfoSourceText.h"
#include "base/IniFile.h"
#include "base/common/InfoSettingFiles.h"
#include "base/CommEventRecord.h"
#include "market/FileStamp.h"
#include "market/InfoRequests.h"
#include <memory>
#include <string>
#include <vector>

namespace {

// Frees a builder's array with delete[], also when a failed ASSERT leaves the test early or
// reset() takes the next packet.
typedef std::unique_ptr<BYTE[]> Packet;

// Copies the value out byte by byte, so a field may lie at an offset that does not suit its type.
// The caller must keep nOffset + sizeof(T) inside the packet, as nothing here checks it.
template <class T> T Get(const BYTE* p, int nOffset)
{
    T v;
    memcpy(&v, p + nOffset, sizeof(T));
    return v;
}
// Reads up to the first zero byte or nSize bytes, whichever comes first, so a field filled to its
// end comes back whole.
std::string Text(const BYTE* p, int nOffset, int nSize)
{
    const char* psz = (const char*)p + nOffset;
    return std::string(psz, strnlen(psz, nSize));
}

TEST(InfoSourceText, JoinAndParse)
{
    // An empty or NULL part is written as one blank, which keeps all four positions present in the
    // text.
    EXPECT_EQ(CString(" ; ; ; "), JoinInfoSourceText("", NULL, "", ""));
    EXPECT_EQ(CString("%sF10资讯路径;P;k;secrettree.ini"), JoinInfoSourceText("%sF10资讯路径", "P", "k", "secrettree.ini"));
    // nCount is the number of parts found. Blanks around a part are trimmed, a text of fewer than
    // four parts gets infopath.ini as its file, and a fifth part is ignored: "a;b;c;d;e" gives 4
    // and ends at "d".
    struct { const char* pszSource; int nCount; const char* parts[4]; } cases[] = {
        {" ; ; ; ", 4, {"", "", "", ""}},                // four parts: the file stays empty
        {"%sF10资讯路径; P ;k", 3, {"%sF10资讯路径", "P", "k", "infopath.ini"}},
        {"a", 1, {"a", "", "", "infopath.ini"}},
        {"a;b;c;d;e", 4, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases)
    {
        CString parts[4];
        EXPECT_EQ(c.nCount, ParseInfoSourceText(c.pszSource, parts[0], parts[1], parts[2], parts[3])) << c.pszSource;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(CString(c.parts[i]), parts[i]) << c.pszSource << " part " << i;
    }
    // A full field without a terminator is read within its bounds.
    char field[8];
    // Copies exactly eight characters, so no zero byte follows the "g" and the parser has just the
    // given size to stop at.
    memcpy(field, "abc;defg", 8);
    CString parts[4];
    EXPECT_EQ(2, ParseInfoSourceField(field, sizeof(field), parts[0], parts[1], parts[2], parts[3]));
    EXPECT_EQ(CString("defg"), parts[1]);
}

class InfoRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_files.SetSite("站点A");
        // One setting holds the index address, then the item address, separated by semicolons. The
        // requests fill in $jys, $code and %s; the key itself starts with 上证, which replaces the
        // %s of the key format for this stock.
        m_files.Write("infopath.ini", "[P1]\r\n"
                                      "上证F10资讯路径=http://h/$jys/$code/%s.htm;http://h/item/%s;html\r\n"
                                      "长=" + std::string(200, 'x') + ";y\r\n");
        m_files.Write("BaseInfoTree.INI", "[P1]\r\n上证F10资讯路径=http://i/$code;http://i/item/%s\r\n");
        m_files.InfoDir("P1");
        m_files.InfoDir("实时解盘");
        // Makes P1 the provider that a request with an empty provider name falls back on.
        SetCurrentInfoProvider("P1", FALSE);
        strcpy(m_record.szTitle, "年报摘要");
        strcpy(m_record.szFile, "2024\\a1.htm");
        // An item request turns offset and length into a start and an end: 1000 and 1000 + 250 =
        // 1250.
        m_record.lContentOffset = 1000;
        m_record.lContentLength = 250;
        m_record.nConnectionId = 264;
    }
    // Builds a request from the fixture's key and record. The 9 and 0x1234567 are arbitrary marks
    // that the tests look for at offsets 2 and 4 of the packet.
    Packet Build(WORD wType, const char* pszProvider, const char* pszFile, const char* pszKeyFormat = "%sF10资讯路径",
                 const char* pszPathKey = "")
    {
        // Preset to a value no builder gives, so a test sees whether the length was really
        // written, also when the request is refused.
        m_nLength = -1;
        return Packet(BuildInfoRequest(&m_key, 9, m_nLength, wType, pszKeyFormat, 0x1234567, &m_record, pszProvider,
                                       pszPathKey, pszFile));
    }

    InfoSettingFiles m_files;
    StockKey m_key = InfoTestKey(0x1101, "600000");
    InfoIndexRecord m_record = {};
    int m_nLength = 0;
};

TEST_F(InfoRequests, IndexRequest)
{
    Packet p = Build(0x0501, "", "infopath.ini");
    ASSERT_TRUE(p != nullptr);
    // The text fields fill the packet to its end: 128 bytes of source text from 36, 64 of title
    // from 164 and 192 of address from 228 make 420.
    EXPECT_EQ(420, m_nLength);
    EXPECT_EQ(0x0501, Get<WORD>(p.get(), 0));
    EXPECT_EQ(9, p[2]);
    // The server number starts at bit 2 of this byte, so servers 1, 2 and 3 appear as 4, 8 and 12.
    EXPECT_EQ(1 << 2, p[3]);                       // the quote server
    EXPECT_EQ(0x1234567, Get<long>(p.get(), 4));
    EXPECT_TRUE(Get<StockKey>(p.get(), 8) == m_key);
    EXPECT_EQ(50, Get<short>(p.get(), 16));
    EXPECT_EQ(0, Get<short>(p.get(), 18));
    for (int i = 20; i < 36; i++)
        EXPECT_EQ(0, p[i]) << i;                   // an index has no range
    // The provider stays blank here although P1 supplied the address: the source text repeats what
    // the caller passed, not what it was resolved to.
    EXPECT_EQ("%sF10资讯路径; ; ;infopath.ini", Text(p.get(), 36, 128));
    EXPECT_EQ(0, p[164]);                          // nor a title
    // $jys became shase, and both $code and %s became the stock code.
    EXPECT_EQ("http://h/shase/600000/600000.htm", Text(p.get(), 228, 192));
    // After the request the provider's data folder contains an entry named by the expanded key.
    EXPECT_TRUE(InfoSettingFiles::Exists(GetSysPath(SYSPATH_INFODATA) + "P1\\上证F10资讯路径"));

    // The information server's files, whatever their case.
    p = Build(0x0502, "P1", "BaseInfoTree.INI");
    ASSERT_TRUE(p != nullptr);
    // The configuration file alone decides this: the same provider and key format go to server 3
    // with BaseInfoTree.INI and to server 1 with infopath.ini.
    EXPECT_EQ(3 << 2, p[3]);
    EXPECT_EQ("http://i/600000", Text(p.get(), 228, 192));
    EXPECT_EQ("%sF10资讯路径;P1; ;BaseInfoTree.INI", Text(p.get(), 36, 128));
}

TEST_F(InfoRequests, ItemRequests)
{
    Packet p = Build(0x0503, "", "infopath.ini");
    ASSERT_TRUE(p != nullptr);
    EXPECT_EQ(420, m_nLength);
    EXPECT_EQ(1 << 2, p[3]);
    // The range is sent as start and end, not as start and length, so the second value is 1250 and
    // not 250.
    EXPECT_EQ(1000, Get<long>(p.get(), 24));
    EXPECT_EQ(1250, Get<long>(p.get(), 28));
    EXPECT_EQ(0, Get<long>(p.get(), 32));
    EXPECT_EQ("年报摘要", Text(p.get(), 164, 64));
    // The item address is the second part of the setting. Its %s takes the file name after the
    // last backslash, so "2024\a1.htm" loses its folder.
    EXPECT_EQ("http://h/item/a1.htm", Text(p.get(), 228, 192));
    EXPECT_TRUE(Get<StockKey>(p.get(), 8) == m_key);

    // Real-time commentary without a configuration file: routed by the
    // record's connection (264, futures) and addressed by its whole file.
    p = Build(0x0507, "实时解盘", "");
    ASSERT_TRUE(p != nullptr);
    EXPECT_EQ(2 << 2, p[3]);
    EXPECT_EQ("2024\\a1.htm", Text(p.get(), 228, 192));
    // The missing path key and file are blanks in the source text, while the provider is given by
    // name.
    EXPECT_EQ("%sF10资讯路径;实时解盘; ; ", Text(p.get(), 36, 128));

    // A full title goes in whole, without a terminator.
    memset(m_record.szTitle, 'T', sizeof(m_record.szTitle));
    p = Build(0x0503, "", "infopath.ini");
    ASSERT_TRUE(p != nullptr);
    EXPECT_EQ(std::string(64, 'T'), Text(p.get(), 164, 64));
    // The address directly follows the title, so a terminator written after 64 title characters
    // would have cleared this byte.
    EXPECT_EQ('h', p[228]);

    // A user-defined item carries its path and title only.
    p = Build(0x0504, "", "", "UsrDefInfo\\mine.txt");
    // The path comes in through the path key argument and is used as the address unchanged.
    ASSERT_TRUE(p != nullptr);
    EXPECT_EQ("UsrDefInfo\\mine.txt", Text(p.get(), 228, 192));
    EXPECT_EQ("", Text(p.get(), 36, 128));
    // The stock key stays zero although Build passes one.
    EXPECT_EQ(0, Get<WORD>(p.get(), 8));
}

TEST_F(InfoRequests, UnsuitableRequestsGiveNoPacket)
{
    const std::string strLongProvider(130, 'p');   // lives as long as the cases that point into it
    // The last two rows are about sizes: the 200 characters of 长 do not fit the 192-byte address,
    // and a provider of 130 characters does not fit the 128-byte source text.
    struct { WORD wType; const char* pszProvider; const char* pszFile; const char* pszPathKey; } cases[] = {
        {0x0601, "", "infopath.ini", ""},          // not an information type
        {0x0505, "", "infopath.ini", ""},          // a pushed file has a builder of its own
        {0x0506, "", "infopath.ini", ""},
        {0x0501, "", "", ""},                      // an index needs its configuration file
        {0x0501, "P9", "infopath.ini", ""},        // no such provider
        {0x0501, "", "..\\..\\x.ini", ""},         // a file outside Setting\ .
        {0x0501, "", "infopath.ini", "长"},        // an address longer than its field
        {0x0503, strLongProvider.c_str(), "", ""},  // a source text longer than its field
    };
    for (const auto& c : cases)
    {
        Packet p = Build(c.wType, c.pszProvider, c.pszFile, "%sF10资讯路径", c.pszPathKey);
        EXPECT_TRUE(p == nullptr) << std::hex << c.wType << " " << c.pszFile;
        // A refusal has to set the length to 0 itself, since Build leaves -1 there before the
        // call.
        EXPECT_EQ(0, m_nLength);
    }
}

TEST_F(InfoRequests, SiteVersionRequest)
{
    // The version number 37 is read from this file, and the path of the same file is sent in the
    // packet.
    CString strPath = m_files.Write("Communication.ini", "[站点公共信息]\r\n当前版本号=37\r\n");
    int nLength = -1;
    Packet p(BuildSiteVersionRequest(strPath, 5, nLength, 4, 4, TRUE));
    ASSERT_TRUE(p != nullptr);
    // The path field takes 256 bytes from 36 and ends at 292; 16 more bytes follow it.
    EXPECT_EQ(308, nLength);
    EXPECT_EQ(0x0405, Get<WORD>(p.get(), 0));
    EXPECT_EQ(5, p[2]);
    EXPECT_EQ(0, p[3]);
    EXPECT_EQ(0, Get<long>(p.get(), 4));
    EXPECT_EQ(35, Get<short>(p.get(), 16));
    EXPECT_EQ(4, Get<WORD>(p.get(), 20));
    EXPECT_EQ(37, Get<long>(p.get(), 24));
    EXPECT_EQ(std::string((LPCSTR)strPath), Text(p.get(), 36, 256));
    // The version is sent for 4, 4 and TRUE. With FALSE, or with 2 in place of the first 4, the
    // packet is still built but has 0 at 24.
    p.reset(BuildSiteVersionRequest(strPath, 5, nLength, 4, 4, FALSE));
    EXPECT_EQ(0, Get<long>(p.get(), 24));
    p.reset(BuildSiteVersionRequest(strPath, 5, nLength, 2, 4, TRUE));
    EXPECT_EQ(0, Get<long>(p.get(), 24));
    // A path without a file behind it still gives a packet, with version 0; only the empty path
    // below gives none.
    p.reset(BuildSiteVersionRequest(strPath + ".missing", 5, nLength, 4, 4, TRUE));
    EXPECT_EQ(0, Get<long>(p.get(), 24));
    p.reset(BuildSiteVersionRequest("", 5, nLength, 4, 4, TRUE));
    EXPECT_TRUE(p == nullptr);
    EXPECT_EQ(0, nLength);
}

// A scratch folder of pushed files.
class PushedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name must end in a backslash, because file names are appended to it directly.
        m_strDir = testsupport::MakeTempFolder("pushed").c_str();
        testsupport::WriteWholeFile((LPCSTR)(m_strDir + "a.cfg"), "x");
        // The sum wraps at a byte: i = 5 gives 0xFF and i = 6 gives 0x02. The stamp therefore has
        // high bytes as well as bytes whose hex form needs a leading zero.
        for (int i = 0; i < FILE_STAMP_SIZE; i++)
            m_stamp[i] = (BYTE)(0xF0 + i * 3);   // bytes above 0x7F too
    }
    void TearDown() override { testsupport::RemoveFolderTree((LPCSTR)m_strDir); }
    // The stamps lie in an ini file beside the files they belong to, with one section for each
    // file.
    CString StampFile() const { return m_strDir + FILE_STAMP_FILE; }

    CString m_strDir;
    BYTE m_stamp[FILE_STAMP_SIZE];
};

TEST_F(PushedFiles, StampsOfFilesThatComeAndGo)
{
    BYTE read[FILE_STAMP_SIZE];
    // No stamp file yet: a zero stamp, and no file is made.
    memset(read, 0xAA, sizeof(read));
    EXPECT_EQ(0, ReadFileStamp(read, m_strDir, "a.cfg", FILE_STAMP_FILE));
    // The 0xAA fill is gone, so a read that finds nothing clears the caller's buffer instead of
    // leaving old bytes in it.
    EXPECT_EQ(std::vector<BYTE>(16, 0), std::vector<BYTE>(read, read + 16));
    EXPECT_FALSE(InfoSettingFiles::Exists(StampFile()));

    ASSERT_TRUE(WriteFileStamp(m_stamp, m_strDir, "a.cfg", FILE_STAMP_FILE));
    // The section is named by the full path of the file and the stamp is text under key "1", two
    // characters for each of the 16 bytes.
    EXPECT_EQ(32, GetIniString(m_strDir + "a.cfg", "1", "", StampFile()).GetLength());
    // The result counts the characters of the stored text, 32, not the 16 bytes put into the
    // buffer.
    EXPECT_EQ(32, ReadFileStamp(read, m_strDir, "a.cfg", FILE_STAMP_FILE));
    EXPECT_EQ(0, memcmp(read, m_stamp, sizeof(read)));
    EXPECT_FALSE(WriteFileStamp(NULL, m_strDir, "a.cfg", FILE_STAMP_FILE));
    EXPECT_EQ(0, ReadFileStamp(NULL, m_strDir, "a.cfg", FILE_STAMP_FILE));

    // The file goes: its section goes with the next read.
    DeleteFileA(m_strDir + "a.cfg");
    EXPECT_EQ(0, ReadFileStamp(read, m_strDir, "a.cfg", FILE_STAMP_FILE));
    CStringArray arrSections;
    // With NULL for the section, the names of the sections are listed; none is left.
    ReadIniSectionKeys(NULL, arrSections, StampFile());
    EXPECT_EQ(0, arrSections.GetSize());
    // It comes back: no stamp until one is written afresh.
    testsupport::WriteWholeFile((LPCSTR)(m_strDir + "a.cfg"), "y");
    // The earlier read, made while the file was missing, removed the old stamp, so it cannot be
    // taken for the stamp of the new content.
    EXPECT_EQ(0, ReadFileStamp(read, m_strDir, "a.cfg", FILE_STAMP_FILE));
}

TEST_F(PushedFiles, DownloadFileRequest)
{
    // The request takes its stamp from the stamp file in the folder of the requested file, so it
    // must be written first.
    ASSERT_TRUE(WriteFileStamp(m_stamp, m_strDir, "a.cfg", FILE_STAMP_FILE));
    int nLength = -1;
    Packet p(BuildDownloadFileRequest(m_strDir + "a.cfg", 3, nLength, FALSE, 0));
    ASSERT_TRUE(p != nullptr);
    // The file name takes 192 bytes from 228 and ends at 420; 16 more bytes follow it.
    EXPECT_EQ(436, nLength);
    EXPECT_EQ(0x0505, Get<WORD>(p.get(), 0));
    EXPECT_EQ(3, p[2]);
    EXPECT_EQ(51, Get<short>(p.get(), 16));
    // Only 12 of the 16 stamp bytes are sent. The place of the last four, 32 to 35, carries the
    // number 1 instead.
    EXPECT_EQ(0, memcmp(p.get() + 20, m_stamp, 12));
    EXPECT_EQ(1, Get<long>(p.get(), 32));          // the stamp's last four bytes
    EXPECT_EQ("a.cfg", Text(p.get(), 228, 192));

    // The caller's value replaces the first four bytes; skipping leaves the stamp out.
    p.reset(BuildDownloadFileRequest(m_strDir + "a.cfg", 3, nLength, FALSE, 77));
    EXPECT_EQ(77, Get<long>(p.get(), 20));
    // The other stamp bytes keep their places: bytes 4 to 11 of the stamp still stand at 24 to 31.
    EXPECT_EQ(0, memcmp(p.get() + 24, m_stamp + 4, 8));
    p.reset(BuildDownloadFileRequest(m_strDir + "a.cfg", 3, nLength, TRUE, 0));
    // Skipping the stamp clears the number at 32 too, unlike the request for a missing file below.
    for (int i = 20; i < 36; i++)
        EXPECT_EQ(0, p[i]) << i;

    // A file that no longer exists: a zero stamp but 1 at 32, its section gone.
    DeleteFileA(m_strDir + "a.cfg");
    p.reset(BuildDownloadFileRequest(m_strDir + "a.cfg", 3, nLength, FALSE, 0));
    ASSERT_TRUE(p != nullptr);
    for (int i = 20; i < 32; i++)
        EXPECT_EQ(0, p[i]) << i;
    EXPECT_EQ(1, Get<long>(p.get(), 32));
    EXPECT_EQ(CString(), GetIniString(m_strDir + "a.cfg", "1", "", StampFile()));

    // An empty path and one that ends in a backslash both lack a file name.
    EXPECT_TRUE(BuildDownloadFileRequest("", 3, nLength, FALSE, 0) == NULL);
    EXPECT_TRUE(BuildDownloadFileRequest("c:\\dir\\", 3, nLength, FALSE, 0) == NULL);
    // The name without its folder has 193 characters, one more than its 192-byte field.
    EXPECT_TRUE(BuildDownloadFileRequest(("c:\\" + std::string(193, 'n')).c_str(), 3, nLength, TRUE, 0) == NULL);
    EXPECT_EQ(0, nLength);
}

// Index answers.
struct Answer
{
    // event.pPacket points into this vector. Whoever resizes it must set the pointer and lTotal
    // again, and a copied Answer would still point at the bytes of the first one.
    std::vector<BYTE> bytes;
    CommEventRecord event;

    // Lays out an answer packet: type at 0, source text at 32 (in a request it is at 36), data
    // length at 416 and the data from 420.
    Answer(WORD wType, const char* pszSource, const std::vector<InfoIndexRecord>& records, const char* pszMagic = "")
    {
        // A magic text, when given, is padded with zeros to 16 bytes and stands before the
        // records.
        std::string strData(pszMagic);
        if (!strData.empty())
            strData.resize(16, '\0');
        for (const InfoIndexRecord& r : records)
            strData.append((const char*)&r, sizeof(r));
        bytes.assign(420 + strData.size(), 0);
        memcpy(&bytes[0], &wType, 2);
        strncpy((char*)&bytes[32], pszSource, 128);
        // Counts the data without the 420-byte head. With a magic text and five records of 256
        // bytes this is 16 + 1280 = 1296, in a packet of 1716 bytes.
        long lLength = (long)strData.size();
        memcpy(&bytes[416], &lLength, 4);
        memcpy(&bytes[420], strData.data(), strData.size());
        event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)bytes.size();
        // Taken once the vector has its final size, since an earlier pointer would be lost when
        // the storage moves.
        event.pPacket = bytes.data();
    }
};

// A title of 64 characters or more fills the field and leaves no terminator; a shorter one is
// ended by the zeroed record.
InfoIndexRecord Record(long lDate, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = lDate;
    memcpy(r.szTitle, pszTitle, strnlen(pszTitle, sizeof(r.szTitle)));
    return r;
}

// Lists that free what they hold.
struct Lists
{
    CPtrArray records, groups;
    ~Lists()
    {
        // The groups hold copies of the records, not the pointers of the flat list, so both lists
        // can be freed without freeing a record twice.
        FreeInfoRecordList(records);
        FreeInfoDateGroupList(groups);
    }
    const InfoDateGroup& Group(int i) const { return *(const InfoDateGroup*)groups[i]; }
    const InfoIndexRecord& InGroup(int i, int j) const { return *(const InfoIndexRecord*)Group(i).arrRecords[j]; }
};

TEST(InfoIndexAnswer, NeighbouringRecordsOfADateShareAGroup)
{
    // The lengths lie on both sides of the limit for titles in groups, which is 62 characters.
    const std::string str62(62, 'a'), str63(63, 'b');
    Answer answer(0x0501, "%sF10资讯路径;P1; ;infopath.ini",
                  {Record(20240115, str62.c_str()), Record(0, "undated"), Record(20240115, str63.c_str()),
                   Record(20240114, "x"), Record(20240115, "y")},
                  "kqinfo");
    Lists lists;
    // An entry from an earlier answer: an accepted answer must replace it, giving 5 records and
    // not 6.
    lists.records.Add(new InfoIndexRecord(Record(1, "old")));
    ASSERT_TRUE(ParseInfoIndexAnswer(INFO_KIND_F10, &answer.event, &lists.records, &lists.groups, FALSE));
    ASSERT_EQ(5, lists.records.GetSize());         // the old one freed, every record copied
    EXPECT_STREQ("undated", ((const InfoIndexRecord*)lists.records[1])->szTitle);
    EXPECT_EQ(str63, ((const InfoIndexRecord*)lists.records[2])->szTitle);
    // The dates come as 15, none, 15, 14, 15. The undated record joins no group and does not part
    // its neighbours, so the groups are {15, 15}, {14} and {15}. The last 15 does not go back to
    // the first group, as only the group before it is continued.
    ASSERT_EQ(3, lists.groups.GetSize());
    EXPECT_EQ(20240115, lists.Group(0).nDate);
    ASSERT_EQ(2, lists.Group(0).arrRecords.GetSize());
    EXPECT_EQ(str62, lists.InGroup(0, 0).szTitle);  // 62 characters stay whole
    // The title of 63 characters loses its last one in the group, while the flat list above keeps
    // it whole.
    EXPECT_EQ(std::string(62, 'b'), lists.InGroup(0, 1).szTitle);
    EXPECT_EQ(20240114, lists.Group(1).nDate);
    EXPECT_EQ(20240115, lists.Group(2).nDate);
    EXPECT_STREQ("y", lists.InGroup(2, 0).szTitle);
    EXPECT_NE((const void*)lists.records[0], (const void*)&lists.InGroup(0, 0));
}

TEST(InfoIndexAnswer, TextsOfAnswersStayInsideTheirFields)
{
    InfoIndexRecord r = Record(20240115, "");
    // Both fields are filled to their last byte, so the record arrives without terminators.
    memset(r.szTitle, 'T', sizeof(r.szTitle));
    memset(r.szFile, 'F', sizeof(r.szFile));
    Answer answer(0x0502, "%s分时资讯路径", {r});
    Lists lists;
    ASSERT_TRUE(ParseInfoIndexAnswer(INFO_KIND_INTRADAY, &answer.event, &lists.records, &lists.groups, FALSE));
    const InfoIndexRecord& copy = *(const InfoIndexRecord*)lists.records[0];
    // The copies give up their last byte for a terminator: 63 characters of 64 and 79 of 80.
    EXPECT_EQ(63u, strlen(copy.szTitle));
    EXPECT_EQ(79u, strlen(copy.szFile));
    // A title cut at 62 bytes never keeps half a GBK character.
    std::string strTitle = "a" + std::string(31, '\0');
    for (int i = 0; i < 31; i++)
        strTitle.replace(1 + 2 * i, 2, "资");
    // The title has 1 + 31 * 2 = 63 bytes. The last character takes bytes 61 and 62, so a plain
    // cut after 62 bytes would keep its first half; the cut has to go back to 61.
    r = Record(20240115, strTitle.c_str());
    Answer gbk(0x0501, "%sF10资讯路径", {r});
    Lists more;
    ASSERT_TRUE(ParseInfoIndexAnswer(INFO_KIND_F10, &gbk.event, NULL, &more.groups, FALSE));
    EXPECT_EQ(61u, strlen(more.InGroup(0, 0).szTitle));
}

TEST(InfoIndexAnswer, RefusedAnswersLeaveTheListsAlone)
{
    Lists lists;
    InfoIndexRecord* pOld = new InfoIndexRecord(Record(1, "old"));
    lists.records.Add(pOld);
    // Finding the same pointer in the list shows that the old record was neither freed nor
    // replaced; a count of 1 alone would not.
    auto refused = [&lists, pOld](int nKind, Answer& answer) {
        EXPECT_FALSE(ParseInfoIndexAnswer(nKind, &answer.event, &lists.records, &lists.groups, FALSE));
        EXPECT_EQ(1, lists.records.GetSize());
        EXPECT_EQ((void*)pOld, lists.records[0]);
        EXPECT_EQ(0, lists.groups.GetSize());
    };
    const std::vector<InfoIndexRecord> one = {Record(20240115, "t")};
    {
        Answer a(0x0501, "%sF10资讯路径", one);
        refused(INFO_KIND_INTRADAY, a);            // another kind's answer
        refused(77, a);                            // an unknown kind
    }
    {
        Answer a(0x0501, "%s报表资讯路径", one);
        refused(INFO_KIND_ANY, a);                 // reports go elsewhere
        Answer taken(0x0501, "%s盘后资讯路径", one);
        // Accepted although there is no list to fill. With FALSE as the last argument, two NULL
        // lists are refused at the end of this test.
        EXPECT_TRUE(ParseInfoIndexAnswer(INFO_KIND_ANY, &taken.event, NULL, NULL, TRUE));
    }
    {
        Answer a(0x0503, "%sF10资讯路径", one);
        refused(INFO_KIND_F10, a);                 // not an index answer
    }
    {
        Answer a(0x0501, " ;P1", one);
        refused(INFO_KIND_ANY, a);                 // no key format
    }
    {
        Answer a(0x0501, "%sF10资讯路径", one);
        a.event.lValue = COMM_DATA_RECEIVING;
        refused(INFO_KIND_F10, a);
    }
    {
        Answer a(0x0501, "%sF10资讯路径", one);
        // The data is one record of 256 bytes, while the length now claims 1024.
        long lClaimed = 256 * 4;                   // more data than the packet holds
        memcpy(&a.bytes[416], &lClaimed, 4);
        refused(INFO_KIND_F10, a);
        lClaimed = -256;
        memcpy(&a.bytes[416], &lClaimed, 4);
        refused(INFO_KIND_F10, a);
    }
    {
        Answer a(0x0501, "%sF10资讯路径", one);
        // The packet really holds the 261 bytes it states, but 261 is no multiple of the 256-byte
        // record.
        a.bytes.resize(a.bytes.size() + 5);        // not a whole index
        long lLength = 261;
        memcpy(&a.bytes[416], &lLength, 4);
        // The resize may have moved the bytes, so the event needs the new address and the new
        // total.
        a.event.pPacket = a.bytes.data();
        a.event.lTotal = (long)a.bytes.size();
        refused(INFO_KIND_F10, a);
    }
    {
        Answer a(0x0501, "%sF10资讯路径", one);
        a.event.lTotal = 419;                      // shorter than its head
        refused(INFO_KIND_F10, a);
        a.event.pPacket = NULL;
        // Restores the full size, which leaves the NULL packet as the only reason for refusal.
        a.event.lTotal = (long)a.bytes.size();
        refused(INFO_KIND_F10, a);
    }
    Answer a(0x0501, "%sF10资讯路径", one);
    EXPECT_FALSE(ParseInfoIndexAnswer(INFO_KIND_F10, &a.event, NULL, NULL, FALSE));  // nothing to fill
    EXPECT_FALSE(ParseInfoIndexAnswer(INFO_KIND_F10, NULL, &lists.records, NULL, FALSE));
}

TEST(InfoIndexAnswer, ReportLinesAndDownloadTitles)
{
    CMapStringToPtr map;
    map.SetAt("stale", NULL);
    const char szText[] = "600000\r\n000001\r\n600000\r\n\r\nlast|cut";
    // The text has 34 characters and the length passed is 30, which ends right before the bar. The
    // last line therefore has no line break and is still collected.
    EXPECT_EQ(130, CollectReportLines(szText, (int)strlen(szText) - 4, map));
    // The repeated 600000 counts once and the empty line not at all.
    EXPECT_EQ(3, map.GetCount());
    void* pValue = (void*)1;
    EXPECT_TRUE(map.Lookup("last", pValue));
    // The value was preset to 1, so NULL here comes from the map entry itself.
    EXPECT_EQ(NULL, pValue);
    EXPECT_FALSE(map.Lookup("stale", pValue));

    EXPECT_EQ(CString(), GetDownloadItemTitle(NULL));
    // The name field takes 64 bytes from 144 and ends at 208, where the path begins.
    std::vector<BYTE> item(208 + MAX_PATH, 0);
    strcpy((char*)&item[144], "财务数据");
    strcpy((char*)&item[208], "DownloadDataTemp\\fin\\curfinance.fin");
    // The title joins the name and the part of the path after its last backslash.
    EXPECT_EQ(CString("财务数据-curfinance.fin"), GetDownloadItemTitle(item.data()));
    memset(&item[144], 'N', 64);                   // a full name stops at its field
    EXPECT_EQ(CString(std::string(64, 'N').c_str()) + "-curfinance.fin", GetDownloadItemTitle(item.data()));
}

} // namespace
