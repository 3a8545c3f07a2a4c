// The hot block report's cache and its file.
#include "grid/analysis/BlockReportCache.h"
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/analysis/ReportRowCells.h"
#include "base/DateTimeHelpers.h"
#include "market/StockLookup.h"
#include "fw/File.h"
#include <string.h>
#include <vector>

namespace {

const size_t CODE_CHARS = 6;
const size_t FULL_NAME_CHARS = 32;
const size_t INITIALS_BYTES = 16;

void PutBytes(CByteArray& out, const void* p, size_t n)
{
    const INT_PTR nAt = out.GetSize();
    out.SetSize(nAt + (INT_PTR)n);
    if (n > 0)
        memcpy(out.GetData() + nAt, p, n);
}

// Narrowed to 4 bytes, so the file layout does not depend on the size of long.
void PutLong(CByteArray& out, long n)
{
    const int v = (int)n;
    PutBytes(out, &v, 4);
}

// Writes the length, then the bytes without a terminator. Up to 254 the length is one byte; up to
// 65533 it is 0xFF and a word; above that 0xFF, 0xFFFF and four bytes. A string of 300 bytes
// starts FF 2C 01. Both String readers of Reader undo this and must change with it.
void PutString(CByteArray& out, const void* p, size_t n)
{
    if (n < 0xFF)
    {
        const BYTE b = (BYTE)n;
        PutBytes(out, &b, 1);
    }
    else if (n < 0xFFFE)
    {
        const BYTE b = 0xFF;
        const WORD w = (WORD)n;
        PutBytes(out, &b, 1);
        PutBytes(out, &w, 2);
    }
    else
    {
        const BYTE b = 0xFF;
        const WORD w = 0xFFFF;
        const DWORD dw = (DWORD)n;
        PutBytes(out, &b, 1);
        PutBytes(out, &w, 2);
        PutBytes(out, &dw, 4);
    }
    PutBytes(out, p, n);
}

void PutString(CByteArray& out, const CString& s)
{
    PutString(out, (LPCSTR)s, (size_t)s.GetLength());
}

// Reads within the bytes; the first shortfall marks the reader failed and
// every later read gives zeros.
class Reader
{
public:
    // Null data starts out failed, so an empty buffer needs no test of its own.
    Reader(const BYTE* p, size_t n) : m_p(p), m_n(n), m_pos(0), m_ok(p != NULL) {}

    bool Ok() const { return m_ok; }
    size_t Left() const { return m_ok ? m_n - m_pos : 0; }

    bool Bytes(void* pOut, size_t n)
    {
        // Compared with what is left instead of adding n to the position, which could overflow for
        // a huge length. The position never passes m_n, so the subtraction cannot wrap.
        if (!m_ok || n > m_n - m_pos)
        {
            m_ok = false;
            if (pOut != NULL)
                memset(pOut, 0, n);
            return false;
        }
        if (pOut != NULL)
            memcpy(pOut, m_p + m_pos, n);
        m_pos += n;
        return true;
    }
    long Long()
    {
        int v = 0;
        Bytes(&v, 4);
        return v;
    }
    WORD Word()
    {
        WORD w = 0;
        Bytes(&w, 2);
        return w;
    }
    BYTE Byte()
    {
        BYTE b = 0;
        Bytes(&b, 1);
        return b;
    }
    // An archive string; its first nKeep bytes go to pOut (zero-padded).
    void String(char* pOut, size_t nKeep)
    {
        memset(pOut, 0, nKeep);
        size_t n = Byte();
        if (n == 0xFF)
        {
            n = Word();
            if (n == 0xFFFF)
                n = (DWORD)Long();
        }
        if (!m_ok || n > m_n - m_pos)
        {
            m_ok = false;
            return;
        }
        // Keeps at most nKeep bytes but steps over the whole string, so the next field is read
        // from the right place. A string that fills the buffer leaves no terminator.
        memcpy(pOut, m_p + m_pos, n < nKeep ? n : nKeep);
        m_pos += n;
    }
    CString String()
    {
        size_t n = Byte();
        if (n == 0xFF)
        {
            n = Word();
            if (n == 0xFFFF)
                n = (DWORD)Long();
        }
        if (!m_ok || n > m_n - m_pos)
        {
            m_ok = false;
            return CString();
        }
        CString s((LPCSTR)(m_p + m_pos), (int)n);
        m_pos += n;
        return s;
    }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos;
    bool m_ok;
};

struct ReadCell
{
    long id;
    BOOL textOnly;
    CString text;
    CString unit;
};

// Holds a parsed row until the whole file has proved readable.
struct ReadRow
{
    LongNameStockEntry entry;
    std::vector<ReadCell> cells;
};

} // namespace

