/*
 * Opening, whether of a file or of bytes in memory, ends in IndexOpened, which scans the content
 * once and maps each security to its block. Later reads look the security up in that map and fetch
 * the record area through ReadAt, which hides the kind of source and checks the bounds for both.
 * What differs between formats sits in virtual methods and in the header and record sizes, so a
 * derived reader reuses the scan and the lookup. Returned pointers lead to member buffers that
 * later reads overwrite.
 */
#include "datastore/DadFileReader.h"
#include "base/FileReadAt.h"
#include "datastore/DataPaths.h"
#include "base/KLineRecord.h"
#include "datastore/LocalDate.h"
#include "datastore/ProgressRecord.h"
#include "datastore/SecurityDataKey.h"
#include "market/StockRules.h"
#include <math.h>
#include <string.h>

namespace {

const DWORD BLOCK_MARK = 0xFFFFFFFF;
// Has to stay a multiple of 4: BuildIndex looks for the first mark at 4-byte steps chunk by chunk,
// and a word split between two chunks would be missed.
const DWORD SCAN_CHUNK = 64 * 1024;

// A float as an integer, truncated; out of range values are clamped and
// NaN is 0.
long ToLong(double d)
{
    // NaN is the one value unequal to itself. It passes neither range test below, so without this
    // line it would reach the cast, whose result is then undefined.
    if (d != d)
        return 0;
    if (d >= 2147483647.0)
        return 0x7FFFFFFF;
    if (d <= -2147483648.0)
        return (long)0x80000000;
    return (long)d;
}

DWORD ToDword(double d)
{
    if (d != d || d <= 0)
        return 0;
    if (d >= 4294967295.0)
        return 0xFFFFFFFF;
    return (DWORD)d;
}

bool IsIndexAmount(const StockKey& key)
{
    const WORD w = key.wMarketType;
    // 0x1100 and 0x120E pass; 0x1101 fails on its last digit and 0x1000 on its zero second digit.
    return (w & 0xF000) == 0x1000 && (w & 0x0F00) != 0 && ((w & 0x000F) == 0 || (w & 0x000F) == 0xE);
}

} // namespace

std::string MakeReaderIndexKey(const StockKey& key)
{
    // BuildIndex stores and Find looks up with this one key, so a change to its form cannot make
    // the two disagree.
    return std::string(MakeSecurityDataKey(SecurityMarketSlot(key.wMarketType), SecurityCodeOf(key)));
}

// Both sizes are those of .dad. The scan steps by them, so a reader of another layout has to set
// its own before anything is opened.
CDadFileReader::CDadFileReader()
    : m_nHeaderSize(32), m_nRecordSize(32), m_hFile(INVALID_HANDLE_VALUE), m_nLength(0), m_hProgress(NULL),
      m_pContinue(NULL), m_pMemory(NULL)
{
}

CDadFileReader::~CDadFileReader()
{
    Close();
}

void CDadFileReader::SetProgressTarget(HWND hWnd, const volatile LONG* pContinue)
{
    m_hProgress = hWnd;
    // Only the pointer is kept and it is read again before each block, so the flag must outlive
    // the indexing.
    m_pContinue = pContinue;
}

void CDadFileReader::Close()
{
    // Bytes given to OpenMemory are only forgotten, not freed. The index stays as it is, but with
    // the length at 0 ReadAt refuses to read its blocks; both open methods clear it themselves.
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_pMemory = NULL;
    m_nLength = 0;
}

BOOL CDadFileReader::ReadAt(LONGLONG nOffset, void* pBuffer, DWORD nSize) const
{
    // nSize widens to 64 bits in the sum, so an offset near 4 GB does not wrap round. On a closed
    // reader the zero length stops a read before the invalid handle is used.
    if (nOffset < 0 || nOffset + nSize > m_nLength)
        return FALSE;
    if (m_pMemory != NULL)
    {
        memcpy(pBuffer, m_pMemory + nOffset, nSize);
        return TRUE;
    }
    return ReadFileAt(m_hFile, nOffset, pBuffer, nSize);
}

