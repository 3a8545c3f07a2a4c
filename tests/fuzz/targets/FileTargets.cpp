// Local files as the program finds them on disk, damaged or made by
// someone else: each input is written to a file of a working folder and
// opened with the program's own reader (and, where the program writes to
// such a file in place, written to once).
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "base/BitmapFileReader.h"
#include "base/BlockFile.h"
#include "base/InfoFavorites.h"
#include "base/StockEntry.h"
#include "datastore/BarFile.h"
#include "datastore/DayHistoryFile.h"
#include "datastore/DiskBuffer.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KeyedRecord.h"
#include "fw/afxcoll.h"
#include "fw/MemFile.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockListFile.h"
#include <algorithm>
#include <memory>

using namespace fuzz;

namespace {

// The working folder of the running target, shared by the functions below: a set-up function fills
// it, PutFile builds paths in it and a tear-down function removes it. File names are appended
// directly, so it must end in a separator. Most run functions first try the reader on the bytes in
// memory, and go through a real file only when AlsoThroughDisk says so for that input.
std::string g_strFolder;

void MakeFolder()
{
    g_strFolder = MakeWorkFolder("fuzzfiles");
}

// A favourites file is written, read and appended to every input: in
// memory (on the disk road on disk as well).
void MakeHeldFolder()
{
    g_strFolder = MakeFastWorkFolder("fuzzfiles");
    HoldFolder(g_strFolder);
}

void RemoveHeldFolder()
{
    // The hold that MakeHeldFolder took is given up before the folder is removed.
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void RemoveFolder()
{
    RemoveWorkFolder(g_strFolder);
}

// Writes the input as the named file of the working folder; removes what
// an earlier input left beside it (a file set aside as damaged, say).
std::string PutFile(const char* pszName, const BYTE* pData, size_t nSize)
{
    const std::string strPath = g_strFolder + pszName;
    DeleteFileA((strPath + ".bad").c_str());
    // CREATE_ALWAYS empties an existing file, so a short input never keeps the tail of a longer
    // one before it.
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h != INVALID_HANDLE_VALUE)
    {
        DWORD dw = 0;
        // An empty input still leaves a file of length zero, which the readers have to cope with.
        if (nSize > 0)
            WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
        CloseHandle(h);
    }
    // The path is returned even if the file could not be created, so callers rely on the result of
    // their own open.
    return strPath;
}

StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wType;
    // At most six characters are copied; after a shorter code the zeros of the initialiser remain.
    memcpy(key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    return key;
}

// ------------------------------------------------------------ block files

void BlockSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    // The file is the magic number followed directly by the keys, with no count: the number of
    // keys follows from the length.
    Add(b, (long)BLOCK_FILE_MAGIC);
    Add(b, Key(0x1101, "600000"));
    Add(b, Key(0x1201, "000001"));
    Add(b, Key(0x1100, "1A0001"));
    seeds.push_back(b);
    // A file of no bytes at all is a seed of its own.
    seeds.push_back(Bytes());
    AddFixtureSeed(seeds, "app/formats/fixtures/watch_list.blk");
}

void RunBlock(const BYTE* pData, size_t nSize)
{
    std::vector<StockKey> keys;
    CBlockFile::ParseKeys(pData, (DWORD)nSize, keys);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = PutFile("fuzz.blk", pData, nSize);
    CBlockFile block(strPath.c_str());
    if (block.Load() == BLOCKFILE_OK && block.GetKeyCount() > 0)
    {
        // The last key is looked up; the count check above keeps the index count - 1 from being
        // negative.
        CBlockFile::FileContains(strPath.c_str(), block.GetKey(block.GetKeyCount() - 1));
        // Adding and saving rewrites the input's file in place. The next PutFile replaces it, so
        // nothing carries over.
        block.Add(Key(0x1101, "600999"));
        block.Save();
    }
}

// -------------------------------------------------------------- bar files

void BarSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    for (int i = 0; i < 4; i++)
    {
        // The record starts zeroed, so fields not set here have fixed bytes and the seed is the
        // same in every run.
        KLineRecord bar = {};
        bar.dwTime = 20240102u + i;
        bar.lOpen = 1000 + i;
        bar.lHigh = 1100 + i;
        bar.lLow = 900;
        bar.lClose = 1050;
        bar.dwVolume = 12345u * (i + 1);
        Add(b, bar);
    }
    seeds.push_back(b);
    AddFixtureSeed(seeds, "app/formats/fixtures/day_bars.day");
}

