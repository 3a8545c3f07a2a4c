// The data download's answers and writes: the answers read within the
// bytes received, the merge of received bars into stored ones, the bar
// files replaced or merged, whole files kept to plain names in the
// download folder, and the minute stamps of the request.
#include "datastore/DataTestFolder.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadAnswer.h"
#include "datastore/DownloadStore.h"
#include "fw/afxwin.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

CWinApp theApp("KLineDownloadTest");

typedef std::vector<BYTE> Bytes;

// 40-byte records: the date, then the date's digits again as a marker of
// where the record came from (tag).
Bytes Records(std::initializer_list<long> dates, long lTag = 0)
{
    Bytes b;
    for (long lDate : dates)
    {
        // Starting from zeros gives the bytes after date and tag a known value, so whole files can
        // be compared byte by byte.
        BYTE record[KLINE_RECORD_SIZE] = {};
        memcpy(record, &lDate, 4);
        memcpy(record + 4, &lTag, 4);
        b.insert(b.end(), record, record + sizeof(record));
    }
    return b;
}

// (date, tag) of each record.
std::vector<std::pair<long, long>> Read(const Bytes& b)
{
    std::vector<std::pair<long, long>> out;
    // A tail shorter than one record is left out, so the loop does not read past the end.
    for (size_t i = 0; i + KLINE_RECORD_SIZE <= b.size(); i += KLINE_RECORD_SIZE)
    {
        long lDate, lTag;
        memcpy(&lDate, &b[i], 4);
        memcpy(&lTag, &b[i + 4], 4);
        out.push_back({lDate, lTag});
    }
    return out;
}

template <class T>
void Put(Bytes& b, size_t nOffset, T value)
{
    // Grows the packet when the field reaches past its end, with zeros in the new bytes. The copy
    // by memcpy allows offsets that are not aligned, such as 18 or 22.
    if (b.size() < nOffset + sizeof(T))
        b.resize(nOffset + sizeof(T));
    memcpy(&b[nOffset], &value, sizeof(T));
}

StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wType;
    // At most 6 bytes are taken, without a terminator; a shorter code is followed by the zeros of
    // the initializer.
    memcpy(key.szCode, pszCode, strnlen(pszCode, 6));
    return key;
}

// An answer 0x0403 of the sub-kind with its head.
Bytes Head(short nSubKind, const StockKey& key = StockKey())
{
    // The head is 20 bytes long: packet type at 0, the 8-byte key at 8 and the sub-kind at 16.
    Bytes b(20, 0);
    Put<WORD>(b, 0, PACKET_DATA_DOWNLOAD);
    memcpy(&b[8], &key, sizeof(key));
    Put<short>(b, 16, nSubKind);
    return b;
}

// dwClaimed is the length written into the packet and is independent of the real size of the
// records, so a test can claim too much or too little.
Bytes BarsAnswer(short nSubKind, const StockKey& key, long lPeriod, const Bytes& records, DWORD dwClaimed)
{
    Bytes b = Head(nSubKind, key);
    // The period fills bytes 18 to 21 and the length 22 to 25, so the two calls grow the 20-byte
    // head to 26 bytes and the records start there.
    Put<long>(b, 18, lPeriod);
    Put<DWORD>(b, 22, dwClaimed);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

} // namespace

