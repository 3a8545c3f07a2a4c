/*
 * Holds one answer table of the information service and runs the queries over it. ParseAnswer
 * checks the header, splits the text and fills m_rows, and on the way records in m_arrMap which
 * answer column carries each expected name, so the answer may order its columns differently from
 * m_arrNames. GetColumn, GetRow and GetCell take positions in the answer, while GetNamedCell and
 * the code-length, child and kind queries go through the map. The public table reads depend on
 * m_bValid, which is set only after a parse that stored rows, so ParseAnswer has to run first.
 */
#include "features/account/InfoServiceRequest.h"
#include "base/SharedTables.h"
#include "market/UserServiceCodec.h"
#include <stdlib.h>

namespace {

const int INNER_HEADER_SIZE = (int)sizeof(ServiceBodyHeader);

// The decimal value of a field: leading white space and a sign, then
// digits; anything else reads as 0.
int DecimalOf(const CString& strField)
{
    // Reading stops at the first byte that is not a digit, so "12x" gives 12.
    return (int)strtol(strField, NULL, 10);
}

} // namespace

InfoServiceRequest::InfoServiceRequest() : m_nFunction(-1), m_bValid(0), m_nErrorNo(0)
{
}

InfoServiceRequest::InfoServiceRequest(const CStringArray& arrNames) : m_nFunction(-1), m_bValid(0), m_nErrorNo(0)
{
    SetColumnNames(arrNames);
}

InfoServiceRequest::InfoServiceRequest(const LPCSTR* pNames, int nCount) : m_nFunction(-1), m_bValid(0), m_nErrorNo(0)
{
    for (int i = 0; pNames != NULL && i < nCount; i++)
    {
        m_arrNames.Add(pNames[i]);
        m_arrMap.Add((UINT)i);
    }
}

InfoServiceRequest::InfoServiceRequest(short nFunction) : m_nFunction(nFunction), m_bValid(0), m_nErrorNo(0)
{
    int nCount = 0;
    const char* const* ppNames = FindServiceAnswerColumns(nFunction, &nCount);
    // A null list leaves m_arrNames empty, and ParseAnswer then has no names to match and accepts
    // any table whose counts add up.
    for (int i = 0; ppNames != NULL && i < nCount; i++)
    {
        m_arrNames.Add(ppNames[i]);
        m_arrMap.Add((UINT)i);
    }
}

InfoServiceRequest::~InfoServiceRequest()
{
    m_rows.ClearRows();
}

int InfoServiceRequest::IsValid() const
{
    return m_bValid;
}

int InfoServiceRequest::GetColumnCount() const
{
    if (!m_bValid || m_rows.GetSize() == 0)
        return -1;
    // SetTableSize gives the rows one common width, so the first row speaks for the whole table.
    return (int)m_rows[0].GetSize();
}

int InfoServiceRequest::GetRowCount() const
{
    return m_bValid ? (int)m_rows.GetSize() : -1;
}

int InfoServiceRequest::GetColumn(int nColumn, CStringArray& arrValues) const
{
    if (!m_bValid || nColumn < 0 || nColumn >= GetColumnCount())
        return -1;
    arrValues.RemoveAll();
    for (INT_PTR r = 0; r < m_rows.GetSize(); r++)
        arrValues.Add(nColumn < m_rows[r].GetSize() ? m_rows[r][nColumn] : CString());
    return (int)arrValues.GetSize();
}

int InfoServiceRequest::GetRow(int nRow, CStringArray& arrValues) const
{
    if (!m_bValid || nRow < 0 || nRow >= GetRowCount())
        return -1;
    arrValues.Copy(m_rows[nRow]);
    return (int)arrValues.GetSize();
}

CString InfoServiceRequest::GetCell(int nRow, int nColumn) const
{
    if (!m_bValid || nRow < 0 || nRow >= m_rows.GetSize() || nColumn < 0 || nColumn >= m_rows[nRow].GetSize())
        return CString();
    return m_rows[nRow][nColumn];
}

CString InfoServiceRequest::GetNamedCell(int nRow, LPCSTR lpszName) const
{
    if (!m_bValid || lpszName == NULL)
        return CString();
    for (int k = 0; k < (int)m_arrNames.GetSize(); k++)
    {
        // The first equal name decides. MappedValue checks the row number, so a bad nRow ends in
        // an empty text.
        if (m_arrNames[k].CompareNoCase(lpszName) == 0)
            return MappedValue(nRow, k);
    }
    return CString();
}

CString InfoServiceRequest::DefaultText() const
{
    return CString();
}

