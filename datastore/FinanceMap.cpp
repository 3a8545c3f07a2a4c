/*
 * Holds the shared table of finance figures and converts it to and from a file of fixed-size
 * records. FinanceTableFile plugs the parsing and building into the common table-file code, for
 * installing a file as well as for saving a table parsed elsewhere. Both installs end up in the
 * table behind s_pFinanceMap, which FindFinanceData then searches.
 */
#include "datastore/FinanceMap.h"
#include "datastore/DataError.h"
#include "datastore/SecurityDataKey.h"
#include "base/SysPath.h"
#include <algorithm>

namespace {

FinanceMap* s_pFinanceMap = NULL;

const int FILE_HEADER_SIZE = 8;

class FinanceTableFile : public CSecurityTableFile<FinanceMap>
{
public:
    FinanceTableFile() : CSecurityTableFile<FinanceMap>(s_pFinanceMap) {}

    virtual LPCSTR GetName() const { return "curfinance.fin"; }
    virtual CString GetInstalledPath() const { return GetFinanceFilePath(); }

protected:
    virtual BOOL Build(const FinanceMap& table, std::vector<BYTE>& data) const
    {
        table.BuildFile(data);
        return TRUE;
    }
    virtual int ParseInto(const BYTE* pData, int nSize, FinanceMap& table)
    {
        return ParseFinanceFile(pData, nSize, table) ? DATAFILE_OK : DATAFILE_TOO_SHORT;
    }
};

} // namespace

// pValues must point to as many floats as fValues holds, since the whole array is copied.
BOOL FinanceMap::Add(WORD wMarketSlot, LPCSTR lpszCode, const float* pValues)
{
    if (pValues == NULL)
        return FALSE;
    FinanceRecord* pRec = AddNew(wMarketSlot, lpszCode);
    if (pRec == NULL)
        return FALSE;
    pRec->lValid = 1;
    memcpy(pRec->fValues, pValues, sizeof(pRec->fValues));
    return TRUE;
}

void FinanceMap::BuildFile(std::vector<BYTE>& data) const
{
    // The assign makes the zero header and discards old contents; the records are then appended
    // behind it.
    data.assign(FILE_HEADER_SIZE, 0);
    data.reserve(FILE_HEADER_SIZE + (size_t)GetCount() * sizeof(FinanceFileRecord));
    POSITION pos = GetStartPosition();
    while (pos != NULL)
    {
        WORD wSlot = 0;
        CString strCode;
        const FinanceRecord* pRec = GetNext(pos, wSlot, strCode);
        FinanceFileRecord rec = {};
        rec.wMarket = wSlot;
        // Codes are cut to six characters; shorter ones are padded by the zeroed record.
        memcpy(rec.szCode, (LPCSTR)strCode, std::min(strCode.GetLength(), 6));
        memcpy(rec.fValues, pRec->fValues, sizeof(rec.fValues));
        const BYTE* pb = reinterpret_cast<const BYTE*>(&rec);
        data.insert(data.end(), pb, pb + sizeof(rec));
    }
}

FinanceMap* GetFinanceMap()
{
    return s_pFinanceMap;
}

CString GetFinanceFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "curfinance.fin";
}

BOOL ParseFinanceFile(const BYTE* pData, int nSize, FinanceMap& map)
{
    if (pData == NULL || nSize < FILE_HEADER_SIZE)
        return FALSE;
    // A cut record at the end is ignored: 390 bytes give (390 - 8) / 166 = 2 records, and the last
    // 50 bytes are not read.
    int nCount = (nSize - FILE_HEADER_SIZE) / (int)sizeof(FinanceFileRecord);
    for (int i = 0; i < nCount; i++)
    {
        FinanceFileRecord rec;
        memcpy(&rec, pData + FILE_HEADER_SIZE + (size_t)i * sizeof(rec), sizeof(rec));
        // The seventh byte stays 0 and terminates a code that fills all six.
        char szCode[7] = {};
        memcpy(szCode, rec.szCode, 6);
        WORD wSlot = rec.wMarket != 0 ? SecurityMarketSlot(rec.wMarket) : InferMarketSlotOfCode(szCode);
        map.Add(wSlot, szCode, rec.fValues);
    }
    return TRUE;
}

int InstallFinanceFile(LPCSTR lpszPath)
{
    FinanceTableFile file;
    return InstallTableFile(lpszPath, file);
}

int InstallFinanceTable(FinanceMap& parsed)
{
    FinanceTableFile file;
    // Makes sure s_pFinanceMap is set before TakeFrom is called through it.
    file.MakeTable();
    s_pFinanceMap->TakeFrom(parsed);
    InstallTableFile(GetFinanceFilePath(), file);
    return s_pFinanceMap->GetCount();
}

// The record stays the table's own, so the pointer must not be kept across an install or
// FreeFinanceData.
FinanceRecord* FindFinanceData(const StockKey* pKey)
{
    if (pKey == NULL || s_pFinanceMap == NULL)
        return NULL;
    return s_pFinanceMap->Find(*pKey);
}

int FreeFinanceData(BOOL bDeleteMap)
{
    return FreeSecurityTable(s_pFinanceMap, bDeleteMap);
}