BOOL CDadFileReader::IsMarkAt(LONGLONG nOffset) const
{
    DWORD dw = 0;
    return ReadAt(nOffset, &dw, 4) && dw == BLOCK_MARK;
}

int CDadFileReader::Open(LPCSTR lpszPath)
{
    Close();
    m_index.clear();
    const CString strPath = lpszPath != NULL ? lpszPath : "";
    if (strPath.IsEmpty())
        return 1;
    // The extension is compared with its dot and without regard to case, so "X.DAD" passes. A
    // derived reader's extension must also be four characters long, or nothing matches.
    if (strPath.GetLength() < 4 || strPath.Right(4).CompareNoCase(GetExtension()) != 0)
        return 0;
    // Others may read the file but not write to it while it is open, which keeps the indexed
    // offsets valid.
    m_hFile = CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    LARGE_INTEGER size = {};
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_hFile, &size))
    {
        Close();
        return 0;
    }
    m_nLength = size.QuadPart;
    // Without any slash both searches give -1, and Mid(0) then takes the whole path as the name.
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return IndexOpened(strPath.Mid(nSlash + 1));
}

int CDadFileReader::OpenMemory(const BYTE* pData, size_t nSize, LPCSTR lpszName)
{
    Close();
    m_index.clear();
    if (pData == NULL && nSize > 0)
        return 0;
    // Stands in for a null pointer of length 0, because ReadAt takes a null m_pMemory to mean a
    // file. With length 0 the byte is not read.
    static const BYTE s_empty = 0;
    m_pMemory = pData != NULL ? pData : &s_empty;
    m_nLength = (LONGLONG)nSize;
    return IndexOpened(lpszName != NULL ? lpszName : "");
}

std::vector<BYTE>& CDadFileReader::ScanBuffer()
{
    // No scan reads more than the file holds.
    const size_t nWanted = (size_t)std::min<LONGLONG>(SCAN_CHUNK, std::max<LONGLONG>(m_nLength, 4));
    // The buffer never shrinks, so bytes of an earlier read may lie behind the current ones:
    // callers go by their own count, not by its size. BuildIndex is done with its chunk before
    // GetBlockSize fills the same buffer.
    if (m_scan.size() < nWanted)
        m_scan.resize(nWanted);
    return m_scan;
}

int CDadFileReader::IndexOpened(const CString& strFileName)
{
    if (!CheckFile())
    {
        Close();
        return 0;
    }
    m_strFileName = strFileName;
    BuildIndex();
    // Also 1 when no block was found or the scan was cancelled; GetIndexedCount tells how many
    // securities there are.
    return 1;
}