TEST(MergeDayRecords, ReceivedBlocksTakeTheirPlaceByDate)
{
    struct Case
    {
        const char* pszName;
        std::initializer_list<long> stored;
        std::initializer_list<long> received;
        bool bMerged;
        std::vector<std::pair<long, long>> expected;   // tag 1 stored, 2 received
    };
    // Stored records from the first to the last received date give way to the received block. With
    // 5, 6, 7 received, the stored 5 and 7 go and 8 stays. The result can be shorter than the
    // stored list, as when 2 and 7 replace 3 to 6.
    const Case cases[] = {
        {"inside: replaces the range", {1, 2, 5, 7, 8, 9}, {5, 6, 7}, true,
         {{1, 1}, {2, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 1}}},
        {"into a gap", {1, 2, 10, 11}, {5, 6, 7}, true, {{1, 1}, {2, 1}, {5, 2}, {6, 2}, {7, 2}, {10, 1}, {11, 1}}},
        {"before all stored", {10, 11}, {5, 6}, true, {{5, 2}, {6, 2}, {10, 1}, {11, 1}}},
        {"after all stored", {1, 2}, {5, 6}, true, {{1, 1}, {2, 1}, {5, 2}, {6, 2}}},
        {"covers all stored: fewer records", {3, 4, 5, 6}, {2, 7}, true, {{2, 2}, {7, 2}}},
        {"first received after last received", {1, 2}, {7, 5}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const Bytes stored = Records(c.stored, 1);
        const Bytes received = Records(c.received, 2);
        std::vector<BYTE> merged;
        // A refused merge must return FALSE and leave merged empty; the comparison below checks
        // the latter.
        EXPECT_EQ(MergeDayRecords(stored.data(), (int)c.stored.size(), received.data(), (int)c.received.size(), merged),
                  c.bMerged ? TRUE : FALSE);
        EXPECT_EQ(Read(merged), c.expected);
    }
    std::vector<BYTE> merged;
    const Bytes one = Records({1});
    // With nothing stored or nothing received there is no merge, so a caller has to deal with a
    // missing file itself.
    EXPECT_FALSE(MergeDayRecords(NULL, 0, one.data(), 1, merged));
    EXPECT_FALSE(MergeDayRecords(one.data(), 1, one.data(), 0, merged));
}

TEST(DownloadAnswer, CountsAndLengthsAreCheckedAgainstTheBytes)
{
    const StockKey key = Key(0x1101, "990001");
    // Market list: two entries, the second's name fills its 64 bytes.
    Bytes markets = Head(DOWNLOAD_SUB_MARKETS);
    // The count stands at offset 22 and the entries start at 26. Each takes 66 bytes: a 2-byte
    // market type and 64 bytes of name.
    Put<DWORD>(markets, 22, 2);
    Bytes entry(66, 0);
    Put<WORD>(entry, 0, 0x1100);
    memcpy(&entry[2], "模拟上海", 8);
    markets.insert(markets.end(), entry.begin(), entry.end());
    // The entry is used again. All 64 name bytes are overwritten, so no zero is left to end the
    // name and the parser must stop by length.
    Put<WORD>(entry, 0, 0x1200);
    memset(&entry[2], 'A', 64);
    markets.insert(markets.end(), entry.begin(), entry.end());
    DownloadAnswer answer = ParseDownloadAnswer(markets.data(), (int)markets.size());
    ASSERT_EQ(answer.kind, DOWNLOAD_ANSWER_MARKETS);
    ASSERT_EQ(answer.markets.size(), 2u);
    EXPECT_EQ(answer.markets[0].wMarketType, 0x1100);
    EXPECT_EQ(std::string(answer.markets[0].strName), "模拟上海");
    EXPECT_EQ(std::string(answer.markets[1].strName), std::string(64, 'A')) << "no terminator: 64 bytes";
    // One entry short of the count: dropped whole.
    Put<DWORD>(markets, 22, 3);
    EXPECT_EQ(ParseDownloadAnswer(markets.data(), (int)markets.size()).kind, DOWNLOAD_ANSWER_MALFORMED);
    // As a signed number this count is -1, and times 66 it wraps in 32 bits, so a length check
    // done carelessly in 32 bits could let it through.
    Put<DWORD>(markets, 22, 0xFFFFFFFF);
    EXPECT_EQ(ParseDownloadAnswer(markets.data(), (int)markets.size()).kind, DOWNLOAD_ANSWER_MALFORMED);

    // Bars: a torn tail is cut to whole records; a claim past the end drops it.
    const Bytes records = Records({20080305, 20080306});
    // The claim is 77 of the 80 bytes present, which holds one whole record, hence the 40 expected
    // below.
    Bytes bars = BarsAnswer(DOWNLOAD_SUB_MERGE, key, 16, records, (DWORD)records.size() - 3);
    answer = ParseDownloadAnswer(bars.data(), (int)bars.size());
    ASSERT_EQ(answer.kind, DOWNLOAD_ANSWER_BARS);
    EXPECT_EQ(answer.nSubKind, DOWNLOAD_SUB_MERGE);
    EXPECT_EQ(answer.lPeriod, 16);
    EXPECT_EQ(memcmp(&answer.key, &key, sizeof(key)), 0);
    EXPECT_EQ(answer.nDataLength, 40);
    // 81 bytes are claimed and 80 are there: the answer is dropped whole, not cut down to the two
    // good records.
    bars = BarsAnswer(DOWNLOAD_SUB_REPLACE, key, 16, records, (DWORD)records.size() + 1);
    EXPECT_EQ(ParseDownloadAnswer(bars.data(), (int)bars.size()).kind, DOWNLOAD_ANSWER_MALFORMED);

    // A whole file: the name may fill its 256 bytes; the length is checked.
    Bytes file = Head(DOWNLOAD_SUB_FILE);
    // The length goes in first and brings the packet to 26 bytes; the resize then adds 256 name
    // bytes without a terminator, and the data follows at 282.
    Put<DWORD>(file, 22, 5);
    file.resize(26 + 256, 'n');
    file.insert(file.end(), {'h', 'e', 'l', 'l', 'o'});
    answer = ParseDownloadAnswer(file.data(), (int)file.size());
    ASSERT_EQ(answer.kind, DOWNLOAD_ANSWER_FILE);
    // 256 shows that reading the name stopped at its field and did not run on into "hello".
    EXPECT_EQ(answer.strText.GetLength(), 256);
    EXPECT_EQ(std::string((const char*)answer.pData, answer.nDataLength), "hello");
    Put<DWORD>(file, 22, 6);
    EXPECT_EQ(ParseDownloadAnswer(file.data(), (int)file.size()).kind, DOWNLOAD_ANSWER_MALFORMED);

    // Notice 0x0104: its text length is checked too.
    Bytes notice(20, 0);
    Put<WORD>(notice, 0, PACKET_SERVER_NOTICE);
    // A notice has its text length at offset 16, where a download answer has its sub-kind, and its
    // text starts at 20.
    Put<long>(notice, 16, 4);
    notice.insert(notice.end(), {'t', 'e', 'x', 't'});
    answer = ParseDownloadAnswer(notice.data(), (int)notice.size());
    ASSERT_EQ(answer.kind, DOWNLOAD_ANSWER_NOTICE);
    EXPECT_EQ(std::string(answer.strText), "text");
    Put<long>(notice, 16, 5);
    EXPECT_EQ(ParseDownloadAnswer(notice.data(), (int)notice.size()).kind, DOWNLOAD_ANSWER_MALFORMED);

    // The end, a deletion, other sub-kinds, short packets.
    EXPECT_EQ(ParseDownloadAnswer(Head(DOWNLOAD_SUB_END).data(), 20).kind, DOWNLOAD_ANSWER_END);
    EXPECT_EQ(ParseDownloadAnswer(Head(DOWNLOAD_SUB_DELETED).data(), 20).kind, DOWNLOAD_ANSWER_DELETED);
    // A complete head with an unlisted sub-kind is reported as OTHER, not as malformed.
    EXPECT_EQ(ParseDownloadAnswer(Head(2).data(), 20).kind, DOWNLOAD_ANSWER_OTHER);
    // 20 bytes are enough for the end or a deletion, but a bars answer also needs its period and
    // length, which reach to byte 26.
    EXPECT_EQ(ParseDownloadAnswer(Head(DOWNLOAD_SUB_MERGE).data(), 20).kind, DOWNLOAD_ANSWER_MALFORMED);
    // One byte less than a head is malformed whatever its sub-kind.
    EXPECT_EQ(ParseDownloadAnswer(Head(DOWNLOAD_SUB_END).data(), 19).kind, DOWNLOAD_ANSWER_MALFORMED);
}

TEST(DownloadAnswer, OnlyPlainFileNamesPass)
{
    // Besides paths and drives, the refused names include device names, which Windows reserves
    // even with an extension (com1.txt), and names ending in a dot or a blank, which Windows
    // strips so that another file would be meant.
    const struct
    {
        const char* pszName;
        bool bPlain;
    } names[] = {
        {"x.dat", true}, {"数据.txt", true}, {"..\\x.dat", false}, {"C:\\x", false}, {"C:x", false},
        {"a/b", false}, {"..", false}, {"", false}, {"NUL", false}, {"com1.txt", false}, {"x.", false},
        {"x ", false}, {"a*b", false}, {"\\\\server\\x", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsPlainDownloadFileName(n.pszName) != FALSE, n.bPlain) << n.pszName;
}

class DownloadStoreTest : public testing::Test
{
protected:
    // The fixture is built anew for each test, so every test starts with its own folder.
    DataTestFolder m_folder;
    StockKey m_key = Key(0x1101, "990001");

    // Asks the path function directly for period 16, which gives the tests an expected path that
    // does not come from the store call they check.
    std::string DayPath()
    {
        CString strPath;
        GetLocalDataFilePath(strPath, &m_key, 16, DATA_PATH_SUBFOLDERS, "", NULL);
        return std::string(strPath);
    }
    void WriteFile(const std::string& strPath, const Bytes& data)
    {
        testsupport::WriteWholeFile(strPath, std::string(data.begin(), data.end()));
    }
};

TEST_F(DownloadStoreTest, BarsAreReplacedOrMergedIntoTheDayFile)
{
    const std::string strPath = DayPath();
    EXPECT_NE(strPath.find("\\day\\"), std::string::npos) << strPath;
    EXPECT_EQ(strPath.substr(strPath.size() - 10), "990001.day");
    CString strWritten;

    // No file yet: a merge creates it with the received records.
    const Bytes first = Records({1, 2, 5, 7, 8, 9}, 1);
    // FALSE asks for a merge and TRUE for a replacement.
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, FALSE, first.data(), (int)first.size(), strWritten), DOWNLOAD_STORED);
    EXPECT_EQ(std::string(strWritten), strPath);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), first);

    // Received 5..7 merge into 1, 2, 5, 7, 8, 9.
    const Bytes received = Records({5, 6, 7}, 2);
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, FALSE, received.data(), (int)received.size(), strWritten),
              DOWNLOAD_STORED);
    EXPECT_EQ(Read(DataTestFolder::ReadBytes(strPath)),
              (std::vector<std::pair<long, long>>{{1, 1}, {2, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 1}}));

    // A merge that leaves fewer records: exactly 40 x count bytes.
    const Bytes wide = Records({0, 10}, 3);
    // The dates 0 to 10 cover all seven stored records, so the file shrinks from 280 to 80 bytes.
    // Old bytes left at the end would make the comparison fail.
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, FALSE, wide.data(), (int)wide.size(), strWritten), DOWNLOAD_STORED);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), wide);

    // A refused merge (first date after last) leaves the file as it was.
    const Bytes backwards = Records({9, 3}, 4);
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, FALSE, backwards.data(), (int)backwards.size(), strWritten),
              DOWNLOAD_MERGE_REFUSED);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), wide);

    // Replace writes over whatever was there.
    const Bytes fresh = Records({20080305}, 5);
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, TRUE, fresh.data(), (int)fresh.size(), strWritten), DOWNLOAD_STORED);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), fresh);

    // A stored file of 41 bytes is not whole records: replaced by a merge.
    Bytes torn = Records({1}, 1);
    torn.push_back(0x55);
    WriteFile(strPath, torn);
    // Nothing of the torn file is kept, not even its one whole record with date 1.
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, FALSE, received.data(), (int)received.size(), strWritten),
              DOWNLOAD_STORED);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), received);

    // Received bytes of no whole record are not stored; the tail of a torn
    // answer is left out.
    Bytes tornAnswer = Records({20, 21}, 6);
    // 39 bytes are one short of a record. In the next call 79 bytes hold one whole record, so just
    // the one dated 20 is written.
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, TRUE, tornAnswer.data(), 39, strWritten), DOWNLOAD_NOT_STORED);
    EXPECT_EQ(StoreDownloadedBars(m_key, 16, TRUE, tornAnswer.data(), 79, strWritten), DOWNLOAD_STORED);
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath), Records({20}, 6));
}

