// What the program stores and sends has the same bytes in the 32-bit and the
// 64-bit build: a bar file, a block file, a keyed record file, an object
// archive, a market list request and a compressed answer are made with the
// program's own code and
// compared byte for byte with the files of fixtures/ (the test's source
// folder comes in TORQU_TEST_DATA as a Unix path). Every input is fixed.
//
// TORQU_WRITE_FIXTURES=1 writes the fixtures instead of comparing with them;
// they were made so from the i686 build, and the x86_64 build must match.
#include "base/BlockFile.h"
#include "base/StockEntry.h"
#include "datastore/BarFile.h"
#include "datastore/DiskBuffer.h"
#include "datastore/HisDataBaseFile.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/AnswerPacket.h"
#include "market/LongNameStockEntry.h"
#include "market/MarketBlock.h"
#include "market/MarketListRequest.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the exact value "1" switches to writing; an unset variable gives length 0 and so means
// comparing.
bool WritingFixtures()
{
    char sz[8] = {};
    return GetEnvironmentVariableA("TORQU_WRITE_FIXTURES", sz, sizeof(sz)) > 0 && strcmp(sz, "1") == 0;
}

// fixtures\<name> of the test's source folder, as a Windows path; "" when
// TORQU_TEST_DATA is not set.
std::string FixturePath(const char* pszName)
{
    char szData[1024] = {};
    DWORD n = GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData));
    // The call returns 0 for an unset variable and the needed size when the buffer is too small,
    // so both cases end here.
    if (n == 0 || n >= sizeof(szData))
        return "";
    // For example, "/src/formats" becomes "Z:\src\formats\" and then
    // "Z:\src\formats\fixtures\day_bars.day" for that name.
    std::string strPath = szData;
    if (!strPath.empty() && strPath[0] == '/')
        strPath = "Z:" + strPath;   // Wine's drive of the Unix root
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    // back() needs a non-empty string, which holds because n was checked to be above 0.
    if (strPath.back() != '\\')
        strPath += '\\';
    return strPath + "fixtures\\" + pszName;
}

// Shows up to 24 bytes, starting 8 before nAt, with the byte at nAt in brackets. For nAt 3 the
// window starts at 0; when nAt is the string's end, no byte is bracketed.
std::string HexAround(const std::string& strBytes, size_t nAt)
{
    const size_t nFirst = nAt >= 8 ? nAt - 8 : 0;
    std::string strText;
    char sz[4];
    for (size_t i = nFirst; i < strBytes.size() && i < nFirst + 24; i++)
    {
        // Each piece is three characters and the terminator, which fills sz exactly. The BYTE cast
        // matters: a negative char would be widened to an int and print as eight digits.
        sprintf(sz, i == nAt ? "[%02X" : " %02X", (BYTE)strBytes[i]);
        strText += sz;
        if (i == nAt)
            strText += ']';
    }
    return strText;
}

// Returns an AssertionResult, so that a failing EXPECT_TRUE prints the sizes, the offset and both
// hex windows instead of just "false".
testing::AssertionResult SameBytes(const char* pszName, const std::string& strMade, const std::string& strStored)
{
    if (strMade == strStored)
        return testing::AssertionSuccess();
    size_t nAt = 0;
    // When one string is the beginning of the other, the loop stops at the shorter length, and
    // that is the offset reported.
    while (nAt < strMade.size() && nAt < strStored.size() && strMade[nAt] == strStored[nAt])
        nAt++;
    char szAt[64];
    sprintf(szAt, "0x%X", (unsigned)nAt);
    return testing::AssertionFailure() << pszName << ": made " << strMade.size() << " bytes, fixture "
                                       << strStored.size() << " bytes; first difference at offset " << szAt
                                       << "\n  made:    " << HexAround(strMade, nAt)
                                       << "\n  fixture: " << HexAround(strStored, nAt);
}