// Works in stages: header, stated length, fields, error answer, table shape, column names, cells.
// A failed stage returns 0 with m_bValid still 0, so rows kept from an earlier answer can no
// longer be read through the queries. m_nErrorNo can be 0 after a failure, as with a wrong
// function number, so callers must go by the return value.
int InfoServiceRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    m_bValid = 0;
    m_nErrorNo = 0;
    m_strErrorText.Empty();
    ServiceBodyHeader header;
    if (pInner == NULL || nSize < INNER_HEADER_SIZE)
    {
        m_strErrorText = "无效,或者功能号错误!!";
        return 0;
    }
    // The header is copied out because pInner may have any alignment.
    memcpy(&header, pInner, sizeof(header));
    if (header.nFunction != m_nFunction)
    {
        m_strErrorText = "无效,或者功能号错误!!";
        return 0;
    }
    CString strIncomplete;
    strIncomplete.Format("%d 待解析的数据不完整!!", (int)header.nFunction);
    // The stated text must lie inside the bytes received.
    const long lLength = (long)header.dwTextLength;
    // A dwTextLength of 0x80000000 or more turns negative in a 32-bit long, hence the first test.
    // With 100 bytes received and a 19-byte header, the text may be at most 81 bytes long.
    if (lLength < 0 || lLength > nSize - INNER_HEADER_SIZE)
    {
        m_nErrorNo = (int)header.lResult;
        m_strErrorText = strIncomplete;
        return 0;
    }
    CStringArray fields;
    const int n = lLength > 0 ? SplitToArray(CString((LPCSTR)pInner + INNER_HEADER_SIZE, (int)lLength), fields,
                                             CString((char)SERVICE_FIELD_SEPARATOR, 1))
                              : 0;
    // A table needs at least its two counts. A single field is taken as the message itself, and
    // the prepared text steps in when that is empty.
    if (n < 2)
    {
        m_nErrorNo = (int)header.lResult;
        if (n == 1)
            m_strErrorText = fields[0];
        if (m_strErrorText.IsEmpty())
            m_strErrorText = strIncomplete;
        return 0;
    }
    if (header.lResult != 0)
    {
        // An error answer: its number and text are the fifth and sixth fields.
        if (n < 6)
        {
            m_nErrorNo = (int)header.lResult;
            m_strErrorText = strIncomplete;
            return 0;
        }
        // The number inside the text wins over header.lResult, which is reported only when fields
        // are missing.
        m_nErrorNo = DecimalOf(fields[4]);
        m_strErrorText = fields[5];
        return 0;
    }
    const int nColumns = DecimalOf(fields[0]);
    const int nRows = DecimalOf(fields[1]);
    // The fields are two counts, one row of column names, then the cells. For 3 columns and 2 rows
    // that is 3 * (2 + 1) + 2 = 11 fields. The 64-bit product keeps huge counts from overflowing
    // into a false match.
    if (nColumns < 1 || nRows < 0 || (long long)nColumns * ((long long)nRows + 1) + 2 != (long long)n)
    {
        m_strErrorText = "数据分解完成,传回数据个数和行列不匹配";
        return 0;
    }
    const int nNames = (int)m_arrNames.GetSize();
    // Each name gets a slot first, because the matching below writes to m_arrMap[k] by index.
    m_arrMap.RemoveAll();
    for (int k = 0; k < nNames; k++)
        m_arrMap.Add(0);
    m_rows.ClearRows();
    int nMatches = 0;
    for (int c = 0; c < nColumns; c++)
    {
        const CString& strName = fields[c + 2];
        if (strName.IsEmpty())
            continue;
        for (int k = 0; k < nNames; k++)
        {
            if (m_arrNames[k].CompareNoCase(strName) == 0)
            {
                m_arrMap[k] = (UINT)c;
                nMatches++;
                // One answer column serves one expected name, so it adds at most 1 to nMatches.
                break;
            }
        }
    }
    // Columns with unexpected or empty names add nothing to the count, so an answer may carry more
    // columns than m_arrNames lists.
    if (nMatches != nNames)
    {
        m_strErrorText = "返回表结构,和内部存储表格不匹配";
        return 0;
    }
    if (m_rows.SetTableSize(nColumns, nRows))
    {
        for (int r = 0; r < nRows; r++)
        {
            // Cells start after the counts and the names. With 3 columns, row 1, column 2 is field
            // 3 + 2 + 1 * 3 + 2 = 10, the last of the 11 in a 2-row table.
            for (int c = 0; c < nColumns; c++)
                m_rows[r][c] = fields[nColumns + 2 + r * nColumns + c];
        }
    }
    // An answer without rows returns 1 yet stays not valid, so GetRowCount gives -1 for it, not 0.
    if (nRows > 0 && m_rows.GetSize() > 0)
        m_bValid = 1;
    return 1;
}

void InfoServiceRequest::Clear()
{
    m_bValid = 0;
    m_rows.ClearRows();
}

