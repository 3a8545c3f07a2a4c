// A system option of the display settings: a switch (its bit in the display
// option word) or a value (its text, keyed by a settings control id).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/Map.h"

class SysOptionItem;
typedef CMap<long, long, SysOptionItem*, SysOptionItem*> SysOptionMap;

enum
{
    SYSOPTION_SWITCH = 1,
    SYSOPTION_VALUE = 2,
};

#pragma pack(push, 1)
class SysOptionItem
{
public:
    SysOptionItem();

    // Assigns the fields; appends the item to pList when given and, with a
    // map too, enters it under its key unless the key is taken already.
    void Set(short nId, CString strName, long nKey, CPtrArray* pList, signed char nKind, CString strText,
             SysOptionMap* pMap);

    CString m_strName;
    short m_nId;          // -1 in a new record
    BYTE m_nKind;         // SYSOPTION_*; 255 in a new record
    long m_nKey;          // switch bit or settings control id
    CString m_strText;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(SysOptionItem) == 15, "packed record");