void CDadFileReader::BuildIndex()
{
    // The first block: the first 4-byte word 0xFFFFFFFF.
    LONGLONG p = -1;
    std::vector<BYTE>& chunk = ScanBuffer();
    for (LONGLONG nAt = 0; p < 0 && nAt + 4 <= m_nLength; nAt += SCAN_CHUNK)
    {
        // Drops a tail of 1 to 3 bytes, which cannot hold a mark: of 70 bytes 68 are scanned.
        const DWORD n = (DWORD)std::min<LONGLONG>(SCAN_CHUNK, (m_nLength - nAt) & ~3LL);
        if (n < 4 || !ReadAt(nAt, chunk.data(), n))
            break;
        for (DWORD i = 0; i + 4 <= n; i += 4)
        {
            DWORD dw;
            memcpy(&dw, chunk.data() + i, 4);
            if (dw == BLOCK_MARK)
            {
                p = nAt + i;
                break;
            }
        }
    }
    SendProgress(m_hProgress, 5, (long)std::min<LONGLONG>(m_nLength, 0x7FFFFFFF), 0, m_strFileName);
    while (p >= 0 && p < m_nLength)
    {
        if (m_pContinue != NULL && *m_pContinue == 0)
            break;
        // GetBlockSize moves p on to the next block, so the start is kept here for the key, the
        // checks and the index.
        const LONGLONG nBlock = p;
        long nSize = 0;
        StockKey key;
        if (!GetBlockSize(p, nSize) || nSize < 0 || !ReadBlockKey(nBlock, key))
            break;
        // Header and area inside the file, the block's own mark, and the
        // next mark right after it (or the end of the file).
        if (nBlock + m_nHeaderSize + nSize > m_nLength || !IsMarkAt(nBlock) ||
            (p != m_nLength && !IsMarkAt(p)))
            break;
        char szCode[7];
        SendProgress(m_hProgress, 5, (long)std::min<LONGLONG>(m_nLength, 0x7FFFFFFF),
                     (long)std::min<LONGLONG>(p, 0x7FFFFFFF), StockCodeText(key, szCode));
        const std::string strKey = MakeReaderIndexKey(key);
        if (m_index.find(strKey) == m_index.end())
            m_index[strKey] = IndexEntry{nBlock, nSize};   // the first block of a security wins
    }
}

BOOL CDadFileReader::GetBlockSize(LONGLONG& nOffset, long& nSize)
{
    if (!IsMarkAt(nOffset))
        return FALSE;
    // Walk the records from the second one until a record starts with the
    // mark or the file ends.
    const LONGLONG nArea = nOffset + m_nHeaderSize;
    // The first record is taken as present without a look. With a block at 100 and three records,
    // the area starts at 132, the walk at 164, and the mark at 228 gives a size of 96 and the next
    // offset 228.
    LONGLONG nAt = nArea + m_nRecordSize;
    std::vector<BYTE>& chunk = ScanBuffer();
    bool bFound = false;
    while (!bFound && nAt < m_nLength)
    {
        const DWORD n = (DWORD)std::min<LONGLONG>(SCAN_CHUNK, m_nLength - nAt);
        if (!ReadAt(nAt, chunk.data(), n))
            return FALSE;
        DWORD i = 0;
        for (; i < n; i += m_nRecordSize)
        {
            DWORD dw = 0;
            if (i + 4 <= n)
                memcpy(&dw, chunk.data() + i, 4);
            if (i + 4 <= n && dw == BLOCK_MARK)
            {
                bFound = true;
                break;
            }
        }
        // i is the mark's position or the first record start past the chunk. With 30-byte records
        // a full chunk ends at i = 65550, not 65536, so the next chunk again begins on a record. A
        // file ending inside a record gives a size beyond its end, and BuildIndex then rejects the
        // block.
        nAt += i;
    }
    if (nAt - nArea > 0x7FFFFFFF)
        return FALSE;
    nSize = (long)(nAt - nArea);
    nOffset = nArea + nSize;
    return TRUE;
}

BOOL CDadFileReader::ReadBlockKey(LONGLONG nOffset, StockKey& key)
{
    // The ninth byte stays zero and ends the text when all 8 characters are used.
    char text[9] = {};
    if (!ReadAt(nOffset + 4, text, 8))
        return FALSE;
    CString strText(text);      // up to a zero byte
    strText.TrimRight(' ');
    if (strText.GetLength() < 3)
        return FALSE;
    CString strMarket = strText.Left(2);
    strMarket.MakeUpper();
    CString strCode = strText.Mid(2);
    key = StockKey();
    if (strMarket == "SH")
        key.wMarketType = 0x1100;
    else if (strMarket == "SZ")
    {
        key.wMarketType = 0x1200;
        // Short Shenzhen codes lack their leading zeros: "SZ1234" becomes 001234.
        if (strCode.GetLength() <= 5)
            strCode = "00" + strCode;
    }
    else
        return FALSE;
    SetStockCode(key, strCode.Left(6));
    return TRUE;
}

