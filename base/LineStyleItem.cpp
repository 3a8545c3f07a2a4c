#include "base/LineStyleItem.h"

LineStyleItem::LineStyleItem() : m_nKind(-1), m_crColor(0xFFFFFF), m_nPenStyle(0), m_nPenWidth(0)
{
}

void LineStyleItem::Set(short nKind, COLORREF crColor, CString strName, CPtrArray* pList, long nPenStyle,
                        long nPenWidth)
{
    m_nKind = nKind;
    m_crColor = crColor;
    m_strName = strName;
    m_nPenStyle = nPenStyle;
    m_nPenWidth = nPenWidth;
    if (pList != NULL)
        pList->Add(this);
}
