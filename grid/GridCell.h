// CGridCell: one cell of the grid: state bits, the value text, the text the
// display shows and a caller's value. Owned by its row.
#pragma once
#include "fw/afx.h"

class CGridCell : public CObject
{
public:
    CGridCell() : m_dwState(0), m_nData(0) {}
    virtual ~CGridCell() {}

    // State, text, display text and data of the other cell.
    void CopyFrom(const CGridCell& other);

    DWORD m_dwState;
    CString m_strText;
    CString m_strDisplay;
    INT_PTR m_nData;

private:
    CGridCell(const CGridCell&) = delete;
    CGridCell& operator=(const CGridCell&) = delete;
};
