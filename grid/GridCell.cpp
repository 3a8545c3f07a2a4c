/*
 * Copies a cell field by field, since CGridCell's own copy operations are deleted.
 */
#include "grid/GridCell.h"

void CGridCell::CopyFrom(const CGridCell& other)
{
    m_dwState = other.m_dwState;
    m_strText = other.m_strText;
    m_nData = other.m_nData;
    m_strDisplay = other.m_strDisplay;
}