// The bytes of a fixture; an empty string (and a failure) when it cannot be
// read.
std::string ReadFixture(const char* pszName)
{
    const std::string strPath = FixturePath(pszName);
    std::string strBytes;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns a string. The empty path is tested first, so no read is tried without
    // a folder.
    EXPECT_TRUE(!strPath.empty() && testsupport::ReadFileBytes(strPath, strBytes))
        << "no fixture " << pszName << " (" << strPath
        << "); TORQU_TEST_DATA names the test's folder, TORQU_WRITE_FIXTURES=1 makes the fixtures";
    return strBytes;
}

// Compares the made bytes with the fixture, or writes the fixture.
void MatchFixture(const char* pszName, const std::string& strMade)
{
    // Keeps an empty result from being stored as a fixture, and also catches the empty string that
    // ReadMadeFile returns after a failed read.
    ASSERT_FALSE(strMade.empty()) << pszName;
    if (WritingFixtures())
    {
        const std::string strPath = FixturePath(pszName);
        ASSERT_FALSE(strPath.empty()) << "TORQU_TEST_DATA is not set";
        // The result is not checked, as the folder usually exists already; if it could not be
        // made, the write below fails and reports the path.
        CreateDirectoryA(strPath.substr(0, strPath.rfind('\\')).c_str(), NULL);
        ASSERT_TRUE(testsupport::WriteWholeFile(strPath, strMade)) << strPath;
        return;
    }
    EXPECT_TRUE(SameBytes(pszName, strMade, ReadFixture(pszName)));
}

// Call it once the writer has saved or closed its file, or the bytes may not all be on disk.
std::string ReadMadeFile(const std::string& strPath)
{
    std::string strBytes;
    EXPECT_TRUE(testsupport::ReadFileBytes(strPath, strBytes)) << strPath;
    return strBytes;
}

