/*
 * Keeps one array of packed finance records and an optional header, and answers lookups by date
 * and by field id. Records come in through SetRecords or LoadFile, both of which first drop the
 * old ones. The bisecting and sorted searches rely on ascending dates: LoadFile sorts by itself,
 * but after SetRecords the caller must run SortByDate unless the records are already in order.
 * Data and header each remember which allocator they came from.
 */
#include "formula/HistFinanceBuffer.h"
#include "base/MemHookPointers.h"
#include "base/RecordSort.h"
#include "base/SysPath.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Memory through the program's allocator pair when one is installed, else
// the heap; bHooked remembers which, so that it goes back the same way.
void* Take(size_t n, bool& bHooked)
{
    // Both hooks must be there; with one alone the heap is used, since a block must go back the
    // way it came.
    bHooked = GetMemAllocHookProc() != NULL && GetMemFreeHookProc() != NULL;
    if (bHooked)
        return HookAlloc((INT_PTR)n, MEMHOOK_BYTES);
    return calloc(1, n);
}

void Give(void* p, bool bHooked)
{
    if (p == NULL)
        return;
    if (bHooked)
        HookFree(p, MEMHOOK_BYTES);
    else
        free(p);
}

} // namespace

FormulaCell GetHistFinanceValue(const HistFinanceRecord* pRecord, int nFieldId)
{
    if (pRecord == NULL)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    if (nFieldId == HISTFINANCE_FIELD_DATE)
        return FormulaCell((double)pRecord->lDate);
    // The date id is one past the last figure: 50000 to 50117 map to indexes 0 to 117, so 50003
    // reads fFigures[3].
    if (nFieldId >= HISTFINANCE_FIELD_FIRST && nFieldId < HISTFINANCE_FIELD_DATE)
        return FormulaCell(pRecord->fFigures[nFieldId - HISTFINANCE_FIELD_FIRST]);
    return FormulaCell(FORMULA_NO_VALUE_LOW);
}

int HistFinanceFieldId(LPCSTR lpszText, int* pnSecond)
{
    if (pnSecond != NULL)
        *pnSecond = 0;
    CString s = lpszText != NULL ? lpszText : "";
    s.Trim();
    if (s.IsEmpty() || !isdigit((unsigned char)s[0]))
        return -1;
    const long n = strtol(s, NULL, 10);
    // Text after the digits is ignored, so "12abc" gives 50012. "118" gives the date's id, and 119
    // to 999 give ids that GetHistFinanceValue answers with FORMULA_NO_VALUE_LOW.
    return n >= 0 && n <= 999 ? HISTFINANCE_FIELD_FIRST + (int)n : -1;
}

HistFinanceBuffer::HistFinanceBuffer()
    : m_pData(NULL), m_nSize(0), m_pHeader(NULL), m_bDataHooked(false), m_bHeaderHooked(false)
{
}

HistFinanceBuffer::~HistFinanceBuffer()
{
    Free();
}

BOOL HistFinanceBuffer::SetRecords(const HistFinanceRecord* pRecords, int nCount)
{
    // The old block goes before the copy, so pRecords must not point into this buffer.
    Give(m_pData, m_bDataHooked);
    m_pData = NULL;
    m_nSize = 0;
    if (pRecords == NULL || nCount <= 0)
        return TRUE;
    const size_t n = (size_t)nCount * sizeof(HistFinanceRecord);
    m_pData = (BYTE*)Take(n, m_bDataHooked);
    if (m_pData == NULL)
        return FALSE;
    memcpy(m_pData, pRecords, n);
    m_nSize = (int)n;
    return TRUE;
}

const HistFinanceRecord* HistFinanceBuffer::GetRecord(int i) const
{
    if (m_pData == NULL || i < 0 || i >= GetCount())
        return NULL;
    return (const HistFinanceRecord*)m_pData + i;
}

void HistFinanceBuffer::SortByDate()
{
    if (GetCount() < 2)
        return;
    // 6 is the offset of lDate, right after the six code bytes of the packed record; the last
    // number is an inclusive index.
    SortRecordParam param = {m_pData, (short)sizeof(HistFinanceRecord), 6, RECORD_KEY_INT32, 0, GetCount() - 1};
    SortRecordsAscending(&param);
}

long HistFinanceBuffer::FindByDate(long lDate, long nFirst, long nEnd, BOOL bBisect, BOOL bSorted) const
{
    const long n = GetCount();
    if (m_pData == NULL || n <= 0)
        return -1;
    if (nFirst < 0)
        nFirst = 0;
    if (nEnd < 0 || nEnd > n)
        nEnd = n;
    if (nFirst > nEnd)
        return -1;
    const HistFinanceRecord* p = (const HistFinanceRecord*)m_pData;
    if (bBisect)
    {
        // With the dates 20200331, 20200630 and 20200930, a search for 20200701 tries index 1,
        // moves lo to 2 and returns 2, the first later date; 20201231 ends with lo at 3, the
        // count. Among equal dates it returns whichever it meets, not always the first.
        long lo = nFirst, hi = nEnd;    // mid stays below hi <= the count
        while (lo < hi)
        {
            const long mid = (lo + hi) / 2;
            if (p[mid].lDate == lDate)
                return mid;
            if (p[mid].lDate > lDate)
            {
                // Testing mid == nFirst first keeps p[mid - 1] inside the range.
                if (mid == nFirst || p[mid - 1].lDate < lDate)
                    return mid;     // the first record after the date
                hi = mid;
            }
            else
                lo = mid + 1;
        }
        return lo;
    }
    if (bSorted)
    {
        if (nEnd <= nFirst)
            return -1;
        SortRecordParam param = {m_pData, (short)sizeof(HistFinanceRecord), 6, RECORD_KEY_INT32, nFirst, nEnd - 1};
        return FindSortedRecord(&param, &lDate, TRUE);
    }
    for (long i = nFirst; i < nEnd; i++)
    {
        if (p[i].lDate == lDate)
            return i;
    }
    return -1;
}

