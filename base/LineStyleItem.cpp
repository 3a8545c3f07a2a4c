/*
 * Fills, copies and registers line-style items, which are plain values except that Set can also
 * enter the item's own address in a caller's list.
 */
#include "base/LineStyleItem.h"

LineStyleItem::LineStyleItem() : m_nKind(-1), m_crColor(0xFFFFFF), m_nPenStyle(0), m_nPenWidth(0)
{
}

LineStyleItem::LineStyleItem(COLORREF crColor, long nPenStyle, long nPenWidth)
    : m_nKind(-1), m_crColor(crColor), m_nPenStyle(nPenStyle), m_nPenWidth(nPenWidth)
{
}

LineStyleItem::LineStyleItem(short nKind, COLORREF crColor, LPCTSTR lpszName, long nPenStyle, long nPenWidth)
    : m_nKind(nKind), m_crColor(crColor), m_nPenStyle(nPenStyle), m_nPenWidth(nPenWidth),
      m_strName(lpszName != NULL ? lpszName : _T(""))
{
}

void LineStyleItem::CopyFrom(const LineStyleItem* pOther)
{
    if (pOther != NULL)
    {
        *this = *pOther;
        return;
    }
    // The name is deliberately not among the fields reset here.
    m_nKind = -1;
    m_crColor = 0xFFFF00;
    m_nPenStyle = 1;
    m_nPenWidth = 1;
}

COLORREF LineStyleItem::GetInverseColor() const
{
    // Each channel is inverted separately: 0xFFFF00 becomes 0x0000FF, while a mid grey of 128
    // becomes 127 and hardly changes.
    return RGB(255 - GetRValue(m_crColor), 255 - GetGValue(m_crColor), 255 - GetBValue(m_crColor));
}

void LineStyleItem::Set(short nKind, COLORREF crColor, CString strName, CPtrArray* pList, long nPenStyle,
                        long nPenWidth)
{
    m_nKind = nKind;
    m_crColor = crColor;
    m_strName = strName;
    m_nPenStyle = nPenStyle;
    m_nPenWidth = nPenWidth;
    // The list receives the pointer, not a copy, so the item must outlive its entry; a second call
    // with the same list adds it again.
    if (pList != NULL)
        pList->Add(this);
}
