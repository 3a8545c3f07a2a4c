// InfoServiceRequest: one function of the information service (columns,
// grades, services, operators): its function number, the answer columns it
// knows and, after ParseAnswer, the answer table with the queries over it.
// The concrete classes (one per function) add the request template and the
// default request. User-interface thread only.
#pragma once
#include "fw/afxcoll.h"
#include "features/account/InfoTableRows.h"

class InfoServiceRequest
{
public:
    InfoServiceRequest();
    explicit InfoServiceRequest(const CStringArray& arrNames);
    // Each name appended with a map entry equal to its position; nothing
    // for a null list or a count that is not positive.
    InfoServiceRequest(const LPCSTR* pNames, int nCount);
    virtual ~InfoServiceRequest();

    short GetFunctionNo() const { return m_nFunction; }
    const CStringArray& GetColumnNames() const { return m_arrNames; }

    virtual int IsValid() const;
    // -1 when not valid or without rows; else the answer's column count.
    virtual int GetColumnCount() const;
    // -1 when not valid; else the row count.
    virtual int GetRowCount() const;
    // The values of an answer column in row order and their count; -1 and
    // the array untouched when not valid or outside the table.
    virtual int GetColumn(int nColumn, CStringArray& arrValues) const;
    // A copy of the row (every answer column) and its size; -1 when not
    // valid or outside the table.
    virtual int GetRow(int nRow, CStringArray& arrValues) const;
    // The value; empty when not valid or outside the table.
    virtual CString GetCell(int nRow, int nColumn) const;
    // The value of the expected column of that name (letter case ignored)
    // in the row; empty when not valid, outside the table or not expected.
    CString GetNamedCell(int nRow, LPCSTR lpszName) const;
    // The request text with the function's default values.
    virtual CString DefaultText() const;
    // Parses an answer: pInner points at the answer's 19-byte header, then
    // its text; nSize is the number of bytes received there, and nothing
    // past them is read. 1 when taken as a table (valid when it has rows),
    // 0 with the error number and text set otherwise.
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
    // Not valid and no rows; names, map and error fields stay.
    virtual void Clear();

    int GetErrorNo() const { return m_nErrorNo; }
    CString GetErrorText() const { return m_strErrorText; }

    // Rows whose value of the second expected column is nLength bytes
    // long; their count, -1 when not valid.
    int FindRowsByCodeLength(int nLength, CDWordArray& arrRows) const;
    // Rows whose value of the second expected column is the code and one
    // byte more; their count, -1 when not valid or for an empty code.
    int FindChildRows(const CString& strCode, CDWordArray& arrRows) const;
    // The values of an answer column in the rows whose second-column value
    // is nLength bytes long (all rows for 0); -1 when not valid or the
    // column lies outside the table.
    int GetColumnByCodeLength(int nLength, int nColumn, CStringArray& arrValues) const;
    // The columns of the first, third and fifth expected names; for kind
    // '1', '2' or '3' only the rows whose first-column value is that one
    // character. -1 when not valid.
    int GetThreeColumnsByKind(char cKind, CStringArray& arrFirst, CStringArray& arrThird,
                              CStringArray& arrFifth) const;
    // The columns of the first three expected names in the rows whose
    // second-column value is nLength bytes long (all rows for 0); -1 when
    // not valid.
    int GetThreeColumnsByCodeLength(int nLength, CStringArray& arrFirst, CStringArray& arrSecond,
                                    CStringArray& arrThird) const;
    // The answer column of an expected name (letter case ignored), -1 for
    // a name the function does not expect.
    int GetMappedColumn(LPCSTR lpszName) const;
    // Replaces the expected names; the map becomes 0, 1, 2, ...
    void SetColumnNames(const CStringArray& arrNames);

protected:
    // A function of the protocol: its number and the answer columns the
    // program's column table gives it.
    explicit InfoServiceRequest(short nFunction);

    short m_nFunction;
    CStringArray m_arrNames;
    int m_bValid;
    CUIntArray m_arrMap;
    InfoTableRows m_rows;
    int m_nErrorNo;
    CString m_strErrorText;

private:
    InfoServiceRequest(const InfoServiceRequest&) = delete;
    InfoServiceRequest& operator=(const InfoServiceRequest&) = delete;

    // The answer column of the expected name k, or -1 without one.
    int MappedColumn(int k) const;
    // The value of row r at the answer column of the expected name k.
    CString MappedValue(int nRow, int k) const;
};