const CDadFileReader::IndexEntry* CDadFileReader::Find(const StockKey& key) const
{
    auto it = m_index.find(MakeReaderIndexKey(key));
    return it != m_index.end() ? &it->second : NULL;
}

const std::vector<BYTE>* CDadFileReader::GetBlockData(const StockKey& key)
{
    const IndexEntry* pEntry = Find(key);
    if (pEntry == NULL || pEntry->nSize <= 0)
        return NULL;
    m_block.resize((size_t)pEntry->nSize);
    if (!ReadAt(pEntry->nOffset + m_nHeaderSize, m_block.data(), (DWORD)pEntry->nSize))
    {
        m_block.clear();
        return NULL;
    }
    return &m_block;
}

KLineRecordBuffer* CDadFileReader::ReadKLineRecords(const StockKey& key, int nMultiplier)
{
    const std::vector<BYTE>* pData = GetBlockData(key);
    const int n = pData != NULL ? (int)(pData->size() / m_nRecordSize) : 0;
    if (n <= 0 || !m_bars.SetCount(n))
        return NULL;
    if (nMultiplier <= 0)
        nMultiplier = 1;
    const bool bIntAmount = IsIndexAmount(key);
    for (int i = 0; i < n; i++)
    {
        const BYTE* p = pData->data() + (size_t)i * m_nRecordSize;
        long lTime;
        float f[6];
        long lAmount;
        memcpy(&lTime, p, 4);
        // The six floats cover bytes 4 to 27, so f[5] holds the same four bytes that are read as
        // an integer into lAmount.
        memcpy(f, p + 4, sizeof(f));
        memcpy(&lAmount, p + 24, 4);
        KLineRecord& bar = m_bars[i];
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = (DWORD)LocalDateOfTime(lTime);
        bar.lOpen = ToLong((double)f[0] * nMultiplier);
        bar.lHigh = ToLong((double)f[1] * nMultiplier);
        bar.lLow = ToLong((double)f[2] * nMultiplier);
        bar.lClose = ToLong((double)f[3] * nMultiplier);
        bar.dwVolume = ToDword(f[4]);
        if (!bIntAmount)
        {
            float fAmount;
            memcpy(&fAmount, p + 24, 4);
            lAmount = ToLong(fAmount);
        }
        bar.lAmount = lAmount;
    }
    return &m_bars;
}

const std::vector<BYTE>* CDadFileReader::ReadRawRecords(const StockKey& key)
{
    const std::vector<BYTE>* pData = GetBlockData(key);
    const size_t n = pData != NULL ? pData->size() / m_nRecordSize : 0;
    if (n == 0)
        return NULL;
    m_raw.assign(n * 30, 0);
    for (size_t i = 0; i < n; i++)
    {
        BYTE* pOut = m_raw.data() + i * 30;
        // The record's last four bytes are dropped and the final two of the 30 keep the zero from
        // assign. Unlike in ReadKLineRecords, the amount keeps the form it has in the file.
        memcpy(pOut, pData->data() + i * m_nRecordSize, 28);
        long lTime;
        memcpy(&lTime, pOut, 4);
        const long lDate = LocalDateOfTime(lTime);
        memcpy(pOut, &lDate, 4);
    }
    return &m_raw;
}

int CDadFileReader::OpenSource(CString strSource)
{
    // Open returns 1 for an empty path although nothing is open; the handle test turns that into a
    // failure for a bar source.
    return Open(strSource) && m_hFile != INVALID_HANDLE_VALUE ? 1 : 0;
}

KLineRecordBuffer* CDadFileReader::ReadBars(const BarSourceRequest* pRequest)
{
    if (pRequest == NULL || pRequest->wKind != PERIOD_CODE_DAY)
        return NULL;
    const StockKey key = pRequest->key;
    return ReadKLineRecords(key, GetPriceUnit(&key));
}