// Asks for the whole file, then for ranges that stick out at either end, which Read has to cut to
// the bars that exist.
void ReadBars(CBarFile& file)
{
    const int nCount = file.GetCount();
    std::vector<KLineRecord> bars((size_t)(nCount > 0 && nCount < 100000 ? nCount : 1));
    file.Read(0, nCount, bars.data());
    // With 4 bars this asks for bars 3 and 4, the second one past the end. With none it starts at
    // -1, as the next call does in any case.
    file.Read(nCount - 1, 2, bars.data());
    file.Read(-1, 1, bars.data());
}

void RunBar(const BYTE* pData, size_t nSize)
{
    // The same reads run on the bytes in memory and, for some inputs, on a file, so both ways of
    // opening are covered.
    CBarFile inMemory;
    if (inMemory.OpenMemory(pData, nSize))
        ReadBars(inMemory);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = PutFile("600000.day", pData, nSize);
    CBarFile file;
    if (file.Open(strPath.c_str()))
        ReadBars(file);
}

// ----------------------------------------- keyed record (snapshot) files

struct SnapshotStocks
{
    // The three securities that the snapshot index is loaded for. SnapshotSeeds writes data under
    // the same three keys, so an undamaged seed has something to find for each.
    SnapshotStocks()
    {
        for (const char* pszCode : {"600000", "600004", "600006"})
        {
            entries.emplace_back(new StockEntry);
            entries.back()->m_key = Key(0x1101, pszCode);
            stocks.Add(entries.back().get());
        }
    }
    // This vector owns the entries and the array below holds plain pointers to them. The pointers
    // survive growth of the vector, because only the unique_ptr objects move, not the entries they
    // own.
    std::vector<std::unique_ptr<StockEntry>> entries;
    CPtrArray stocks;
};

SnapshotStocks& Stocks()
{
    // Built on the first call and kept until the process ends. SnapshotSetUp makes that first
    // call, so the work does not fall into the first input.
    static SnapshotStocks s_stocks;
    return s_stocks;
}

// The seed writer and the run function both take their header from here. If the two differed, a
// good seed could be turned away at LoadIndex and the reads after it would never be tried.
RecordFileHeader SnapshotHeader()
{
    return RecordFileHeader{RECORD_FILE_MAGIC, 20240115, RECORD_FILE_FIXED, 0};
}

// The seed is made by the program's own writer in a folder of its own, then read back as bytes.
void SnapshotSeeds(std::vector<Bytes>& seeds)
{
    const std::string strFolder = MakeWorkFolder("fuzzseeds");
    const std::string strPath = strFolder + "seed.fen";
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), TRUE);
        RecordFileHeader header = SnapshotHeader();
        file.LoadIndex(&header, Stocks().stocks, FALSE);
        // The block has the length of one minute, filled with a fixed pattern of 3, 10, 17 and so
        // on.
        Bytes block((size_t)CHisDataBaseFile::LengthOfMinuteCount(1));
        for (size_t i = 0; i < block.size(); i++)
            block[i] = (BYTE)(i * 7 + 3);
        const StockKey key1 = Key(0x1101, "600004"), key2 = Key(0x1101, "600006"), key0 = Key(0x1101, "600000");
        // Room is asked for three minutes though one is written, so each block has space left
        // behind its data.
        const int nRoom = CHisDataBaseFile::LengthOfMinuteCount(3);
        file.WriteKeyData(&key1, block.data(), (int)block.size(), nRoom);
        file.WriteKeyData(&key2, block.data(), (int)block.size(), nRoom);
        file.WriteKeyBytes(&key0, block.data(), 0, 24);
        // The file is closed before it is read back, so that the bytes read are complete.
        file.Close();
    }
    Bytes b;
    if (ReadBytes(strPath, b) && !b.empty())
        seeds.push_back(b);
    RemoveWorkFolder(strFolder);
    AddFixtureSeed(seeds, "app/formats/fixtures/snapshot_4352.fen");
}

void SnapshotSetUp()
{
    MakeFolder();
    Stocks();
}