void HistFinanceBuffer::FindDateRange(long lFrom, long lTo, long& nFirst, long& nEnd) const
{
    const long n = GetCount();
    nFirst = 0;
    nEnd = n;
    if (lFrom != lTo)
    {
        if (lFrom > 0)
            nFirst = FindByDate(lFrom, -1, -1, TRUE, FALSE);
        // nEnd is exclusive, so a record dated lTo itself stays outside the range. The search can
        // start at nFirst because lTo is the later date.
        if (lFrom < lTo)
            nEnd = FindByDate(lTo, nFirst, -1, TRUE, FALSE);
        return;
    }
    if (n <= 0)
    {
        nFirst = -1;
        nEnd = 0;
        return;
    }
    if (lFrom == -1)
        nFirst = n - 1;
    else if (lFrom > 0)
    {
        nFirst = FindByDate(lFrom, -1, -1, FALSE, TRUE);
        // A miss leaves nFirst at -1, and the same sum then makes nEnd 0.
        nEnd = nFirst + 1;
    }
}

BOOL HistFinanceBuffer::SetHeader(long lFirst, long lSecond, LPCSTR lpszName)
{
    if (m_pHeader == NULL)
    {
        m_pHeader = (HistFinanceHeader*)Take(sizeof(HistFinanceHeader), m_bHeaderHooked);
        if (m_pHeader == NULL)
            return FALSE;
        // Clears the reserved bytes too, which are not set below; zeroed memory is certain from
        // calloc alone.
        memset(m_pHeader, 0, sizeof(*m_pHeader));
    }
    m_pHeader->lFirst = lFirst;
    m_pHeader->lSecond = lSecond;
    memset(m_pHeader->szName, 0, sizeof(m_pHeader->szName));
    // A name of 32 characters fills the field without a terminating NUL, so IsHeader compares with
    // a length bound.
    strncpy(m_pHeader->szName, lpszName != NULL ? lpszName : "", sizeof(m_pHeader->szName));
    return TRUE;
}

void HistFinanceBuffer::ClearHeader()
{
    Give(m_pHeader, m_bHeaderHooked);
    m_pHeader = NULL;
}

BOOL HistFinanceBuffer::LoadFile(LPCSTR lpszCode)
{
    const DWORD MAX_FILE_BYTES = 16u << 20;
    // Dropped before the checks, so a failure below leaves the buffer empty.
    Give(m_pData, m_bDataHooked);
    m_pData = NULL;
    m_nSize = 0;
    CString strCode = lpszCode != NULL ? lpszCode : "";
    strCode = strCode.Left(6);
    if (strCode.IsEmpty())
        return FALSE;
    // Codes are file names: nothing but letters and digits.
    for (int i = 0; i < strCode.GetLength(); i++)
        if (!isalnum((unsigned char)strCode[i]))
            return FALSE;
    if (strCode.Left(3) == "003")
        strCode = "600" + strCode.Mid(3);
    const CString strPath = GetSysPath(SYSPATH_FINANCIALDATA) + strCode + ".dat";
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    // The size limit comes before the narrowing to DWORD and int. 972 bytes are two records; 1000
    // are refused.
    BOOL bOk = ::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= MAX_FILE_BYTES &&
               size.QuadPart % (LONGLONG)sizeof(HistFinanceRecord) == 0;
    if (bOk)
    {
        const DWORD dwBytes = (DWORD)size.QuadPart;
        m_pData = (BYTE*)Take(dwBytes, m_bDataHooked);
        DWORD dwRead = 0;
        bOk = m_pData != NULL && ::ReadFile(hFile, m_pData, dwBytes, &dwRead, NULL) && dwRead == dwBytes;
        if (bOk)
            m_nSize = (int)dwBytes;
        else
        {
            Give(m_pData, m_bDataHooked);
            m_pData = NULL;
        }
    }
    ::CloseHandle(hFile);
    if (bOk)
        SortByDate();
    return bOk;
}

BOOL HistFinanceBuffer::IsHeader(long lSecond, LPCSTR lpszName) const
{
    if (m_pHeader == NULL || m_pHeader->lSecond != lSecond)
        return FALSE;
    return strncmp(m_pHeader->szName, lpszName != NULL ? lpszName : "", sizeof(m_pHeader->szName)) == 0;
}

BOOL HistFinanceBuffer::NeedsLoad(LPCSTR lpszCode) const
{
    const HistFinanceRecord* p = GetRecord(0);
    if (p == NULL)
        return TRUE;
    // szCode need not end in a NUL, hence the bound of 6. A null or empty code skips this test and
    // leaves the date to decide.
    if (lpszCode != NULL && *lpszCode != '\0' && strncmp(p->szCode, lpszCode, 6) != 0)
        return TRUE;
    return p->lDate < 19710101;
}

void HistFinanceBuffer::Free()
{
    Give(m_pData, m_bDataHooked);
    Give(m_pHeader, m_bHeaderHooked);
    // Cleared so that a later Free, such as the destructor's, does not release the blocks twice.
    m_pData = NULL;
    m_pHeader = NULL;
    m_nSize = 0;
}