int InfoServiceRequest::GetMappedColumn(LPCSTR lpszName) const
{
    for (int k = 0; lpszName != NULL && k < m_arrNames.GetSize(); k++)
    {
        if (m_arrNames[k].CompareNoCase(lpszName) == 0)
            return MappedColumn(k);
    }
    return -1;
}

int InfoServiceRequest::MappedColumn(int k) const
{
    return k >= 0 && k < m_arrMap.GetSize() ? (int)m_arrMap[k] : -1;
}

CString InfoServiceRequest::MappedValue(int nRow, int k) const
{
    const int nColumn = MappedColumn(k);
    if (nColumn < 0 || nRow < 0 || nRow >= m_rows.GetSize() || nColumn >= m_rows[nRow].GetSize())
        return CString();
    return m_rows[nRow][nColumn];
}

int InfoServiceRequest::FindRowsByCodeLength(int nLength, CDWordArray& arrRows) const
{
    arrRows.RemoveAll();
    if (!m_bValid)
        return -1;
    for (int r = 0; r < (int)m_rows.GetSize(); r++)
    {
        // Without the map test a missing second name would read as an empty text and match every
        // row for nLength 0.
        if (MappedColumn(1) >= 0 && MappedValue(r, 1).GetLength() == nLength)
            arrRows.Add((DWORD)r);
    }
    return (int)arrRows.GetSize();
}

// For code "12" the row "123" is found, but "12" and "1234" are not. arrRows is emptied even when
// the result is -1.
int InfoServiceRequest::FindChildRows(const CString& strCode, CDWordArray& arrRows) const
{
    arrRows.RemoveAll();
    if (!m_bValid || strCode.IsEmpty())
        return -1;
    const int nCode = strCode.GetLength();
    for (int r = 0; r < (int)m_rows.GetSize(); r++)
    {
        const CString strValue = MappedValue(r, 1);
        // The length is compared first, so memcmp has nCode bytes to read on both sides. The
        // comparison minds letter case.
        if (MappedColumn(1) >= 0 && strValue.GetLength() == nCode + 1 &&
            memcmp((LPCSTR)strValue, (LPCSTR)strCode, (size_t)nCode) == 0)
            arrRows.Add((DWORD)r);
    }
    return (int)arrRows.GetSize();
}

int InfoServiceRequest::GetColumnByCodeLength(int nLength, int nColumn, CStringArray& arrValues) const
{
    if (!m_bValid || nColumn < 0 || nColumn >= GetColumnCount())
        return -1;
    arrValues.RemoveAll();
    for (int r = 0; r < (int)m_rows.GetSize(); r++)
    {
        // nColumn is a position in the answer, while the length test looks at the second expected
        // name, wherever the map puts it.
        if (nLength == 0 || MappedValue(r, 1).GetLength() == nLength)
            arrValues.Add(GetCell(r, nColumn));
    }
    return (int)arrValues.GetSize();
}

int InfoServiceRequest::GetThreeColumnsByKind(char cKind, CStringArray& arrFirst, CStringArray& arrThird,
                                              CStringArray& arrFifth) const
{
    if (!m_bValid)
        return -1;
    arrFirst.RemoveAll();
    arrThird.RemoveAll();
    arrFifth.RemoveAll();
    // Another kind, '0' for instance, switches the filter off and takes all rows.
    const bool bFilter = cKind == '1' || cKind == '2' || cKind == '3';
    for (int r = 0; r < (int)m_rows.GetSize(); r++)
    {
        const CString strFirst = MappedValue(r, 0);
        if (bFilter && strFirst != CString(cKind, 1))
            continue;
        // The three arrays grow together, so one index means the same row in each.
        arrFirst.Add(strFirst);
        arrThird.Add(MappedValue(r, 2));
        arrFifth.Add(MappedValue(r, 4));
    }
    return (int)arrFirst.GetSize();
}

int InfoServiceRequest::GetThreeColumnsByCodeLength(int nLength, CStringArray& arrFirst, CStringArray& arrSecond,
                                                    CStringArray& arrThird) const
{
    if (!m_bValid)
        return -1;
    arrFirst.RemoveAll();
    arrSecond.RemoveAll();
    arrThird.RemoveAll();
    for (int r = 0; r < (int)m_rows.GetSize(); r++)
    {
        const CString strSecond = MappedValue(r, 1);
        if (nLength != 0 && strSecond.GetLength() != nLength)
            continue;
        arrFirst.Add(MappedValue(r, 0));
        arrSecond.Add(strSecond);
        arrThird.Add(MappedValue(r, 2));
    }
    return (int)arrFirst.GetSize();
}

void InfoServiceRequest::SetColumnNames(const CStringArray& arrNames)
{
    // Rows already parsed are not matched again; the straight map holds until a later ParseAnswer
    // gets as far as the column names.
    m_arrNames.Copy(arrNames);
    m_arrMap.RemoveAll();
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
        m_arrMap.Add((UINT)i);
}