void ReadAndWriteSnapshot(CHisDataBaseFile& file)
{
    int nCount = 0;
    file.ReadWholeIndex(nCount);
    RecordFileHeader header = SnapshotHeader();
    // Any result but 1 ends the run here, so the reads and writes below only meet a file whose
    // index was accepted.
    if (file.LoadIndex(&header, Stocks().stocks, FALSE) != 1)
        return;
    BYTE entry[310];
    for (const auto& p : Stocks().entries)
    {
        CDiskBuffer data;
        // The buffer's size goes along with it: an entry length taken from a damaged file must not
        // decide how much is copied.
        file.ReadKeyData(&p->m_key, &data, entry, sizeof(entry));
        file.ReadKeyHeader(&p->m_key, entry, sizeof(entry));
        file.GetBlockRoom(&p->m_key);
    }
    // A write to a damaged file stays inside its room, or is refused.
    BYTE block[CHisDataBaseFile::RECORD_SIZE] = {1, 2, 3};
    // A key that the seed holds, so on a lightly changed seed the write meets an existing block
    // and not a new one.
    const StockKey key = Key(0x1101, "600004");
    file.WriteKeyData(&key, block, sizeof(block), CHisDataBaseFile::LengthOfMinuteCount(3));
    file.WriteKeyBytes(&key, block, 10, 20);
}

void RunSnapshot(const BYTE* pData, size_t nSize)
{
    {
        // The input is written into a memory file, not attached to it, because the run writes to
        // the file and the input must stay as it is. The memory file is declared first, so it
        // outlives the reader that holds its address.
        CMemFile memory;
        if (nSize > 0)
            memory.Write(pData, (UINT)nSize);
        CHisDataBaseFile file;
        file.OpenFile(&memory);
        ReadAndWriteSnapshot(file);
        file.Close();
    }
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = PutFile("4352.fen", pData, nSize);
    CHisDataBaseFile file;
    file.Open(strPath.c_str(), FALSE);
    // The result of Open is not used; IsOpen decides whether the damaged file was taken.
    if (!file.IsOpen())
        return;
    ReadAndWriteSnapshot(file);
    file.Close();
}

// ------------------------------------------------------ day history files

void DaySeeds(std::vector<Bytes>& seeds)
{
    const std::string strFolder = MakeWorkFolder("fuzzseeds");
    const std::string strPath = strFolder + "seed.tik";
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        file.Load();
        // Five ticks of 24 bytes. The pattern wraps at 256: byte 24 would be 264 and is stored as
        // 8.
        BYTE records[24 * 5];
        for (size_t i = 0; i < sizeof(records); i++)
            records[i] = (BYTE)(i * 11);
        // Three days of 5, 3 and 4 ticks come from the same buffer, so they differ in length and
        // date and not in their first bytes.
        file.WriteDay(records, 5, NULL, 0, 20240102);
        file.WriteDay(records, 3, NULL, 0, 20240103);
        file.WriteDay(records, 4, NULL, 0, 20240104);
        file.Close();
    }
    Bytes b;
    if (ReadBytes(strPath, b) && !b.empty())
        seeds.push_back(b);
    RemoveWorkFolder(strFolder);
}

void ReadAndWriteDays(CDayHistoryFile& file)
{
    // As with the snapshots, only a file that loads with 1 is read and written further.
    if (file.Load() != 1)
        return;
    BYTE entry[64];
    // The keys are zero, two negative numbers, a day the seed holds and one it lacks. 20240105 is
    // written only at the end of this function, so on the seed it is still absent here.
    for (long lKey : {0L, -1L, -3L, 20240103L, 20240105L})
    {
        CDiskBuffer out;
        file.ReadDay(&out, entry, sizeof(entry), lKey, -1, 0, 20240104);
        // The second read gives no entry buffer and asks for a part of the day, going into the
        // same output buffer as the first.
        file.ReadDay(&out, NULL, 0, lKey, 1, 2, 20240104);
    }
    // The entries are fetched and dropped: what matters is that every index below the count can be
    // read.
    for (int i = 0; i < file.GetDayCount(); i++)
        file.GetEntry(i);
    // Two ticks of 24 bytes, written as the day after the seed's last one.
    BYTE records[48] = {7};
    file.WriteDay(records, 2, NULL, 0, 20240105);
}

void RunDay(const BYTE* pData, size_t nSize)
{
    {
        // The memory file must stay alive as long as the history file that points to it, hence
        // this order of declaration.
        CMemFile memory;
        if (nSize > 0)
            memory.Write(pData, (UINT)nSize);
        CDayHistoryFile file(&memory, DAY_TYPE_TICKS);
        ReadAndWriteDays(file);
    }
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = PutFile("600000.tik", pData, nSize);
    CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
    ReadAndWriteDays(file);
    file.Close();
}

// -------------------------------------------- finance and ex-rights files

