/*
 * Makes the heading item of one grid column from its catalogue entry and fills in the mask and
 * format words that the entry leaves unset. The constructor borrows the entry, points mask and
 * format straight at its words, and takes the title and colours from the catalogue and the display
 * settings. The entry must therefore outlive the record. m_nOwned tells which words the record
 * allocated itself, and the destructor frees only those.
 */
#include "grid/ColumnRecord.h"
#include "grid/ColumnCatalogue.h"
#include "base/PublicData.h"

namespace {

enum
{
    COLOR_ITEM_HEADING_TEXT = 125,   // 报表表头文本
};

COLORREF* ColorWordOf(LineStyleItem* pItem)
{
    return pItem != NULL ? &pItem->m_crColor : GridNoColorWord();
}

DWORD s_dwDefaultCellMask = COLPROP_DEFAULT_CELL_MASK;
DWORD s_dwDefaultCellFormat = COLPROP_DEFAULT_CELL_FORMAT;

} // namespace

// Combines one kind, one sign treatment and the default item bits. Column 10050 gives 0x20000 |
// 0x600 and column 11068 gives 0x2000000 | 0x100, each with GVIF_DEFAULT added.
DWORD ComputeColumnMask(WORD wId)
{
    DWORD dwKind = COLMASK_VALUE_KIND;
    if (wId == 10047 || wId == 11000 || wId == 11020 || wId == 11040 || wId == 11060)
        dwKind = COLMASK_TEXT_KIND;
    else if (wId == 11068)
        dwKind = COLMASK_HBAR;
    DWORD dwSign = COLMASK_STRIP_SIGN;
    if (wId == 10048 || wId == 10049 || (wId >= 10053 && wId <= 10056) || wId == 11001 || wId == 11003 ||
        wId == 11004 || (wId >= 11021 && wId <= 11028) || wId == 11042 || wId == 11043 || wId == 11061 ||
        wId == 11066)
        dwSign = COLMASK_LINK;
    else if (wId == 10050)
        dwSign = COLMASK_LINK | COLMASK_VALUE_MARK;
    else if (wId == 10057 || wId == 11002 || wId == 11007)
        dwSign = COLMASK_LINK | COLMASK_KEEP_SIGN;
    else if (wId >= 10128 && wId <= 10146)
        dwSign = COLMASK_TWO_LEVEL;
    return dwKind | dwSign | GVIF_DEFAULT;
}

ColumnRecord::ColumnRecord(WORD wColumnId)
    : m_nOwned(0), m_wColumnId(wColumnId), m_pProperty(NULL), m_nCharWidth(0)
{
    // The leading :: is needed because the member of the same name hides the catalogue function.
    m_pProperty = ::GetColProperty(wColumnId);
    if (m_pProperty != NULL)
    {
        mask = &m_pProperty->m_dwColumnMask;
        format = (DWORD*)&m_pProperty->m_nColumnFormat;
    }
    else
    {
        // Without an entry the record owns both words; starting them at -1 lets the two checks
        // below fill them like unset catalogue words.
        mask = new DWORD((DWORD)-1);
        format = new DWORD((DWORD)-1);
        m_nOwned = 3;
    }
    // With an entry this writes into the catalogue, so the computed mask serves later records too
    // and goes to the file with the next save.
    if (*mask == (DWORD)-1)
        *mask = ComputeColumnMask(wColumnId);
    if (*format == (DWORD)-1)
        *format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    text = GetColName(wColumnId);
    CPublicData* pSettings = GetDisplaySettings();
    bkColor = ColorWordOf(pSettings->GetColorMember(COLOR_MEMBER_BACKGROUND));
    RefreshTextColor();
    // Leads from the heading item back to its record.
    data = (INT_PTR)this;
}

void ColumnRecord::RefreshTextColor()
{
    CPublicData* pSettings = GetDisplaySettings();
    LineStyleItem* pText = NULL;
    if (m_pProperty != NULL && m_pProperty->m_nColorId != -1)
        pText = pSettings->FindColorItem((short)m_pProperty->m_nColorId);
    if (pText == NULL)
        pText = pSettings->FindColorItem(COLOR_ITEM_HEADING_TEXT);
    // Points at the settings item's own colour word, so a new colour there needs no refresh; a
    // changed colour id in the entry does.
    textColor = ColorWordOf(pText);
}

ColumnRecord::~ColumnRecord()
{
    if (m_nOwned & 1)
        delete mask;
    if (m_nOwned & 2)
        delete format;
}

ColProperty* ColumnRecord::GetColProperty()
{
    // An entry found this late serves the cell words and title only; mask and format stay on the
    // record's own words.
    if (m_pProperty == NULL)
        m_pProperty = ::GetColProperty(m_wColumnId);
    return m_pProperty;
}

CString ColumnRecord::GetTitle()
{
    ColProperty* pProperty = GetColProperty();
    return pProperty != NULL ? pProperty->m_strTitle : GetColName(m_wColumnId);
}

DWORD* ColumnRecord::GetCellMaskPtr()
{
    ColProperty* pProperty = GetColProperty();
    if (pProperty != NULL)
        return &pProperty->m_dwCellMask;
    s_dwDefaultCellMask = COLPROP_DEFAULT_CELL_MASK;
    return &s_dwDefaultCellMask;
}

DWORD* ColumnRecord::GetCellFormatPtr()
{
    ColProperty* pProperty = GetColProperty();
    if (pProperty != NULL)
        return &pProperty->m_dwCellFormat;
    s_dwDefaultCellFormat = COLPROP_DEFAULT_CELL_FORMAT;
    return &s_dwDefaultCellFormat;
}

void ColumnRecord::SetCellMask(DWORD dwValue, BOOL bToCatalogue)
{
    if (bToCatalogue)
        *GetCellMaskPtr() = dwValue;
    else if (mask != NULL)
        *mask = dwValue;
}

void ColumnRecord::SetCellFormat(DWORD dwValue, BOOL bToCatalogue)
{
    if (bToCatalogue)
        *GetCellFormatPtr() = dwValue;
    else if (format != NULL)
        *format = dwValue;
}

void ColumnRecord::UseOwnMask()
{
    if (m_nOwned & 1)
        return;
    // Copies the current value first, so the heading looks the same until it is changed. The
    // format word stays shared.
    mask = new DWORD(mask != NULL ? *mask : GVIF_DEFAULT);
    m_nOwned |= 1;
}