TEST_F(DownloadStoreTest, PeriodsChooseTheirFilesAndOthersAreNotStored)
{
    const Bytes bars = Records({1803051430}, 1);
    CString strPath;
    // The period picks folder and extension. 772 can be replaced but not merged, and 32 is not
    // stored at all; an empty tail marks the cases without a file to check.
    const struct
    {
        long lPeriod;
        BOOL bReplace;
        DownloadStoreResult result;
        const char* pszTail;
    } cases[] = {
        {48, FALSE, DOWNLOAD_STORED, "\\min\\990001.nmn"},
        {192, TRUE, DOWNLOAD_STORED, "\\min1\\990001.nmn"},
        {772, TRUE, DOWNLOAD_STORED, "\\tend\\990001.ten"},
        {772, FALSE, DOWNLOAD_NOT_STORED, ""},
        {32, TRUE, DOWNLOAD_NOT_STORED, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lPeriod);
        EXPECT_EQ(StoreDownloadedBars(m_key, c.lPeriod, c.bReplace, bars.data(), (int)bars.size(), strPath), c.result);
        const std::string strTail = c.pszTail;
        if (!strTail.empty())
        {
            const std::string strWritten(strPath);
            // Without this check a path shorter than the tail would make the unsigned subtraction
            // below wrap round.
            ASSERT_GE(strWritten.size(), strTail.size());
            EXPECT_EQ(strWritten.substr(strWritten.size() - strTail.size()), strTail);
            // The folder is new and no period shares its file with another, so a merge and a
            // replacement both leave exactly the received bytes.
            EXPECT_EQ(DataTestFolder::ReadBytes(strWritten), bars);
        }
    }
}