void FinanceSeeds(std::vector<Bytes>& seeds)
{
    FinanceMap map(97);
    // The operand of sizeof is not evaluated, so no record is made; the array just follows the
    // number of floats in the type.
    float values[sizeof(FinanceRecord().fValues) / sizeof(float)];
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
        values[i] = (float)(i * 1.5);
    map.Add(0x11, "600000", values);
    map.Add(0x12, "000001", values);
    std::vector<BYTE> data;
    map.BuildFile(data);
    seeds.push_back(Bytes(data.begin(), data.end()));
}

void RunFinance(const BYTE* pData, size_t nSize)
{
    FinanceMap map(97);
    // The result is not looked at: BuildFile also has to cope with the map that a refused file
    // leaves behind.
    ParseFinanceFile(pData, (int)nSize, map);
    std::vector<BYTE> data;
    map.BuildFile(data);
}

void ExRightsSeeds(std::vector<Bytes>& seeds)
{
    // Twelve zero bytes come first, so the first stock's head starts at byte 12.
    Bytes b(12, 0);
    for (const char* pszCode : {"600000", "000001"})
    {
        ExRightsFileStockHead head = {};
        head.wMarket = 0x1100;
        strcpy(head.szCode, pszCode);
        Add(b, head);
        for (int i = 0; i < 2; i++)
        {
            // The two events lie 100 days of 86400 seconds apart: 1700000000 and 1708640000.
            ExRightsFileEvent event = {1700000000L + i * 86400 * 100, 0.1f, 0.2f, 5.0f, 0.3f};
            Add(b, event);
        }
        // A -1 where the next event would start closes the stock's list.
        Add(b, (long)-1);
    }
    seeds.push_back(b);
    Bytes noMarket = b;
    // Bytes 12 and 13 open the first stock's head. Clearing them takes away its market, while the
    // second stock keeps its own.
    noMarket[12] = noMarket[13] = 0;
    seeds.push_back(noMarket);
}

// A security's events applied to bars around their dates, forward and
// backward, by the series pass and by the bar-by-bar road (whose steps are
// the exact forms): the two must give the same bars, whatever the factors.
void ApplyBothRoads(const CPtrArray& events)
{
    // At three bars an event, the limit of 32 keeps a run to 96 bars, however many events the file
    // holds.
    const int nEvents = (int)std::min<INT_PTR>(events.GetSize(), 32);
    if (nEvents == 0)
        return;
    // The array stores untyped pointers, so this cast holds only as long as every element is an
    // ExRightsRecord.
    const ExRightsRecord* const* ppEvents = reinterpret_cast<const ExRightsRecord* const*>(events.GetData());
    // The prices include 1, zero, a negative number and the largest long, where rounding and
    // overflow would show a difference between the two roads.
    static const long prices[] = {1, 1000, 123456, 2147483647, -5, 0, 99999999, 7};
    std::vector<KLineRecord> bars;
    for (int i = 0; i < nEvents; i++)
        for (int d = -1; d <= 1; d++)
        {
            KLineRecord bar = {};
            bar.dwTime = (DWORD)(ppEvents[i]->lDate + d);
            const size_t k = bars.size();
            // The offsets differ, so no two fields of a bar take the same entry. Bar 0 opens at 1,
            // with high 1000, low 2147483647 and close 0: the bars need not make sense, they only
            // have to come out alike.
            bar.lOpen = prices[k % 8];
            bar.lHigh = prices[(k + 1) % 8];
            bar.lLow = prices[(k + 3) % 8];
            bar.lClose = prices[(k + 5) % 8];
            bar.lAmount = prices[(k + 2) % 8];
            bar.dwVolume = (DWORD)prices[(k + 6) % 8];
            bar.lValue = prices[(k + 7) % 8];
            bars.push_back(bar);
        }
    for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
        for (int nUnit : {0, 100})
        {
            // Both calls change bars in place, so every pair of flag and unit starts again from
            // fresh copies.
            std::vector<KLineRecord> series = bars, each = bars;
            ApplyExRightsToSeries(series.data(), (int)series.size(), ppEvents, nEvents, dwFlags, nUnit);
            for (KLineRecord& bar : each)
                ApplyExRightsToBar(bar, ppEvents, nEvents, dwFlags, nUnit, NULL);
            // The comparison is byte by byte over whole records, which works because every bar was
            // zeroed before its fields were set.
            if (memcmp(series.data(), each.data(), series.size() * sizeof(KLineRecord)) != 0)
                abort();
        }
}

