/*
 * Registers the columns of a group in a map by id, beside an array that holds their order.
 * AddColToGroup first settles an entry, from its stored value when that has at least seven pieces
 * and otherwise by exchanging the decimal id in its title for the string resource, and then passes
 * it to SetAt. The map holds the caller's pointer, so an entry must outlive its registration.
 */
#include "grid/ColGroup.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include <stdlib.h>

ColGroup::ColGroup(BYTE nKind, BYTE nFlags, UINT nHashSize, bool bTableNow)
    : m_nKind(nKind), m_nFlags(nFlags)
{
    m_map.InitHashTable(nHashSize, bTableNow ? TRUE : FALSE);
}

ColGroup::~ColGroup()
{
}

ColProperty* ColGroup::Lookup(WORD wId) const
{
    ColProperty* pProperty = NULL;
    return m_map.Lookup(wId, pProperty) ? pProperty : NULL;
}

void ColGroup::SetAt(WORD wId, ColProperty* pProperty)
{
    // The id is appended on each call while the map replaces an earlier entry, so an id registered
    // twice is listed twice.
    m_ids.Add(wId);
    m_map.SetAt(wId, pProperty);
}

BOOL LoadColumnTitle(UINT nId, CString& strTitle)
{
    CString strText;
    // String resource ids are 16 bits wide. strTitle changes only when a non-empty text was
    // loaded.
    if (nId == 0 || nId > 0xFFFF || !strText.LoadString(nId) || strText.IsEmpty())
        return FALSE;
    strTitle = strText;
    return TRUE;
}

CString GetColPropertyFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "ColProperty.cfg";
}

namespace {

// The pieces of a stored value between ';', empty pieces dropped.
int SplitStoredValue(const CString& strValue, CStringArray& arrPieces)
{
    int nStart = 0;
    const int nLength = strValue.GetLength();
    // "5;;7" gives the pieces 5 and 7. The last piece sets nStart to nLength + 1, which ends the
    // loop.
    while (nStart <= nLength)
    {
        int nEnd = strValue.Find(';', nStart);
        if (nEnd < 0)
            nEnd = nLength;
        if (nEnd > nStart)
            arrPieces.Add(strValue.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return (int)arrPieces.GetSize();
}

} // namespace

void ColGroup::AddColToGroup(WORD wId, ColProperty* pProperty, LPCSTR lpszSection)
{
    CString strValue;
    if ((m_nFlags & COLGROUP_STORED) && lpszSection != NULL)
    {
        char szKey[16];
        wsprintfA(szKey, "%d", (int)wId);
        strValue = ReadIniValue(lpszSection, szKey, "", GetColPropertyFilePath());
    }
    CStringArray arrPieces;
    if (!strValue.IsEmpty() && SplitStoredValue(strValue, arrPieces) >= 7)
    {
        // A group that keeps its built-in titles keeps the title given.
        if (!(m_nFlags & COLGROUP_KEEP_TITLES))
            pProperty->m_strTitle = arrPieces[0];
        pProperty->m_dwCellMask = (DWORD)atol(arrPieces[1]);
        pProperty->m_dwCellFormat = (DWORD)atol(arrPieces[2]);
        pProperty->m_dwColumnMask = (DWORD)atol(arrPieces[3]);
        pProperty->m_nColumnFormat = atol(arrPieces[4]);
        pProperty->m_nColorId = atol(arrPieces[5]);
        // The width keeps its low 8 bits; a result below one character
        // would hide the column, so the built-in width stays then.
        const signed char cWidth = (signed char)(atol(arrPieces[6]) & 0xFF);
        // A stored 300 is taken as 44 (300 & 0xFF), while 200 turns into -56 and is refused.
        if (cWidth >= 1)
            pProperty->m_cWidth = cWidth;
        pProperty->m_cSavedWidth = pProperty->m_cWidth;
    }
    else
    {
        // atol reads the title before the call can replace it. A title that does not begin with a
        // number gives 0, which LoadColumnTitle refuses.
        LoadColumnTitle((UINT)atol(pProperty->m_strTitle), pProperty->m_strTitle);
    }
    SetAt(wId, pProperty);
}
