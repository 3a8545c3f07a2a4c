// OptionRowTable: the option rows of one Hong Kong underlying, 83 bytes
// each as a row block brings them, grouped into contract months by key / 100
// (consecutive rows only) with the first and last row of every month.
#pragma once
#include "fw/afx.h"
#include <vector>

enum
{
    OPTION_ROW_SIZE = 83,
    OPTION_ROW_SIDE = 14,       // 'P' a put, anything else a call
    OPTION_ROW_STRIKE = 15,
    OPTION_ROW_BID = 43,
    OPTION_ROW_ASK = 47,
    OPTION_ROW_BID_QUANTITY = 51,
    OPTION_ROW_ASK_QUANTITY = 55,
};

struct OptionMonth
{
    long lKey;       // the key of the month's first row
    long nFirst;     // index of its first row
    long nLast;      // index of its last row
};

class OptionRowTable
{
public:
    // Takes every whole 83-byte row of the block in block order (a shorter
    // tail is left out) and indexes the months; the block is kept as it came.
    void Take(const BYTE* pBlock, int nLength);
    void Clear();

    int GetRowCount() const { return (int)(m_rows.size() / OPTION_ROW_SIZE); }
    int GetMonthCount() const { return (int)m_months.size(); }
    const OptionMonth& GetMonth(int i) const { return m_months[i]; }
    const std::vector<BYTE>& GetBlock() const { return m_block; }

    long GetKey(int nRow) const;
    BOOL IsPut(int nRow) const;
    // The 32-bit float at the offset of the row.
    float GetFloat(int nRow, int nOffset) const;

    // The month's label: the decimal key's first four characters, " - ",
    // its fifth and sixth characters (as many as there are).
    static CString MonthLabel(long lKey);

private:
    std::vector<BYTE> m_block;
    std::vector<BYTE> m_rows;
    std::vector<OptionMonth> m_months;
};