// Copies the value's memory as it is, so the type of the argument decides how many bytes go out.
// Callers therefore cast plain numbers, as in (short)2 or (long)2, and a structure whose layout
// differed between the builds would show as a changed fixture.
template <class T> void Append(std::string& strBytes, const T& value)
{
    strBytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

// A fresh folder for the files a test makes, removed with everything in it.
class WorkFolder
{
public:
    WorkFolder() : m_strPath(testsupport::MakeTempFolder("formats")) {}
    // The tests declare their WorkFolder first. Locals are destroyed in reverse order, so file
    // objects declared later are gone before the folder is removed.
    ~WorkFolder() { testsupport::RemoveFolderTree(m_strPath); }
    // Adds no separator, so the path from MakeTempFolder has to end with one.
    std::string operator/(const char* pszName) const { return m_strPath + pszName; }

private:
    std::string m_strPath;
};

// ------------------------------------------------------------------ bar file

std::vector<KLineRecord> DayBars()
{
    // Several values sit at the edge of their range: 4000000000 fits 32 bits only without a sign,
    // 2147483647 is the largest signed 32-bit number, and 0xFFFF fills 16 bits. A field of another
    // width or sign could not carry them unchanged.
    return {
        {20240102u, 1050, 1088, 1032, 1071, 987654, 123456789u, -3, 0, 0, 0x11111111u},
        {20240103u, 1071, 1071, 990, 995, 2147483, 4000000000u, 0, KLINE_FLAG_EXRIGHTS, 0, 0x80000001u},
        {20240104u, 995, 1003, 981, 1000, 12, 1u, 2147483647, 0, 0xFFFF, 0},
    };
}

TEST(StoredBytes, DayBarFile)
{
    WorkFolder folder;
    const std::string strPath = folder / "600000.day";
    const std::vector<KLineRecord> bars = DayBars();
    ASSERT_TRUE(CBarFile::Write(strPath.c_str(), bars.data(), (int)bars.size()));
    MatchFixture("day_bars.day", ReadMadeFile(strPath));
    // In writing mode the fixture has just been made from these same bytes, so reading it back is
    // left to the comparing runs.
    if (WritingFixtures())
        return;

    // The fixture reads back as the bars, the in-memory links cleared.
    CBarFile file;
    // Opens the stored fixture and not the file made above, so this build has to read bytes that
    // may come from the other one.
    ASSERT_TRUE(file.Open(FixturePath("day_bars.day").c_str()));
    ASSERT_EQ(file.GetCount(), (int)bars.size());
    std::vector<KLineRecord> read(bars.size());
    ASSERT_TRUE(file.Read(0, (int)read.size(), read.data()));
    for (size_t i = 0; i < bars.size(); i++)
    {
        KLineRecord expected = bars[i];
        expected.dwLink = 0;
        EXPECT_EQ(memcmp(&read[i], &expected, sizeof(expected)), 0) << "bar " << i;
    }
}

// ---------------------------------------------------------------- block file

TEST(StoredBytes, BlockFile)
{
    WorkFolder folder;
    const std::string strPath = folder / "watch.blk";
    const std::vector<StockKey> keys = {Key(0x1101, "600000"), Key(0x1201, "000001"), Key(0x1100, "1A0001"),
                                        Key(MARKET_TYPE_BLOCK, "B01")};
    CBlockFile block(strPath.c_str());
    // Nothing has been saved under this name yet, so the load must report a missing file; the keys
    // are then added to an empty block.
    EXPECT_EQ(block.Load(), BLOCKFILE_MISSING);
    for (const StockKey& key : keys)
        EXPECT_TRUE(block.Add(key));
    EXPECT_FALSE(block.Add(keys[1]));   // held already: not stored twice
    // Saved after the refused duplicate, so the fixture also shows that the refusal left no trace:
    // the file loads back with four keys, not five.
    ASSERT_TRUE(block.Save());
    MatchFixture("watch_list.blk", ReadMadeFile(strPath));
    if (WritingFixtures())
        return;

    CBlockFile stored(FixturePath("watch_list.blk").c_str());
    ASSERT_EQ(stored.Load(), BLOCKFILE_OK);
    ASSERT_EQ(stored.GetKeyCount(), (int)keys.size());
    // Compares by position, because the order in which the keys were added must survive the file.
    for (size_t i = 0; i < keys.size(); i++)
        EXPECT_TRUE(stored.GetKey((int)i) == keys[i]) << "key " << i;
}

// --------------------------------------------------------- keyed record file

class SnapshotInputs
{
public:
    SnapshotInputs()
    {
        for (const char* pszCode : {"600000", "600004", "600006"})
        {
            // Each entry is allocated on its own, so the raw pointers in m_stocks stay valid while
            // the vector grows. m_entries owns the entries; m_stocks only refers to them.
            m_entries.emplace_back(new StockEntry);
            m_entries.back()->m_key = Key(0x1101, pszCode);
            m_stocks.Add(m_entries.back().get());
        }
        m_block.resize(CHisDataBaseFile::LengthOfMinuteCount(1));
        // Gives 3, 10, 17 and so on, cut to a byte. The longer block uses another pattern (0xA0,
        // 0xA1, 0xA2...), so the test can tell which write a byte came from.
        for (size_t i = 0; i < m_block.size(); i++)
            m_block[i] = (BYTE)(i * 7 + 3);
        m_longer.resize(CHisDataBaseFile::LengthOfMinuteCount(2));
        for (size_t i = 0; i < m_longer.size(); i++)
            m_longer[i] = (BYTE)(0xA0 ^ i);
        for (size_t i = 0; i < sizeof(m_tick); i++)
            m_tick[i] = (BYTE)(0x40 + i);
    }
    // LoadIndex takes the header by pointer, so each open gets a fresh one with the same fixed
    // values; the date is a constant to keep the file's bytes independent of the day of the run.
    static RecordFileHeader Header() { return RecordFileHeader{RECORD_FILE_MAGIC, 20240115, RECORD_FILE_FIXED, 0}; }
    StockKey KeyAt(int i) const { return m_entries[i]->m_key; }

    std::vector<std::unique_ptr<StockEntry>> m_entries;
    CPtrArray m_stocks;
    std::vector<BYTE> m_block;    // one minute record
    std::vector<BYTE> m_longer;   // two minute records: rewrites past the block head
    BYTE m_tick[24];
};

TEST(StoredBytes, KeyedRecordFile)
{
    WorkFolder folder;
    const std::string strPath = folder / "4352.fen";
    SnapshotInputs in;
    // Room for three minute records, so that the later rewrite with two still fits the block made
    // for one.
    const int nRoom = CHisDataBaseFile::LengthOfMinuteCount(3);
    const StockKey key0 = in.KeyAt(0), key1 = in.KeyAt(1), key2 = in.KeyAt(2);
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), TRUE);
        ASSERT_TRUE(file.IsOpen());
        RecordFileHeader header = SnapshotInputs::Header();
        // The index is loaded with the three stocks before the first write, and the keys written
        // below are those of the same stocks.
        ASSERT_EQ(file.LoadIndex(&header, in.m_stocks, FALSE), 1);
        ASSERT_EQ(file.WriteKeyData(&key1, in.m_block.data(), (int)in.m_block.size(), nRoom), 1);
        ASSERT_EQ(file.WriteKeyData(&key2, in.m_block.data(), (int)in.m_block.size(), nRoom), 1);
        // Writes key1 a second time, with longer data, after key2 has received its block. This
        // covers growth inside the reserved room while another key's block is already in the file.
        ASSERT_EQ(file.WriteKeyData(&key1, in.m_longer.data(), (int)in.m_longer.size(), nRoom), 1);
        // key0 gets inline bytes only and never a data block, which the check for offset 0 at the
        // end relies on.
        ASSERT_EQ(file.WriteKeyBytes(&key0, in.m_tick, 0, sizeof(in.m_tick)), 1);
        // Ends exactly at the limit of the inline area: 4 bytes starting 4 before KEY_INLINE_SIZE.
        ASSERT_EQ(file.WriteKeyBytes(&key2, in.m_tick, KEY_INLINE_SIZE - 4, 4), 1);
        // Closed before the file is read as bytes, so that what the object still holds is written
        // out first.
        file.Close();
    }
    MatchFixture("snapshot_4352.fen", ReadMadeFile(strPath));
    if (WritingFixtures())
        return;

    // A copy of the fixture opens with the same header as a stored index.
    const std::string strCopy = folder / "copy.fen";
    // The class works on the copy, so nothing it may write on opening or closing can change the
    // stored fixture.
    ASSERT_TRUE(testsupport::WriteWholeFile(strCopy, ReadFixture("snapshot_4352.fen")));
    CHisDataBaseFile stored;
    stored.Open(strCopy.c_str(), FALSE);
    ASSERT_TRUE(stored.IsOpen());
    RecordFileHeader header = SnapshotInputs::Header();
    ASSERT_EQ(stored.LoadIndex(&header, in.m_stocks, FALSE), 1);
    CDiskBuffer data;
    KeyEntryHeader entry;
    ASSERT_TRUE(stored.ReadKeyData(&key1, &data, &entry, sizeof(entry)) != NULL);
    // The first write's head stays; the bytes past it are the rewrite's.
    std::vector<BYTE> expected(in.m_block.begin(), in.m_block.begin() + KEY_BLOCK_HEAD_SIZE);
    // The head comes from m_block and the rest from m_longer, so the total equals the size of
    // m_longer, which is also the length the entry must report below.
    expected.insert(expected.end(), in.m_longer.begin() + KEY_BLOCK_HEAD_SIZE, in.m_longer.end());
    ASSERT_EQ(data.m_nSize, (int)expected.size());
    EXPECT_EQ(memcmp(data.m_pData, expected.data(), expected.size()), 0);
    EXPECT_EQ(entry.head.lDataLength, (long)expected.size());
    // The room stays at three records although only two are in use.
    EXPECT_EQ(stored.GetBlockRoom(&key1), nRoom);
    ASSERT_EQ(stored.ReadKeyHeader(&key0, &entry, sizeof(entry)), 1);
    EXPECT_EQ(entry.head.lDataOffset, 0);
    EXPECT_EQ(memcmp(entry.inlineArea, in.m_tick, sizeof(in.m_tick)), 0);
}

