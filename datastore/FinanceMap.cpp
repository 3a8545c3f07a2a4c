#include "datastore/FinanceMap.h"
#include "datastore/DataError.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/SecurityDataKey.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include <algorithm>

namespace {

FinanceMap* s_pFinanceMap = NULL;

const int FILE_HEADER_SIZE = 8;

} // namespace

FinanceMap::FinanceMap(UINT nHashSize)
{
    m_map.InitHashTable(std::max<UINT>(nHashSize, 17));
}

FinanceMap::~FinanceMap()
{
    RemoveAll();
}

FinanceRecord* FinanceMap::Find(const StockKey& key) const
{
    void* p = NULL;
    if (m_map.Lookup(MakeSecurityDataKey(key), p))
        return static_cast<FinanceRecord*>(p);
    char szCode[7];
    if (m_map.Lookup(MakeSecurityDataKey(0, StockCodeText(key, szCode)), p))
        return static_cast<FinanceRecord*>(p);
    return NULL;
}

BOOL FinanceMap::Add(WORD wMarketSlot, LPCSTR lpszCode, const float* pValues)
{
    CString strKey = MakeSecurityDataKey(wMarketSlot, lpszCode);
    void* p = NULL;
    if (pValues == NULL || m_map.Lookup(strKey, p))
        return FALSE;
    FinanceRecord* pRec = new FinanceRecord;
    pRec->lValid = 1;
    memcpy(pRec->fValues, pValues, sizeof(pRec->fValues));
    m_map.SetAt(strKey, pRec);
    return TRUE;
}

void FinanceMap::RemoveAll()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_map.GetNextAssoc(pos, strKey, p);
        delete static_cast<FinanceRecord*>(p);
    }
    m_map.RemoveAll();
}

void FinanceMap::TakeFrom(FinanceMap& other)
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

void FinanceMap::BuildFile(std::vector<BYTE>& data) const
{
    data.assign(FILE_HEADER_SIZE, 0);
    data.reserve(FILE_HEADER_SIZE + (size_t)GetCount() * sizeof(FinanceFileRecord));
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_map.GetNextAssoc(pos, strKey, p);
        FinanceFileRecord rec = {};
        rec.wMarket = (WORD)strtoul(strKey.Left(4), NULL, 16);
        CString strCode = strKey.Mid(5);
        memcpy(rec.szCode, (LPCSTR)strCode, std::min(strCode.GetLength(), 6));
        memcpy(rec.fValues, static_cast<FinanceRecord*>(p)->fValues, sizeof(rec.fValues));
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
    int nCount = (nSize - FILE_HEADER_SIZE) / (int)sizeof(FinanceFileRecord);
    for (int i = 0; i < nCount; i++)
    {
        FinanceFileRecord rec;
        memcpy(&rec, pData + FILE_HEADER_SIZE + (size_t)i * sizeof(rec), sizeof(rec));
        char szCode[7] = {};
        memcpy(szCode, rec.szCode, 6);
        WORD wSlot = rec.wMarket != 0 ? SecurityMarketSlot(rec.wMarket) : InferMarketSlotOfCode(szCode);
        map.Add(wSlot, szCode, rec.fValues);
    }
    return TRUE;
}

int InstallFinanceFile(LPCSTR lpszPath)
{
    CString strDefault = GetFinanceFilePath();
    CString strPath = lpszPath != NULL ? lpszPath : "";
    if (!strPath.IsEmpty() && strPath.CompareNoCase(strDefault) == 0)
    {
        if (s_pFinanceMap == NULL || s_pFinanceMap->GetCount() == 0)
            return 0;
        std::vector<BYTE> data;
        s_pFinanceMap->BuildFile(data);
        if (!WriteFileSafely(strDefault, data.data(), (int)data.size()))
            ReportDataError(".\\KqDisk.cpp", __LINE__, "curfinance.fin cannot be written");
        return 0;
    }
    if (strPath.IsEmpty())
        strPath = strDefault;
    if (s_pFinanceMap == NULL)
        s_pFinanceMap = new FinanceMap((UINT)GetStocksOfClass(NULL, 0));

    CDiskBuffer buffer;
    if (!ReadWholeFile(strPath, buffer))
        return 0;
    FinanceMap parsed((UINT)GetStocksOfClass(NULL, 0));
    if (!ParseFinanceFile(buffer.m_pData, buffer.m_nSize, parsed))
    {
        CString strText;
        strText.Format("%s: %s", (LPCSTR)strPath, DescribeDataFileError(DATAFILE_TOO_SHORT));
        ReportDataError(".\\KqDisk.cpp", __LINE__, strText);
        return 0;
    }
    if (strPath.CompareNoCase(strDefault) != 0 && !WriteFileSafely(strDefault, buffer.m_pData, buffer.m_nSize))
        ReportDataError(".\\KqDisk.cpp", __LINE__, "curfinance.fin cannot be written");
    s_pFinanceMap->TakeFrom(parsed);
    return s_pFinanceMap->GetCount();
}

FinanceRecord* FindFinanceData(const StockKey* pKey)
{
    if (pKey == NULL || s_pFinanceMap == NULL)
        return NULL;
    return s_pFinanceMap->Find(*pKey);
}

int FreeFinanceData(BOOL bDeleteMap)
{
    if (s_pFinanceMap != NULL)
    {
        s_pFinanceMap->RemoveAll();
        if (bDeleteMap)
        {
            delete s_pFinanceMap;
            s_pFinanceMap = NULL;
        }
    }
    return 0;
}