TEST_F(DownloadStoreTest, WholeFilesStayInTheDownloadFolder)
{
    const std::string strFolder = m_folder / "修改数据\\时时数据路径\\";
    ::CreateDirectoryA((m_folder / "修改数据").c_str(), NULL);
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    const BYTE data[] = {'d', 'a', 't', 'a'};
    CString strPath;
    EXPECT_EQ(StoreDownloadedFile(strFolder.c_str(), "x.dat", data, 4, strPath), DOWNLOAD_STORED);
    EXPECT_EQ(std::string(strPath), strFolder + "x.dat");
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "x.dat"), "data");
    // From the download folder, "..\\x.dat" would land in its parent and "..\\..\\y.dat" in the
    // test folder. The checks after the loop look in just these places.
    for (const char* pszName : {"..\\x.dat", "C:\\x", "..\\..\\y.dat", "", "CON"})
    {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(StoreDownloadedFile(strFolder.c_str(), pszName, data, 4, strPath), DOWNLOAD_NAME_REFUSED);
    }
    EXPECT_FALSE(testsupport::PathExists(m_folder / "修改数据\\x.dat"));
    EXPECT_FALSE(testsupport::PathExists(m_folder / "y.dat"));
    EXPECT_FALSE(testsupport::PathExists("C:\\x"));
    // Nothing to write: nothing written.
    EXPECT_EQ(StoreDownloadedFile(strFolder.c_str(), "empty.dat", data, 0, strPath), DOWNLOAD_NOT_STORED);
    EXPECT_FALSE(testsupport::PathExists(strFolder + "empty.dat"));
}