// ------------------------------------------------------------ object archive

const __time64_t ARCHIVE_TIME = 1705300000;   // 2024-01-15 06:26:40 UTC
// Eight different bytes, so that swapped halves or a changed byte order show up in the fixture.
const LONGLONG ARCHIVE_BIG = 0x0123456789ABCDEFLL;

struct ArchiveInputs
{
    // Fills one set of objects that serves twice: the test stores them, and later compares what it
    // loads from the fixture with the same values.
    ArchiveInputs()
    {
        blocks.AddTail("自选股");
        blocks.AddTail("模拟板块");
        ids.Add(7);
        ids.Add(0xFFFFFFFFu);
        ids.Add(0x12345678u);
        stock.m_key = Key(0x1101, "600000");
        StockEntry::CopyTextField(stock.m_szName, sizeof(stock.m_szName), "模拟股份001");
        StockEntry::CopyTextField(stock.m_szPinyin, sizeof(stock.m_szPinyin), "MNGF");
        stock.m_lRefPrice = 1234;
        stock.m_lAvgVolume5 = -56789;
        block.m_key = Key(MARKET_TYPE_BLOCK, "B01");
        block.SetLongName("模拟行业板块");
        // 300 characters are more than a single length byte can count, so the archive needs its
        // longer length form here.
        strLong = CString('x', 300);
    }

