// Day-data files of the data import (.dad and .qel): each input is indexed
// by the program's reader from memory (and one in DISK_ROAD_SHARE also as a
// file of the working folder), and every security it could name is read
// back.
#include "FuzzHelpers.h"
#include "base/StockKey.h"
#include "datastore/DadFileReader.h"
#include "datastore/LocalDate.h"
#include "datastore/QelFileReader.h"

using namespace fuzz;

namespace {

// File names are appended to this directly, so it has to end with a path separator.
std::string g_strFolder;

void MakeFolder()
{
    g_strFolder = MakeWorkFolder("fuzzimport");
}

void RemoveFolder()
{
    RemoveWorkFolder(g_strFolder);
}

// The key starts zeroed, so bytes the code does not fill have a fixed value. That matters because
// QelBlock copies the key's raw bytes into the file.
StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

// Reads every security the seeds name and a few the reader's own rules
// make (a short Shenzhen code gains "00").
void ReadAll(CDadFileReader& reader)
{
    // The first three keys are the securities in the seeds. No seed names the last two, so on an
    // unchanged seed they take the path of a security that is not found.
    const StockKey keys[] = {Key(0x1101, "600000"), Key(0x1100, "000001"), Key(0x1201, "000001"),
                             Key(0x1200, "399001"), Key(0x1101, "600004")};
    for (const StockKey& key : keys)
    {
        for (int nMultiplier : {1, 1000})
        {
            KLineRecordBuffer* pBars = reader.ReadKLineRecords(key, nMultiplier);
            // A security may give no buffer or an empty one; both are checked before the last bar
            // is indexed.
            if (pBars != NULL && pBars->GetCount() > 0)
                (void)(*pBars)[pBars->GetCount() - 1].dwTime;
        }
        const std::vector<BYTE>* pRaw = reader.ReadRawRecords(key);
        if (pRaw != NULL && !pRaw->empty())
            (void)pRaw->back();
        reader.GetBlockData(key);
    }
}

// Builds a 32-byte head, four 0xFF bytes and up to eight characters of text, followed by 32-byte
// records. The 0xFF bytes stand where a record has its time.
Bytes DadBlock(const char* pszText, const std::vector<std::pair<long, float>>& records)
{
    Bytes b(32, 0);
    memset(&b[0], 0xFF, 4);
    memcpy(&b[4], pszText, std::min<size_t>(strlen(pszText), 8));
    for (const auto& r : records)
    {
        Bytes rec(32, 0);
        // The date becomes local midnight plus one hour, in seconds.
        const long lTime = LocalMidnightOfDate(r.first) + 3600;
        // A value of 10.5 gives 10.5, 11.5, 9.5 and 10.5, then two fixed amounts. The six floats
        // fill bytes 4 to 27, and the last four bytes stay zero.
        const float f[6] = {r.second, r.second + 1, r.second - 1, r.second, 1234.9f, 5678.0f};
        memcpy(&rec[0], &lTime, 4);
        memcpy(&rec[4], f, sizeof(f));
        Add(b, rec);
    }
    return b;
}

void DadSeeds(std::vector<Bytes>& seeds)
{
    // Eight filler bytes stand before the first block.
    Bytes b(8, 'x');
    Add(b, DadBlock("SH600000", {{20240102, 10.5f}, {20240103, 10.75f}}));
    Add(b, DadBlock("SZ0001  ", {{20240103, 7.25f}, {20240104, 7.5f}}));
    Add(b, DadBlock("SH000001", {{20240105, 3000.0f}}));
    seeds.push_back(b);
    Bytes unknown = b;
    Add(unknown, DadBlock("XX123456", {{20240105, 1}}));
    seeds.push_back(unknown);
}

void RunDad(const BYTE* pData, size_t nSize)
{
    CDadFileReader reader;
    if (reader.OpenMemory(pData, nSize, "fuzz.dad") == 1)
        ReadAll(reader);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    // The same bytes go through a second reader by way of a file, which is overwritten each time,
    // so the folder does not grow with the run.
    const std::string strPath = g_strFolder + "fuzz.dad";
    WriteBytes(strPath, Bytes(pData, pData + nSize));
    CDadFileReader onDisk;
    if (onDisk.Open(strPath.c_str()) == 1)
        ReadAll(onDisk);
}

// Builds a 28-byte head, with the key at 4 and the length of the bars in bytes at 24, then the
// bars themselves.
Bytes QelBlock(const StockKey& key, const std::vector<std::pair<long, long>>& bars)
{
    Bytes head(28, 0);
    memset(&head[0], 0xFF, 4);
    memcpy(&head[4], &key, 8);
    // Each bar takes 30 bytes, seven longs and two zero bytes, so two bars give 60. The length
    // must change along with the bar layout below.
    const long lLength = (long)bars.size() * 30;
    memcpy(&head[24], &lLength, 4);
    for (const auto& r : bars)
    {
        const long values[7] = {r.first, r.second, r.second + 1, r.second - 1, r.second, 5000, 700};
        Add(head, values);
        head.push_back(0);
        head.push_back(0);
    }
    return head;
}

void QelSeeds(std::vector<Bytes>& seeds)
{
    Bytes b(16, 0);
    PutAt(b, 0, (long)QEL_FILE_MAGIC);
    Add(b, QelBlock(Key(0x1101, "600000"), {{20240102, 10}, {20240103, 12}}));
    Add(b, QelBlock(Key(0x1201, "000001"), {{20240102, 30}}));
    Add(b, QelBlock(Key(0x1100, "000001"), {{20240102, 3000}, {20240103, 3010}, {20240104, 2990}}));
    // The end of the file: a long of -1, where a block would have its four 0xFF bytes, and a zero.
    Add(b, (long)-1);
    Add(b, (long)0);
    seeds.push_back(b);
    // Drops those last eight bytes, so the file stops right after the bars of the third block.
    Bytes noEnd(b.begin(), b.end() - 8);
    seeds.push_back(noEnd);
}

void RunQel(const BYTE* pData, size_t nSize)
{
    CQelFileReader reader;
    if (reader.OpenMemory(pData, nSize, "fuzz.qel") == 1)
        ReadAll(reader);
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const std::string strPath = g_strFolder + "fuzz.qel";
    WriteBytes(strPath, Bytes(pData, pData + nSize));
    CQelFileReader onDisk;
    if (onDisk.Open(strPath.c_str()) == 1)
        ReadAll(onDisk);
}

} // namespace

FUZZ_TARGET(filedad, "file.dad", "file", DadSeeds, RunDad, MakeFolder, RemoveFolder);
FUZZ_TARGET(fileqel, "file.qel", "file", QelSeeds, RunQel, MakeFolder, RemoveFolder);