// A new cache carries the current date and time but no rows, so it does not count as fresh.
BlockReportCache::BlockReportCache(CGridReportAnalysisBase* pOwner)
    : m_nMagic(BLOCK_REPORT_MAGIC), m_nDate(GetTodayDate()), m_nTime(GetNowTimeNumber()), m_nReserved1(0),
      m_nReserved2(0), m_pOwner(pOwner)
{
    m_rows.InitHashTable(10);
}

BlockReportCache::~BlockReportCache()
{
    ClearRows();
}

// The key's code may fill its 6 bytes without a terminator, hence the copy into 7. The market type
// is not part of the map key: entries with equal codes share one row.
CString BlockReportCache::CodeOf(const StockEntry* pEntry)
{
    char szCode[CODE_CHARS + 1] = {};
    memcpy(szCode, pEntry->m_key.szCode, CODE_CHARS);
    return CString(szCode);
}

// Stores the pointer to the cells without taking ownership; null is allowed and StoreTo tries to
// resolve it later. For a known code only the pointer is replaced, and the entry stays as first
// stored.
int BlockReportCache::Update(const StockEntry* pEntry, ReportRowCells* pCells)
{
    if (pEntry == NULL)
        return 0;
    if (BlockRowRecord* pRow = Find(pEntry))
    {
        pRow->pCells = pCells;
        return 1;
    }
    BlockRowRecord* pRow = new BlockRowRecord;
    pRow->entry.CopyFrom(pEntry);
    pRow->pCells = pCells;
    m_rows.SetAt(CodeOf(pEntry), pRow);
    return 1;
}

BlockRowRecord* BlockReportCache::Find(const StockEntry* pEntry) const
{
    void* p = NULL;
    return pEntry != NULL && m_rows.Lookup(CodeOf(pEntry), p) ? (BlockRowRecord*)p : NULL;
}

// Frees the row records but not the cells, which belong to the report.
void BlockReportCache::ClearRows()
{
    POSITION pos = m_rows.GetStartPosition();
    while (pos != NULL)
    {
        CString strCode;
        void* p = NULL;
        m_rows.GetNextAssoc(pos, strCode, p);
        BlockRowRecord* pRow = (BlockRowRecord*)p;
        pRow->pCells = NULL;   // the report's
        delete pRow;
    }
    m_rows.RemoveAll();
}

int BlockReportCache::IsExpiredAt(int nMinutes, long nToday, long nNow) const
{
    // Any other date expires the cache at once, so the time comparison below only serves one day.
    if (nToday != m_nDate)
        return 1;
    return (nNow - m_nTime) / 100 >= nMinutes / 60 * 100 + nMinutes % 60 ? 1 : 0;
}

int BlockReportCache::IsExpired(int nMinutes) const
{
    return IsExpiredAt(nMinutes, GetTodayDate(), GetNowTimeNumber());
}

int BlockReportCache::IsFreshAt(long nToday, long nNow) const
{
    // A limit of 60 is compared as 100: a stamp of 93000 gives 99 at 102959, still fresh, and 100
    // at 103000, expired. A negative m_nReserved2 is the mark of a failed load, and a cache
    // without rows is never fresh.
    return m_nMagic == BLOCK_REPORT_MAGIC && m_nReserved2 >= 0 && !IsExpiredAt(60, nToday, nNow) &&
           m_rows.GetCount() > 0;
}

