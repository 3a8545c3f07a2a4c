/*
 * Fills one option record and registers it by raw pointer, so the record must outlive the list and
 * the map that hold it.
 */
#include "base/SysOptionItem.h"

SysOptionItem::SysOptionItem() : m_nId(-1), m_nKind(255), m_nKey(0)
{
}

void SysOptionItem::Set(short nId, CString strName, long nKey, CPtrArray* pList, signed char nKind,
                        CString strText, SysOptionMap* pMap)
{
    m_nId = nId;
    m_strName = strName;
    m_nKey = nKey;
    // A kind of -1 becomes 255, the value of a new record.
    m_nKind = (BYTE)nKind;
    m_strText = strText;
    if (pList != NULL)
    {
        pList->Add(this);
        SysOptionItem* pExisting = NULL;
        if (pMap != NULL && !pMap->Lookup(nKey, pExisting))
            pMap->SetAt(nKey, this);
    }
}