void RunExRights(const BYTE* pData, size_t nSize)
{
    ExRightsMap map(97);
    long lLatest = 0;
    if (ParseExRightsFile(pData, (int)nSize, map, &lLatest))
    {
        std::vector<BYTE> data;
        BuildExRightsFile(map, data);
        POSITION pos = map.GetStartPosition();
        // Eight securities at most are tried for each input, which bounds the time a large file
        // can take.
        for (int n = 0; pos != NULL && n < 8; n++)
        {
            WORD wSlot = 0;
            CString strCode;
            const CPtrArray* pArray = map.GetNext(pos, wSlot, strCode);
            if (pArray != NULL)
                ApplyBothRoads(*pArray);
        }
    }
}

// ----------------------------------------------------------- bitmap files

void BitmapSeeds(std::vector<Bytes>& seeds)
{
    for (int nBits : {1, 8, 24})
    {
        BITMAPINFOHEADER bih = {};
        bih.biSize = sizeof(bih);
        bih.biWidth = 5;
        bih.biHeight = 3;
        bih.biPlanes = 1;
        bih.biBitCount = (WORD)nBits;
        // Up to 8 bits a pixel there is a colour table: 2 entries for 1 bit, 256 for 8 bits, none
        // for 24.
        const DWORD nColors = nBits <= 8 ? 1u << nBits : 0;
        // Rows are padded to whole 32-bit words. Five pixels at 1 bit give (5+31)/32 = 1 word or 4
        // bytes, at 8 bits 8 bytes, and at 24 bits (120+31)/32 = 4 words or 16 bytes.
        const DWORD nStride = ((5 * nBits + 31) / 32) * 4;
        BITMAPFILEHEADER bfh = {};
        bfh.bfType = 0x4D42;
        bfh.bfOffBits = sizeof(bfh) + sizeof(bih) + nColors * 4;
        bfh.bfSize = bfh.bfOffBits + nStride * 3;
        Bytes b;
        Add(b, bfh);
        Add(b, bih);
        for (DWORD i = 0; i < nColors; i++)
            Add(b, (DWORD)(i * 0x010101));
        for (DWORD i = 0; i < nStride * 3; i++)
            b.push_back((BYTE)(i * 5));
        seeds.push_back(b);
    }
    // The older 12-byte header with its 3-byte colour entries (4 bits).
    BITMAPCOREHEADER core = {sizeof(core), 5, 3, 1, 4};
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(core) + 16 * 3;
    // Five pixels of 4 bits are 20 bits, padded to 4 bytes a row, for three rows.
    bfh.bfSize = bfh.bfOffBits + 4 * 3;
    Bytes b;
    Add(b, bfh);
    Add(b, core);
    for (DWORD i = 0; i < 16 * 3; i++)
        b.push_back((BYTE)(i * 16));
    for (DWORD i = 0; i < 4 * 3; i++)
        b.push_back((BYTE)(0x12 + i));
    seeds.push_back(b);
}

void RunBitmap(const BYTE* pData, size_t nSize)
{
    DibLayout layout;
    // The check starts behind the file header. The size test keeps the subtraction from wrapping
    // and leaves at least one byte.
    if (nSize > sizeof(BITMAPFILEHEADER))
        CheckDibBytes(pData + sizeof(BITMAPFILEHEADER), nSize - sizeof(BITMAPFILEHEADER), &layout);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = PutFile("fuzz.bmp", pData, nSize);
    CBitmap bitmap;
    CPalette palette;
    ReadBitmapFile(&bitmap, strPath.c_str(), &palette);
}

// ---------------------------------------------------------- stock lists

void StockListSeeds(std::vector<Bytes>& seeds)
{
    using namespace markettest;
    const std::string strFolder = MakeWorkFolder("fuzzseeds");
    // One index and two shares: the last two numbers of each MakeSub are the first stock and how
    // many follow, 0 and 1, then 1 and 2. The stock list file is then made by the program's own
    // save function.
    const std::string strBlock =
        MakeMarketBlock("上海", 0x1100, 20240105, 0x1234,
                        {MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 2)},
                        {MakeStock("上证指数", 0x1100, "1A0001", 300000), MakeStock("浦发银行", 0x1101, "600000", 1050),
                         MakeStock("白云机场", 0x1101, "600004")});
    MarketTable* pTable = NULL;
    if (BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, &pTable, NULL, NULL, FALSE) == 1 &&
        pTable != NULL && SaveMarketTableFile(pTable, strFolder.c_str()) == 1)
    {
        Bytes b;
        if (ReadBytes((LPCSTR)GetStockListFilePath(0x1100, strFolder.c_str()), b))
            seeds.push_back(b);
    }
    // The table made for the seed is taken out again, so that it does not stand in the way of the
    // runs.
    RemoveMarketTable(0x1100);
    RemoveWorkFolder(strFolder);
}