    CStringList blocks;
    CStringList none;
    CDWordArray ids;
    StockEntry stock;
    LongNameStockEntry block;
    CString strLong;
};

TEST(StoredBytes, ObjectArchive)
{
    WorkFolder folder;
    const std::string strPath = folder / "objects.arc";
    ArchiveInputs in;
    {
        // The archive buffers its output, so it has to be closed before the file beneath it; the
        // inner scope ends both before the bytes are read.
        CFile file;
        ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        CArchive ar(&file, CArchive::store);
        ar << &in.blocks;                     // a new class record, then the object
        ar << &in.none;                       // the class by its index
        ar << &in.blocks;                     // the object by its index
        ar << (const CObject*)NULL;
        ar << &in.ids;                        // a second new class
        in.stock.Serialize(ar);
        in.block.Serialize(ar);
        ar << CString("模拟上海") << in.strLong << CString();
        ar << CTime(ARCHIVE_TIME);
        // The casts choose the archive operator and with it the number of bytes stored. The
        // loading side must use variables of the same types in the same order, or every later
        // value is read from the wrong place.
        ar << (int)-123456 << (WORD)0xBEEF << (DWORD)0xDEADBEEFu << ARCHIVE_BIG << (LONGLONG)-2;
        ar << (BYTE)0x7F << (LONG)-1 << 3.25;
        ar.WriteCount(5);
        // 5 fits a 16-bit count and 0x12345 (74565) does not, so the two calls cover the short and
        // the long form.
        ar.WriteCount(0x12345);
        ar.Close();
        file.Close();
    }
    MatchFixture("objects.arc", ReadMadeFile(strPath));
    if (WritingFixtures())
        return;

    // The fixture loads back as what was stored.
    CFile file;
    ASSERT_TRUE(file.Open(FixturePath("objects.arc").c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CArchive ar(&file, CArchive::load);
    CObject *pBlocks = NULL, *pNone = NULL, *pAgain = NULL, *pNull = NULL, *pIds = NULL;
    // The archive carries no names for its values, so everything from here to the end is read in
    // exactly the order in which it was stored.
    ar >> pBlocks >> pNone >> pAgain >> pNull >> pIds;
    // Loaded objects are created on the heap and belong to the caller. pAgain gets no owner
    // because it should be the same object as pBlocks, and a second owner would delete it twice.
    std::unique_ptr<CObject> ownBlocks(pBlocks), ownNone(pNone), ownIds(pIds);
    // The class is checked before the static_cast, which tests nothing itself; ASSERT ends the
    // test rather than use a wrong object.
    ASSERT_TRUE(pBlocks != NULL && pBlocks->IsKindOf(RUNTIME_CLASS(CStringList)));
    const CStringList* pList = static_cast<const CStringList*>(pBlocks);
    ASSERT_EQ(pList->GetCount(), 2);
    POSITION pos = pList->GetHeadPosition();
    EXPECT_STREQ(pList->GetNext(pos), "自选股");
    EXPECT_STREQ(pList->GetNext(pos), "模拟板块");
    ASSERT_TRUE(pNone != NULL && pNone->IsKindOf(RUNTIME_CLASS(CStringList)));
    EXPECT_EQ(static_cast<const CStringList*>(pNone)->GetCount(), 0);
    // The third object was stored as a reference to the first, so loading must give the same
    // pointer and not an equal copy.
    EXPECT_EQ(pAgain, pBlocks);
    EXPECT_TRUE(pNull == NULL);
    ASSERT_TRUE(pIds != NULL && pIds->IsKindOf(RUNTIME_CLASS(CDWordArray)));
    const CDWordArray* pArray = static_cast<const CDWordArray*>(pIds);
    ASSERT_EQ(pArray->GetSize(), 3);
    EXPECT_EQ(pArray->GetAt(1), 0xFFFFFFFFu);
    EXPECT_EQ(pArray->GetAt(2), 0x12345678u);

    StockEntry stock;
    stock.Serialize(ar);
    EXPECT_TRUE(stock.m_key == in.stock.m_key);
    EXPECT_STREQ(stock.GetName(), "模拟股份001");
    EXPECT_STREQ(stock.GetPinyinInitials(), "MNGF");
    EXPECT_EQ(stock.m_lRefPrice, 1234);
    EXPECT_EQ(stock.m_lAvgVolume5, -56789);
    LongNameStockEntry block;
    block.Serialize(ar);
    EXPECT_TRUE(block.m_key == in.block.m_key);
    EXPECT_STREQ(block.GetName(), "模拟行业板块");

    CString strShort, strLong, strEmpty;
    ar >> strShort >> strLong >> strEmpty;
    EXPECT_STREQ(strShort, "模拟上海");
    EXPECT_TRUE(strLong == in.strLong);
    EXPECT_TRUE(strEmpty.IsEmpty());
    CTime time;
    ar >> time;
    EXPECT_EQ(time.GetTime(), ARCHIVE_TIME);
    int n = 0;
    WORD w = 0;
    DWORD dw = 0;
    LONGLONG ll = 0, llNegative = 0;
    BYTE by = 0;
    LONG l = 0;
    double d = 0;
    ar >> n >> w >> dw >> ll >> llNegative >> by >> l >> d;
    EXPECT_EQ(n, -123456);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(dw, 0xDEADBEEFu);
    EXPECT_EQ(ll, ARCHIVE_BIG);
    EXPECT_EQ(llNegative, -2);
    EXPECT_EQ(by, 0x7F);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(ar.ReadCount(), (DWORD_PTR)5);
    EXPECT_EQ(ar.ReadCount(), (DWORD_PTR)0x12345);
    BYTE extra;
    EXPECT_EQ(ar.Read(&extra, 1), 0u);   // nothing after the last value
}

// --------------------------------------------------------- compressed answer

// A composite answer of two parts: a market-initialisation answer (0x0101)
// with one market block, and a short answer of another type.
std::string CompositeAnswer()
{
    // The empty braces set the fields not named below to zero, so the packet has the same content
    // on every run. The strcpy calls rely on it too: the rest of each name field stays zero.
    std::string strInit;
    PacketHead head = {};
    head.wType = PACKET_MARKET_INIT;
    head.cRequestIndex = 3;
    head.lRequester = 0x5151;
    head.nCount = 1;
    Append(strInit, head);
    MarketBlockHead market = {};
    strcpy(market.szName, "模拟上海");
    market.wMarketType = MARKET_TYPE_SH;
    market.nSubMarketCount = 1;
    market.lDate = 20240115;
    market.lCrc = (long)0x89ABCDEF;
    Append(strInit, market);
    SubMarketInfo sub = {};
    strcpy(sub.szName, "模拟A股");
    sub.wMarketType = MARKET_TYPE_SH | MARKET_KIND_A;
    sub.nStockCount = 2;
    sub.nPriceUnit = 100;
    // Agrees with the two periods below: 690 - 570 and 900 - 780 are 120 each, 240 together.
    sub.nTotalMinutes = 240;
    sub.periods[0] = TradingPeriod{570, 690};
    sub.periods[1] = TradingPeriod{780, 900};
    sub.nDecimals = 2;
    Append(strInit, sub);
    // The number of stock records that follow; it has to match both nStockCount and the array
    // below.
    Append(strInit, (long)2);
    const struct
    {
        const char* pszName;
        const char* pszCode;
        long lPrice;
    } stocks[] = {{"模拟股份001", "600000", 1050}, {"模拟股份002", "600004", 987}};
    for (const auto& s : stocks)
    {
        MarketStockRecord record = {};
        strcpy(record.szName, s.pszName);
        record.key = Key(sub.wMarketType, s.pszCode);
        record.lFirstValue = s.lPrice;
        record.lSecondValue = 100000;
        Append(strInit, record);
    }

    std::string strOther;
    PacketHead other = {};
    other.wType = 0x0201;
    other.cRequestIndex = 4;
    other.lRequester = -7;
    other.key = Key(0x1201, "000001");
    Append(strOther, other);
    Append(strOther, (long)20240115);

    std::string strComposite;
    Append(strComposite, (WORD)PACKET_COMPOSITE);
    // The type word takes 2 bytes and the part count another 2, so OFFSET - 4 zero bytes between
    // them make the length table begin exactly at COMPOSITE_LENGTHS_OFFSET.
    strComposite.append(COMPOSITE_LENGTHS_OFFSET - 4, '\0');
    Append(strComposite, (short)2);
    // Each length is a signed 16-bit number, so a part added to or enlarged here must stay within
    // 32767 bytes. The parts follow the table in the order of their lengths.
    Append(strComposite, (short)strInit.size());
    Append(strComposite, (short)strOther.size());
    return strComposite + strInit + strOther;
}

// The 0x8001 packet of the bytes: the head, then the zlib stream.
std::string CompressedPacket(const std::string& strUnpacked)
{
    // nPacked goes in as the buffer's capacity, the worst case for this input, and comes back as
    // the real length; the string is then cut to it.
    uLongf nPacked = compressBound((uLong)strUnpacked.size());
    std::string strPacked(nPacked, '\0');
    EXPECT_EQ(compress2((Bytef*)&strPacked[0], &nPacked, (const Bytef*)strUnpacked.data(),
                        (uLong)strUnpacked.size(), Z_BEST_COMPRESSION),
              Z_OK);
    strPacked.resize(nPacked);
    CompressedHead head = {PACKET_COMPRESSED, 0, (long)nPacked, (long)strUnpacked.size()};
    std::string strPacket;
    Append(strPacket, head);
    return strPacket + strPacked;
}

// The callback for DispatchAnswer: pContext is the test's vector of strings. It copies the bytes,
// so the parts stay readable whatever happens to the packet after the call.
void CollectPart(const CommEventRecord& event, void* pContext)
{
    static_cast<std::vector<std::string>*>(pContext)->push_back(
        std::string((const char*)event.pPacket, (size_t)event.lReceived));
}

TEST(StoredBytes, CompressedAnswer)
{
    // The composite made from the wire records is the unpacked fixture.
    const std::string strComposite = CompositeAnswer();
    MatchFixture("answer_8001_unpacked.bin", strComposite);
    std::string strPacket, strUnpacked;
    // The compressed bytes are made only when writing. A comparing run takes the stored packet and
    // checks the unpacking alone, since another zlib may pack the same input into different bytes.
    if (WritingFixtures())
    {
        strPacket = CompressedPacket(strComposite);
        MatchFixture("answer_8001.bin", strPacket);
        strUnpacked = strComposite;
    }
    else
    {
        strPacket = ReadFixture("answer_8001.bin");
        strUnpacked = ReadFixture("answer_8001_unpacked.bin");
    }
    // A failed ReadFixture returns an empty string without ending the test, so the sizes are
    // checked here before the length table is read.
    ASSERT_GT(strPacket.size(), sizeof(CompressedHead));
    ASSERT_GT(strUnpacked.size(), (size_t)COMPOSITE_LENGTHS_OFFSET + 4);

    int nUnpacked = 0;
    // The caller owns the returned array, which the unique_ptr releases with delete[].
    std::unique_ptr<BYTE[]> pUnpacked(UnpackCompressedAnswer(strPacket.data(), (int)strPacket.size(), &nUnpacked));
    ASSERT_TRUE(pUnpacked != NULL);
    EXPECT_TRUE(SameBytes("unpacked answer_8001.bin", std::string((const char*)pUnpacked.get(), (size_t)nUnpacked),
                          strUnpacked));

    // The receiving road hands on the composite's two parts as they are.
    std::vector<BYTE> packet(strPacket.begin(), strPacket.end());
    CommEventRecord event = {};
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    // Total and received are equal: the event describes a packet that has arrived whole.
    event.lTotal = event.lReceived = (long)packet.size();
    event.pPacket = packet.data();
    std::vector<std::string> parts;
    // Both parts must have been handed on before parts[0] and parts[1] are touched.
    ASSERT_EQ(DispatchAnswer(event, CollectPart, &parts), 2);
    // Two lengths of 2 bytes each, so the first part begins 4 bytes after the start of the table.
    const size_t nTable = COMPOSITE_LENGTHS_OFFSET + 2 * 2;
    short nFirst = 0;
    // Copied out with memcpy because the bytes of a string need not be aligned for a short. The
    // second part is simply everything after the first.
    memcpy(&nFirst, &strUnpacked[COMPOSITE_LENGTHS_OFFSET], sizeof(nFirst));
    EXPECT_TRUE(SameBytes("first part", parts[0], strUnpacked.substr(nTable, (size_t)nFirst)));
    EXPECT_TRUE(SameBytes("second part", parts[1], strUnpacked.substr(nTable + (size_t)nFirst)));
}

// ------------------------------------------------------ market list request

// The request of a quote link over six known markets (their map order is
// part of the bytes), four of its class.
TEST(StoredBytes, MarketListRequest)
{
    using namespace markettest;
    // The market tables are shared by the whole program, so markets left by an earlier test would
    // get into the request.
    FreeMarketTables();
    // The checksums include -2, the largest and the smallest 32-bit value, so a lost sign or a
    // changed width would show in the bytes.
    const struct { const char* pszName; WORD wType; long lCrc; } markets[] = {
        {"上海", 0x1100, 0x1A2B3C4D}, {"深圳", 0x1200, -2}, {"三板", 0x1300, 0x7FFFFFFF},
        {"指数", 0x1500, 5}, {"期货", 0x4000, 0x4444}, {"外汇", 0x8100, (long)0x80000000},
    };
    for (const auto& m : markets)
    {
        std::string strBlock = MakeMarketBlock(m.pszName, m.wType, 20240115, m.lCrc, { MakeSub("A", m.wType, 0, 1) },
                                               { MakeStock("S", m.wType, "000001") });
        // Adds one market per pass, so the array above fixes the order in which the tables are
        // filled.
        ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    }
    short nSize = 0;
    std::unique_ptr<BYTE[]> pRequest(BuildMarketListRequest(0x01020304, 0x9C, &nSize, 0, 258));
    // The request is a buffer of its own by now. Freeing the tables before the checks leaves none
    // behind for later tests even if one of the checks ends this test.
    FreeMarketTables();
    // 84 bytes. A wrong size ends the test before that many bytes are copied out of the buffer.
    ASSERT_EQ(nSize, 20 + 8 * 8);
    MatchFixture("market_list_request.bin", std::string((const char*)pRequest.get(), (size_t)nSize));
}

} // namespace
