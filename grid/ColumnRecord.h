// ColumnRecord: one column of one report grid, made from the column
// catalogue. Its head has the layout of the grid's item record, so that it
// serves as the heading item of its column; its mask and format words point
// into the catalogue entry (a change there shows in every grid).
#pragma once
#include "grid/GridItemInfo.h"
#include "grid/ColProperty.h"

// Drawing and kind bits of a heading's mask word.
enum : DWORD
{
    COLMASK_STRIP_SIGN = 0x100,
    COLMASK_VALUE_MARK = 0x200,
    COLMASK_LINK = 0x400,
    COLMASK_KEEP_SIGN = 0x800,
    COLMASK_SIGN_HANDLING = 0xF00,   // the four bits above
    COLMASK_TEXT_KIND = 0x10000,
    COLMASK_VALUE_KIND = 0x20000,
    COLMASK_HBAR = 0x2000000,
    COLMASK_VBAR = 0x4000000,
    COLMASK_BAR_VALUE = 0x8000000,
    COLMASK_TWO_LEVEL = 0x10000000,
};

#pragma pack(push, 1)
struct ColumnRecord : public GridItemInfo
{
    explicit ColumnRecord(WORD wColumnId);
    ~ColumnRecord();

    // The catalogue entry, looked up and cached on first use.
    ColProperty* GetColProperty();
    // The catalogue title, else the name of the id.
    CString GetTitle();
    DWORD* GetCellMaskPtr();
    DWORD* GetCellFormatPtr();
    // With bToCatalogue the value goes to the catalogue entry's cell word,
    // else into the record's own heading word.
    void SetCellMask(DWORD dwValue, BOOL bToCatalogue);
    void SetCellFormat(DWORD dwValue, BOOL bToCatalogue);
    // From now on the heading mask word is the record's own (starting as
    // the catalogue's): a grid that sets it changes no other grid.
    void UseOwnMask();
    // The heading text colour: the entry's colour item, else 报表表头文本.
    void RefreshTextColor();

    BYTE m_nOwned;            // bit 0 mask holder, bit 1 format holder
    WORD m_wColumnId;
    ColProperty* m_pProperty;
    int m_nCharWidth;         // grown by the texts written into the column

private:
    ColumnRecord(const ColumnRecord&) = delete;
    ColumnRecord& operator=(const ColumnRecord&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(ColumnRecord) == 51, "packed record");

// The heading mask a column computes when its catalogue word is not set.
DWORD ComputeColumnMask(WORD wColumnId);
