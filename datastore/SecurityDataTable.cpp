/*
 * Holds one item per security in a map from text key to untyped pointer, and loads such tables
 * from data files. The table owns its items: they are made and destroyed through the two functions
 * given to the constructor. Items filed under slot 0, the unknown market, serve as a fallback in
 * lookups. InstallTableFile drives a CTableFile through making, parsing and committing a table.
 */
#include "datastore/SecurityDataTable.h"
#include "datastore/DataError.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/SecurityDataKey.h"
#include "market/MarketTables.h"
#include <algorithm>

SecurityDataTableBase::SecurityDataTableBase(UINT nHashSize, NewItemFn pfnNew, DeleteItemFn pfnDelete)
    : m_pfnNew(pfnNew), m_pfnDelete(pfnDelete)
{
    // The minimum of 17 keeps the hash table usable when the requested size is 0.
    m_map.InitHashTable(std::max<UINT>(nHashSize, 17));
}

SecurityDataTableBase::~SecurityDataTableBase()
{
    RemoveAll();
}

void* SecurityDataTableBase::FindItem(const StockKey& key) const
{
    void* p = NULL;
    if (m_map.Lookup(MakeSecurityDataKey(key), p))
        return p;
    char szCode[7];
    if (m_map.Lookup(MakeSecurityDataKey(0, StockCodeText(key, szCode)), p))
        return p;
    return NULL;
}

void* SecurityDataTableBase::FindOrAddItem(const StockKey& key)
{
    // The lookup includes the slot 0 fallback, so an item of unknown market is reused and no
    // second one is made under the exact key.
    void* p = FindItem(key);
    if (p == NULL)
    {
        p = m_pfnNew();
        m_map.SetAt(MakeSecurityDataKey(key), p);
    }
    return p;
}

void* SecurityDataTableBase::AddNewItem(WORD wMarketSlot, LPCSTR lpszCode)
{
    CString strKey = MakeSecurityDataKey(wMarketSlot, lpszCode);
    void* p = NULL;
    // Only the exact key counts as a duplicate here; the existing item is kept and NULL tells the
    // caller so.
    if (m_map.Lookup(strKey, p))
        return NULL;
    p = m_pfnNew();
    m_map.SetAt(strKey, p);
    return p;
}

void SecurityDataTableBase::RemoveAll()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_map.GetNextAssoc(pos, strKey, p);
        // The map holds dead pointers from here until it is emptied after the loop.
        m_pfnDelete(p);
    }
    m_map.RemoveAll();
}

// Ownership moves over: the old items here are deleted, while the other map is emptied without
// deleting. Both tables must use matching create and delete functions, and passing the table
// itself would lose its items.
void SecurityDataTableBase::TakeItemsFrom(SecurityDataTableBase& other)
{
    RemoveAll();
    POSITION pos = other.m_map.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        other.m_map.GetNextAssoc(pos, strKey, p);
        m_map.SetAt(strKey, p);
    }
    other.m_map.RemoveAll();
}

void* SecurityDataTableBase::NextItem(POSITION& rPos, WORD& wMarketSlot, CString& strCode) const
{
    CString strKey;
    void* p = NULL;
    m_map.GetNextAssoc(rPos, strKey, p);
    // Undoes the key format: "0100:600000" gives slot 0x0100 and, after the colon, code 600000.
    wMarketSlot = (WORD)strtoul(strKey.Left(4), NULL, 16);
    strCode = strKey.Mid(5);
    return p;
}

UINT GetSecurityTableHashSize()
{
    return (UINT)GetStocksOfClass(NULL, 0);
}

int InstallTableFile(LPCSTR lpszPath, CTableFile& file)
{
    const CString strInstalled = file.GetInstalledPath();
    CString strPath = lpszPath != NULL ? lpszPath : "";
    CString strWriteFailed;
    strWriteFailed.Format("%s cannot be written", file.GetName());
    // When the path is the installed file itself, the table in memory is the source and is written
    // out; nothing is loaded and the result is 0.
    if (!strPath.IsEmpty() && strPath.CompareNoCase(strInstalled) == 0)
    {
        std::vector<BYTE> data;
        if (!file.BuildFromTable(data))
            return 0;
        if (!WriteFileSafely(strInstalled, data.data(), (int)data.size()))
            ReportDataError(".\\KqDisk.cpp", __LINE__, strWriteFailed);
        return 0;
    }
    if (strPath.IsEmpty())
        strPath = strInstalled;
    // Comes before the read, so it is called even if the file then cannot be read.
    file.MakeTable();

    CDiskBuffer buffer;
    if (!ReadWholeFile(strPath, buffer))
        return 0;
    const int nError = file.Parse(buffer.m_pData, buffer.m_nSize);
    if (nError != DATAFILE_OK)
    {
        CString strText;
        strText.Format("%s: %s", (LPCSTR)strPath, DescribeDataFileError(nError));
        ReportDataError(".\\KqDisk.cpp", __LINE__, strText);
        return 0;
    }
    // The bytes are copied to the installed path only after they parsed, so a malformed file does
    // not replace the installed one. A failed write is reported, yet the parsed data is still
    // committed.
    if (strPath.CompareNoCase(strInstalled) != 0 && !WriteFileSafely(strInstalled, buffer.m_pData, buffer.m_nSize))
        ReportDataError(".\\KqDisk.cpp", __LINE__, strWriteFailed);
    return file.Commit();
}
