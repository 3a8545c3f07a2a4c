// The option rows of the options quote dialog.
#include "features/hongkong/OptionRowTable.h"
#include <cstring>

void OptionRowTable::Clear()
{
    m_block.clear();
    m_rows.clear();
    m_months.clear();
}

// 200 bytes give 200 / 83 = 2 rows: m_block keeps the 200 bytes, m_rows the first 166. pBlock must
// not point into this table's own block, which Clear empties before the copy.
void OptionRowTable::Take(const BYTE* pBlock, int nLength)
{
    Clear();
    if (pBlock == NULL || nLength <= 0)
        return;
    m_block.assign(pBlock, pBlock + nLength);
    const int nRows = nLength / OPTION_ROW_SIZE;
    m_rows.assign(pBlock, pBlock + (size_t)nRows * OPTION_ROW_SIZE);
    for (int i = 0; i < nRows; i++)
    {
        const long lKey = GetKey(i);
        // Keys 12345601 and 12345699 share 123456 and so one month; the same month met again after
        // another one opens a new group.
        if (m_months.empty() || m_months.back().lKey / 100 != lKey / 100)
            m_months.push_back(OptionMonth{lKey, i, i});
        else
            m_months.back().nLast = i;
    }
}

long OptionRowTable::GetKey(int nRow) const
{
    int32_t nKey = 0;
    // Copied bytewise because row 1 starts at byte 83, off any 4-byte boundary.
    if (nRow >= 0 && nRow < GetRowCount())
        memcpy(&nKey, &m_rows[(size_t)nRow * OPTION_ROW_SIZE], sizeof(nKey));
    return (long)nKey;
}

BOOL OptionRowTable::IsPut(int nRow) const
{
    return nRow >= 0 && nRow < GetRowCount() && m_rows[(size_t)nRow * OPTION_ROW_SIZE + OPTION_ROW_SIDE] == 'P';
}

float OptionRowTable::GetFloat(int nRow, int nOffset) const
{
    float f = 0.0f;
    // The last offset that still holds a whole float is 79.
    if (nRow >= 0 && nRow < GetRowCount() && nOffset >= 0 && nOffset + (int)sizeof(f) <= OPTION_ROW_SIZE)
        memcpy(&f, &m_rows[(size_t)nRow * OPTION_ROW_SIZE + nOffset], sizeof(f));
    return f;
}

CString OptionRowTable::MonthLabel(long lKey)
{
    CString strKey;
    strKey.Format("%ld", lKey);
    return strKey.Left(4) + " - " + strKey.Mid(4, 2);
}