int BlockReportCache::IsFresh() const
{
    return IsFreshAt(GetTodayDate(), GetNowTimeNumber());
}

// Setting m_nReserved2 back to 0 also lifts the mark of a failed load.
void BlockReportCache::Stamp(long nToday, long nNow)
{
    m_nMagic = BLOCK_REPORT_MAGIC;
    m_nDate = nToday;
    m_nTime = nNow;
    m_nReserved1 = 0;
    m_nReserved2 = 0;
}

// Finds the block by its long name and returns the report's cells for it, which may add a row to
// the report. Null when there is no owner, no name or no such block.
ReportRowCells* BlockReportCache::OwnerCellsOf(const char* pszFullName)
{
    if (m_pOwner == NULL)
        return NULL;
    char szName[FULL_NAME_CHARS + 1] = {};
    // One byte more than the field, as a name of 32 bytes has no terminator.
    memcpy(szName, pszFullName, FULL_NAME_CHARS);
    if (szName[0] == 0)
        return NULL;
    StockEntry* pIndex = FindBlockStock(szName, TEXT_SEARCH_NAME);
    return pIndex != NULL ? m_pOwner->GetOrAddRowValues(pIndex) : NULL;
}

// LoadFrom reads these fields in the same order and widths, so a change here needs the same change
// there and makes older files unreadable.
void BlockReportCache::StoreTo(CByteArray& out)
{
    out.RemoveAll();
    PutLong(out, m_nMagic);
    PutLong(out, m_nDate);
    PutLong(out, m_nTime);
    PutLong(out, m_nReserved1);
    PutLong(out, m_nReserved2);
    PutLong(out, (long)m_reserved.GetSize());
    for (INT_PTR i = 0; i < m_reserved.GetSize(); i++)
        PutLong(out, m_reserved[i]);
    PutLong(out, (long)m_rows.GetCount());
    POSITION pos = m_rows.GetStartPosition();
    while (pos != NULL)
    {
        CString strCode;
        void* p = NULL;
        m_rows.GetNextAssoc(pos, strCode, p);
        BlockRowRecord* pRow = (BlockRowRecord*)p;
        PutBytes(out, &pRow->entry.m_key.wMarketType, 2);
        PutString(out, strCode);
        char szName[FULL_NAME_CHARS + 1] = {};
        memcpy(szName, pRow->entry.m_szLongName, FULL_NAME_CHARS);
        PutString(out, szName, strlen(szName));
        PutString(out, pRow->entry.m_szPinyin, INITIALS_BYTES);
        // A row stored without cells gets another chance here, and a pointer found this way stays
        // in the record.
        if (pRow->pCells == NULL)
            pRow->pCells = OwnerCellsOf(pRow->entry.m_szLongName);
        if (pRow->pCells == NULL)
        {
            // The zero count keeps the layout intact: the reader expects a count after every row's
            // strings.
            PutLong(out, 0);
            continue;
        }
        PutLong(out, pRow->pCells->GetCount());
        POSITION cellPos = pRow->pCells->GetStartPosition();
        while (cellPos != NULL)
        {
            long nColumn = 0;
            ReportValueCell* pCell = NULL;
            pRow->pCells->GetNext(cellPos, nColumn, pCell);
            PutLong(out, nColumn);
            const BYTE bTextOnly = pCell != NULL && pCell->textOnly ? 1 : 0;
            PutBytes(out, &bTextOnly, 1);
            PutString(out, pCell != NULL ? pCell->text : CString());
            PutString(out, pCell != NULL ? pCell->unit : CString());
        }
    }
}

// The bytes are built before the file is opened, because modeCreate empties an existing file at
// once.
int BlockReportCache::Save(LPCSTR lpszPath)
{
    if (lpszPath == NULL)
        return 0;
    CByteArray bytes;
    StoreTo(bytes);
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite))
        return 0;
    file.Write(bytes.GetData(), (UINT)bytes.GetSize());
    file.Close();
    return 1;
}