void RunStockList(const BYTE* pData, size_t nSize)
{
    // Unlike the other targets, an input goes either through disk or through memory, so the choice
    // is made once and kept for both steps.
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    if (bDisk)
        PutFile("4352.int", pData, nSize);   // the file of type 0x1100
    // A table of this type must not be there already when the new one is added.
    RemoveMarketTable(0x1100);
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = 0x1100;
    if (AddMarketTable(pTable) != 1)
    {
        // A table that was not taken in still belongs to this function and is deleted here. One
        // that was taken in goes with RemoveMarketTable at the end.
        delete pTable;
        return;
    }
    if (bDisk)
        LoadMarketTableFile(pTable, g_strFolder.c_str());
    else
    {
        // Here the memory file is attached to the input's own bytes, and the const is cast away.
        // This holds only as long as ReadMarketTableFile does nothing but read.
        CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
        ReadMarketTableFile(pTable, file);
    }
    RemoveMarketTable(0x1100);
}

// A favourites file: loaded, looked up and appended to.
void FavoritesSeeds(std::vector<Bytes>& seeds)
{
    Bytes one(INFO_FAVORITE_RECORD_SIZE, 0);
    memcpy(&one[11], "title", 5);
    seeds.push_back(one);
    // A run of letters without a single zero byte, so no text field in it has an end of its own.
    seeds.push_back(Bytes(519, 'x'));
    Bytes two = one;
    two.insert(two.end(), one.begin(), one.end());
    // The second record differs from the first only in its capital: "Title" beside "title".
    // RunFavorites looks for "TITLE", so the lookup meets titles that match in all but case.
    two[INFO_FAVORITE_RECORD_SIZE + 11] = 'T';
    seeds.push_back(two);
}

void RunFavorites(const BYTE* pData, size_t nSize)
{
    // Declared before the first file call and alive to the end, so that writing, loading and
    // appending all fall within it.
    FolderInput folder(AlsoThroughDisk(pData, nSize));
    const std::string strPath = PutFile("fuzz.fav", pData, nSize);
    int nCount = 0;
    // The loaded array belongs to the caller. Deleting a null result does nothing, so a file that
    // gives no records needs no test.
    delete[] LoadInfoFavorites(nCount, strPath.c_str());
    InfoIndexRecord record;
    // Everything but the title stays zero, which also ends the title after its five letters.
    memset(&record, 0, sizeof(record));
    memcpy(record.szTitle, "TITLE", 5);
    IsInfoInFavorites(&record, strPath.c_str());
    AddInfoToFavorites(&record, NULL, "%s", "a", "b", "c", strPath.c_str());
}

} // namespace

FUZZ_TARGET(filefavorites, "file.favorites", "file", FavoritesSeeds, RunFavorites, MakeHeldFolder, RemoveHeldFolder);
FUZZ_TARGET(fileblock, "file.block", "file", BlockSeeds, RunBlock, MakeFolder, RemoveFolder);
FUZZ_TARGET(filebar, "file.bar", "file", BarSeeds, RunBar, MakeFolder, RemoveFolder);
FUZZ_TARGET(filesnapshot, "file.snapshot", "file", SnapshotSeeds, RunSnapshot, SnapshotSetUp, RemoveFolder);
FUZZ_TARGET(fileday, "file.dayhistory", "file", DaySeeds, RunDay, MakeFolder, RemoveFolder);
// These two work from memory alone and never use g_strFolder, so they need no set-up or tear-down.
FUZZ_TARGET(filefinance, "file.finance", "file", FinanceSeeds, RunFinance, NULL, NULL);
FUZZ_TARGET(fileexrights, "file.exrights", "file", ExRightsSeeds, RunExRights, NULL, NULL);
FUZZ_TARGET(filestocklist, "file.stocklist", "file", StockListSeeds, RunStockList, MakeFolder, RemoveFolder);
FUZZ_TARGET(filebitmap, "file.bitmap", "file", BitmapSeeds, RunBitmap, MakeFolder, RemoveFolder);
