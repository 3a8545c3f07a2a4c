/*
 * Builds a column record either from an id, whose title the string resources can supply later, or
 * from dialog values that bring their own title; in both, -1 for a cell word selects its default
 * and the saved width starts equal to the width.
 */
#include "grid/ColProperty.h"

ColProperty::ColProperty(int nId, long nCellMask, long nCellFormat, long nColumnMask, long nColumnFormat,
                         long nColorId, signed char cWidth)
    : m_dwCellMask(nCellMask == -1 ? COLPROP_DEFAULT_CELL_MASK : (DWORD)nCellMask),
      m_dwCellFormat(nCellFormat == -1 ? COLPROP_DEFAULT_CELL_FORMAT : (DWORD)nCellFormat),
      m_dwColumnMask((DWORD)nColumnMask), m_nColumnFormat(nColumnFormat), m_nColorId(nColorId),
      m_cWidth(cWidth), m_cSavedWidth(cWidth)
{
    // Id 1234 becomes the title "1234", which ColGroup::AddColToGroup reads back as a number.
    m_strTitle.Format("%d", nId);
}

ColProperty::ColProperty(const ColPropertyInit& init)
    : m_strTitle(init.pszTitle != NULL ? init.pszTitle : ""),
      m_dwCellMask(init.nCellMask == -1 ? COLPROP_DEFAULT_CELL_MASK : (DWORD)init.nCellMask),
      m_dwCellFormat(init.nCellFormat == -1 ? COLPROP_DEFAULT_CELL_FORMAT : (DWORD)init.nCellFormat),
      m_dwColumnMask((DWORD)init.nColumnMask), m_nColumnFormat(init.nColumnFormat), m_nColorId(-1),
      m_cWidth(init.cWidth), m_cSavedWidth(init.cWidth)
{
}