// Parses everything into locals first and changes the report only once the reader is still good at
// the end. The cache's own rows are dropped in either case. Returns 1 when loaded and 0 when
// damaged.
int BlockReportCache::LoadFrom(const BYTE* pData, size_t nLength)
{
    Reader in(pData, nLength);
    const long nMagic = in.Long();
    const long nDate = in.Long();
    const long nTime = in.Long();
    const long nReserved1 = in.Long();
    const long nReserved2 = in.Long();
    const long nReserved = in.Long();
    CArray<long, long> reserved;
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause.
    // Asking for one byte more than is left is how the reader is put into its failed state, after
    // which all counts read as 0.
    if (nReserved < 0 || (size_t)nReserved > in.Left() / 4)
        in.Bytes(NULL, in.Left() + 1);   // more values than bytes: damaged
    else
        for (long i = 0; i < nReserved; i++)
            reserved.Add(in.Long());
    const long nRows = in.Long();
    // A row takes at least 2 + 4 x 1 + 4 bytes.
    if (nRows < 0 || (size_t)nRows > in.Left() / 10)
        in.Bytes(NULL, in.Left() + 1);
    std::vector<ReadRow> rows;
    for (long r = 0; in.Ok() && r < nRows; r++)
    {
        rows.emplace_back();
        ReadRow& row = rows.back();
        row.entry.m_key.wMarketType = in.Word();
        char szCode[CODE_CHARS];
        in.String(szCode, CODE_CHARS);
        memcpy(row.entry.m_key.szCode, szCode, CODE_CHARS);
        in.String(row.entry.m_szLongName, FULL_NAME_CHARS);
        in.String(row.entry.m_szPinyin, INITIALS_BYTES);
        const long nCells = in.Long();
        // A cell takes at least 4 + 1 + 1 + 1 bytes.
        if (nCells < 0 || (size_t)nCells > in.Left() / 7)
        {
            in.Bytes(NULL, in.Left() + 1);
            break;
        }
        row.cells.resize((size_t)nCells);
        for (ReadCell& cell : row.cells)
        {
            cell.id = in.Long();
            cell.textOnly = in.Byte() != 0;
            cell.text = in.String();
            cell.unit = in.String();
        }
    }
    ClearRows();
    if (!in.Ok())
    {
        // Damaged: nothing of it is shown, and the report asks again.
        m_nReserved2 = -1;
        return 0;
    }
    // Must come before OwnerCellsOf below: that call fetches or adds cells in the report, which a
    // later clearing would take away again.
    if (m_pOwner != NULL)
        m_pOwner->ClearResults(TRUE, -1);
    // The magic number is taken over as read; IsFreshAt compares it, so a file with another number
    // loads but is not fresh.
    m_nMagic = nMagic;
    m_nDate = nDate;
    m_nTime = nTime;
    m_nReserved1 = nReserved1;
    m_nReserved2 = nReserved2;
    m_reserved.Copy(reserved);
    for (ReadRow& row : rows)
    {
        // A block no longer found keeps its row with null cells, and its values from the file are
        // dropped.
        ReportRowCells* pCells = OwnerCellsOf(row.entry.m_szLongName);
        if (pCells != NULL)
            for (const ReadCell& cell : row.cells)
                pCells->SetText(cell.id, cell.text, cell.unit, cell.textOnly);
        Update(&row.entry, pCells);
    }
    return 1;
}

// A file that cannot be opened leaves the cache as it was, whereas one that is too large or
// damaged clears it and marks it as failed.
int BlockReportCache::Load(LPCSTR lpszPath)
{
    if (lpszPath == NULL)
        return 0;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    const ULONGLONG nLength = file.GetLength();
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (nLength > BLOCK_REPORT_FILE_LIMIT)
    {
        ClearRows();
        m_nReserved2 = -1;
        return 0;
    }
    std::vector<BYTE> bytes((size_t)nLength);
    const UINT nRead = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
    file.Close();
    // Passes the number of bytes really read, so a short read is treated as a damaged file and not
    // padded with zeros.
    return LoadFrom(bytes.data(), nRead);
}
