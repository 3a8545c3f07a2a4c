// A colour and line-style item of the display settings: found by its kind
// (id), shown by its Chinese name; drawn as a pen of (style, width, colour).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

#pragma pack(push, 1)
class LineStyleItem
{
public:
    LineStyleItem();
    // Colour and the two line settings; no kind (-1) and no name.
    LineStyleItem(COLORREF crColor, long nPenStyle, long nPenWidth);
    LineStyleItem(short nKind, COLORREF crColor, LPCTSTR lpszName, long nPenStyle, long nPenWidth);

    // A copy of the other item; without one the item becomes the unset
    // marker line (kind -1, colour 0xFFFF00, both settings 1) and keeps its
    // name.
    void CopyFrom(const LineStyleItem* pOther);

    COLORREF GetColor() const { return m_crColor; }
    // The colour the chart painters draw with (the same colour).
    COLORREF GetDrawColor() const { return m_crColor; }
    // The colour's complement, for XOR and highlight drawing.
    COLORREF GetInverseColor() const;

    // Assigns the fields; appends the item to pList when given.
    void Set(short nKind, COLORREF crColor, CString strName, CPtrArray* pList, long nPenStyle, long nPenWidth);

    short m_nKind;        // item id; -1 unused
    COLORREF m_crColor;
    long m_nPenStyle;     // 0 solid, 2 dotted; -1 only a colour
    long m_nPenWidth;
    CString m_strName;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(LineStyleItem) == 18, "packed record");