TEST(DateToMinuteStamp, YearFieldMonthDayHourMinute)
{
    // The stamp is the year less 1990, then two digits each for month, day, hour and minute. 2008
    // gives 18, hence 1803051430. 2012 would give 2201010000, above the largest long 2147483647. A
    // date that cannot be expressed gives 0.
    const struct
    {
        WORD wYear, wMonth, wDay, wHour, wMinute;
        long lStamp;
    } cases[] = {
        {2008, 3, 5, 14, 30, 1803051430},
        {2008, 3, 5, 0, 0, 1803050000},
        {1999, 12, 31, 23, 59, 912312359},
        {2011, 12, 31, 23, 59, 2112312359},
        {2012, 1, 1, 0, 0, 0},     // no longer fits 32 bits
        {2100, 1, 1, 0, 0, 0},     // would repeat 2000's year field
        {1989, 12, 31, 23, 59, 0},
        {2008, 13, 1, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Zeroed so that the fields the test does not set, such as the seconds, have a known
        // value.
        SYSTEMTIME time = {};
        time.wYear = c.wYear;
        time.wMonth = c.wMonth;
        time.wDay = c.wDay;
        time.wHour = c.wHour;
        time.wMinute = c.wMinute;
        EXPECT_EQ(DateToMinuteStamp(time), c.lStamp) << c.wYear << "-" << c.wMonth << "-" << c.wDay;
    }
}

TEST_F(DownloadStoreTest, AHostileCodeStaysAPlainFileNameUnderTheDataRoot)
{
    const Bytes bars = Records({20080305}, 1);
    const std::string strRoot = std::string(AfterHoursDataRoot);
    // Each code has at most 6 characters, so Key passes it on complete.
    for (const char* pszCode : {"..\\..\\", "../x", "C:\\ab", "......", "a:b*c?"})
    {
        SCOPED_TRACE(pszCode);
        const StockKey key = Key(0x1101, pszCode);
        CString strPath;
        // Such a code is not refused: the bars are stored, under a name made from it that holds
        // none of the path characters. This differs from StoreDownloadedFile, which turns a bad
        // name away.
        EXPECT_EQ(StoreDownloadedBars(key, 16, TRUE, bars.data(), (int)bars.size(), strPath), DOWNLOAD_STORED);
        const std::string strWritten(strPath);
        // The rest of the path is taken by length, so this must hold first; ASSERT stops the test
        // otherwise.
        ASSERT_EQ(strWritten.compare(0, strRoot.size(), strRoot), 0) << strWritten;
        const std::string strRest = strWritten.substr(strRoot.size());
        // No part that climbs (a name like ".._x.day" is a plain name).
        std::stringstream parts(strRest);
        // Splits at the backslashes so that whole parts are compared; a search for ".." would also
        // reject harmless names that merely contain two dots.
        for (std::string strPart; std::getline(parts, strPart, '\\');)
            EXPECT_TRUE(strPart != "." && strPart != "..") << strRest;
        EXPECT_EQ(strRest.find(':'), std::string::npos) << strRest;
        // market folder \ day \ file: nothing deeper
        EXPECT_EQ(std::count(strRest.begin(), strRest.end(), '\\'), 2) << strRest;
        // Reading through the returned path proves that the bars really lie in the file whose name
        // was checked.
        EXPECT_EQ(DataTestFolder::ReadBytes(strWritten), bars);
    }
}
