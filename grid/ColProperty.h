// ColProperty: one column of the program-wide column catalogue: its title,
// the mask and format words of its data cells and of its heading item, its
// colour item, its width in characters and an optional caption spanning it
// and its member columns. Column ids are the string-resource ids of the
// built-in titles.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Defaults of the data cells: text, data, colours and format; right-aligned,
// vertically centred, one line.
enum : DWORD
{
    COLPROP_DEFAULT_CELL_MASK = 0x75,
    COLPROP_DEFAULT_CELL_FORMAT = 0x26,
    COLPROP_DEFAULT_WIDTH = 8,
};

// The values a settings dialog gives a new user-defined column.
struct ColPropertyInit
{
    const char* pszTitle;
    long nCellMask;
    long nCellFormat;
    long nColumnMask;
    long nColumnFormat;
    signed char cWidth;
};

#pragma pack(push, 1)
struct ColProperty
{
    // The title is the id in decimal; -1 for a cell word takes its default,
    // the other values are kept as given.
    ColProperty(int nId, long nCellMask = -1, long nCellFormat = -1, long nColumnMask = -1,
                long nColumnFormat = -1, long nColorId = -1, signed char cWidth = COLPROP_DEFAULT_WIDTH);
    explicit ColProperty(const ColPropertyInit& init);

    CString m_strTitle;
    DWORD m_dwCellMask;
    DWORD m_dwCellFormat;
    DWORD m_dwColumnMask;      // -1: not set (the column record computes it)
    long m_nColumnFormat;      // -1: not set
    long m_nColorId;           // colour item of the display settings, -1 none
    signed char m_cWidth;      // characters
    signed char m_cSavedWidth; // the width last read from or written to the file
    CString m_strSpanCaption;
    CPtrArray m_spanMembers;   // ColProperty*, not owned

private:
    ColProperty(const ColProperty&) = delete;
    ColProperty& operator=(const ColProperty&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(ColProperty) == 50, "packed record");
