/*
 * Adds a fixed-size long name to a stock entry. The field may be full without a terminator, so its
 * readers stop at the first NUL or at its size. GetName trims the name, while the archive gets it
 * untrimmed.
 */
#include "market/LongNameStockEntry.h"

LongNameStockEntry::LongNameStockEntry()
{
    memset(m_szLongName, 0, sizeof(m_szLongName));
}

CString LongNameStockEntry::GetName() const
{
    int n = 0;
    while (n < (int)sizeof(m_szLongName) && m_szLongName[n] != '\0')
        n++;
    CString strName(m_szLongName, n);
    strName.TrimLeft();
    strName.TrimRight();
    return strName;
}

void LongNameStockEntry::CopyFrom(const StockEntry* pOther)
{
    StockEntry::CopyFrom(pOther);
    // A source without a long name leaves this entry's long name as it was.
    const LongNameStockEntry* pLong = dynamic_cast<const LongNameStockEntry*>(pOther);
    if (pLong != NULL)
        memcpy(m_szLongName, pLong->m_szLongName, sizeof(m_szLongName));
}

void LongNameStockEntry::SetLongName(LPCSTR lpszName)
{
    memset(m_szLongName, 0, sizeof(m_szLongName));
    if (lpszName == NULL)
        return;
    int n = 0;
    while (lpszName[n] != '\0')
    {
        // A byte of 0x81 or more counts with its follower as one character, so a two-byte
        // character with one byte of room left is dropped whole.
        int nChar = ((BYTE)lpszName[n] >= 0x81 && lpszName[n + 1] != '\0') ? 2 : 1;
        if (n + nChar > (int)sizeof(m_szLongName))
            break;
        memcpy(m_szLongName + n, lpszName + n, nChar);
        n += nChar;
    }
}

void LongNameStockEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        StockEntry::Serialize(ar);
        int n = 0;
        while (n < (int)sizeof(m_szLongName) && m_szLongName[n] != '\0')
            n++;
        ar << CString(m_szLongName, n);
        return;
    }
    // Everything is read before the entry changes.
    LongNameStockEntry loaded;
    // The base class is named because a plain loaded.Serialize would enter this method again
    // without end.
    loaded.StockEntry::Serialize(ar);
    CString strLongName;
    ar >> strLongName;
    StockEntry::CopyFrom(&loaded);
    CopyTextField(m_szLongName, sizeof(m_szLongName), strLongName);
}
