// The dated finance history of one security as the formula data source
// keeps it: an array of 486-byte records, found by date and read by field
// id (50000 + i: figure i; 50118: the date).
#pragma once
#include "fw/afx.h"
#include "formula/FormulaCell.h"

#pragma pack(push, 1)
struct HistFinanceRecord
{
    char szCode[6];
    long lDate;             // yyyymmdd
    BYTE reserved[4];
    float fFigures[118];
};
struct HistFinanceHeader
{
    long lFirst;
    long lSecond;
    BYTE reserved[8];
    char szName[32];
};
#pragma pack(pop)
static_assert(sizeof(HistFinanceRecord) == 486, "the history finance record");
static_assert(sizeof(HistFinanceHeader) == 48, "the history finance header");

enum
{
    HISTFINANCE_FIELD_FIRST = 50000,
    HISTFINANCE_FIELD_DATE = 50118,
};

// A figure (50000..50117) or the date (50118) as a number; the formula
// engine's FORMULA_NO_VALUE_LOW for any other id and a NULL record.
FormulaCell GetHistFinanceValue(const HistFinanceRecord* pRecord, int nFieldId);
// The field id of a text: trimmed, beginning with a digit and read as
// n <= 999: 50000 + n; else -1. pnSecond (optional) receives 0.
int HistFinanceFieldId(LPCSTR lpszText, int* pnSecond = NULL);

class HistFinanceBuffer
{
public:
    HistFinanceBuffer();
    ~HistFinanceBuffer();

    // Copies nCount records in (the old ones are freed); FALSE when the
    // memory cannot be had (the buffer is then empty).
    BOOL SetRecords(const HistFinanceRecord* pRecords, int nCount);
    int GetCount() const { return m_nSize / (int)sizeof(HistFinanceRecord); }
    // NULL for i < 0 or i >= the count.
    const HistFinanceRecord* GetRecord(int i) const;

    void SortByDate();
    // With bBisect: the record of the date, else the first record after it
    // (the count, or nEnd, when the date lies after every record: no record
    // beyond the count is read). Else with bSorted: a sorted search for the
    // date. Else the first record of the date. -1 without data or when not
    // found. A negative nFirst is 0, a negative nEnd the count.
    long FindByDate(long lDate, long nFirst, long nEnd, BOOL bBisect, BOOL bSorted) const;
    // The index range [first, end) of the dates from..to. With from != to:
    // first is FindByDate's bisection of from (0 for from <= 0) and end that
    // of to (the count when from > to); both may be the count, when the
    // dates lie after every record (an empty range); a bisection without
    // data is -1. With from == to: -1 is the last record alone, a date its
    // record alone (first -1 and end 0 when there is none), else every
    // record; first -1 and end 0 without data. Callers read only indexes
    // in [0, count).
    void FindDateRange(long lFrom, long lTo, long& nFirst, long& nEnd) const;

    // The statements of a security from its file FinancialData\<code>.dat
    // (a code beginning with "003" reads the file of the code beginning
    // with "600"), sorted by date. FALSE, and the buffer empty, when the
    // file is missing, empty, larger than 16 MiB or not whole records. The
    // header is left as it is.
    BOOL LoadFile(LPCSTR lpszCode);

    // The 48-byte header (made when missing); the name at most 32 characters.
    BOOL SetHeader(long lFirst, long lSecond, LPCSTR lpszName);
    BOOL IsHeader(long lSecond, LPCSTR lpszName) const;
    // Frees the header.
    void ClearHeader();
    const HistFinanceHeader* GetHeader() const { return m_pHeader; }
    // No data, another code (six characters) or a first date before 19710101.
    BOOL NeedsLoad(LPCSTR lpszCode) const;
    void Free();

private:
    HistFinanceBuffer(const HistFinanceBuffer&) = delete;
    HistFinanceBuffer& operator=(const HistFinanceBuffer&) = delete;

    BYTE* m_pData;
    int m_nSize;
    HistFinanceHeader* m_pHeader;
    bool m_bDataHooked;     // taken through the program's allocator pair
    bool m_bHeaderHooked;
};
