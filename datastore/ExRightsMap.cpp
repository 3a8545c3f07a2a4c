#include "datastore/ExRightsMap.h"
#include "datastore/DataError.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/DiskBuffer.h"
#include "datastore/LocalDate.h"
#include "datastore/SecurityDataKey.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include <algorithm>
#include <vector>

namespace {

ExRightsMap* s_pExRightsMap = NULL;

const int FILE_HEADER_SIZE = 12;
const long END_MARK = -1;

void FreeArray(CPtrArray* pArray)
{
    if (pArray == NULL)
        return;
    for (INT_PTR i = 0; i < pArray->GetSize(); i++)
        delete static_cast<ExRightsRecord*>(pArray->GetAt(i));
    delete pArray;
}

void AppendBytes(std::vector<BYTE>& data, const void* p, size_t n)
{
    const BYTE* pb = static_cast<const BYTE*>(p);
    data.insert(data.end(), pb, pb + n);
}

long ReadLong(const BYTE* p)
{
    long l;
    memcpy(&l, p, sizeof(l));
    return l;
}

} // namespace

ExRightsMap::ExRightsMap(UINT nHashSize)
{
    m_map.InitHashTable(std::max<UINT>(nHashSize, 17));
}

ExRightsMap::~ExRightsMap()
{
    RemoveAll();
}

CPtrArray* ExRightsMap::Find(const StockKey& key) const
{
    void* p = NULL;
    if (m_map.Lookup(MakeSecurityDataKey(key), p))
        return static_cast<CPtrArray*>(p);
    char szCode[7];
    if (m_map.Lookup(MakeSecurityDataKey(0, StockCodeText(key, szCode)), p))
        return static_cast<CPtrArray*>(p);
    return NULL;
}

CPtrArray* ExRightsMap::FindOrAdd(const StockKey& key)
{
    CPtrArray* pArray = Find(key);
    if (pArray == NULL)
    {
        pArray = new CPtrArray;
        m_map.SetAt(MakeSecurityDataKey(key), pArray);
    }
    return pArray;
}

CPtrArray* ExRightsMap::AddNew(WORD wMarketSlot, LPCSTR lpszCode)
{
    CString strKey = MakeSecurityDataKey(wMarketSlot, lpszCode);
    void* p = NULL;
    if (m_map.Lookup(strKey, p))
        return NULL;
    CPtrArray* pArray = new CPtrArray;
    m_map.SetAt(strKey, pArray);
    return pArray;
}

void ExRightsMap::RemoveAll()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_map.GetNextAssoc(pos, strKey, p);
        FreeArray(static_cast<CPtrArray*>(p));
    }
    m_map.RemoveAll();
}

void ExRightsMap::TakeFrom(ExRightsMap& other)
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

void ExRightsMap::GetNext(POSITION& rPos, WORD& wMarketSlot, CString& strCode, CPtrArray*& pArray) const
{
    CString strKey;
    void* p = NULL;
    m_map.GetNextAssoc(rPos, strKey, p);
    wMarketSlot = (WORD)strtoul(strKey.Left(4), NULL, 16);
    strCode = strKey.Mid(5);
    pArray = static_cast<CPtrArray*>(p);
}

ExRightsMap* GetExRightsMap()
{
    return s_pExRightsMap;
}

CString GetExRightsFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "default.PWR";
}

BOOL ParseExRightsFile(const BYTE* pData, int nSize, ExRightsMap& map, long* plLatestTime)
{
    if (plLatestTime != NULL)
        *plLatestTime = 0;
    if (pData == NULL || nSize < FILE_HEADER_SIZE)
        return FALSE;
    int nPos = FILE_HEADER_SIZE;
    while (nPos < nSize)
    {
        if (nSize - nPos >= 4 && ReadLong(pData + nPos) == END_MARK)
            break;
        if (nSize - nPos < (int)sizeof(ExRightsFileStockHead))
            return FALSE;
        ExRightsFileStockHead head;
        memcpy(&head, pData + nPos, sizeof(head));
        nPos += sizeof(head);
        head.szCode[6] = '\0';
        WORD wSlot = head.wMarket != 0 ? SecurityMarketSlot(head.wMarket) : InferMarketSlotOfCode(head.szCode);
        // A later block of a code already read is read and dropped.
        CPtrArray* pArray = map.AddNew(wSlot, head.szCode);
        for (;;)
        {
            if (nPos == nSize)
                break;
            if (nSize - nPos < 4)
                return FALSE;
            if (ReadLong(pData + nPos) == END_MARK)
            {
                nPos += 4;
                break;
            }
            if (nSize - nPos < (int)sizeof(ExRightsFileEvent))
                return FALSE;
            ExRightsFileEvent ev;
            memcpy(&ev, pData + nPos, sizeof(ev));
            nPos += sizeof(ev);
            if (plLatestTime != NULL && ev.lTime > *plLatestTime)
                *plLatestTime = ev.lTime;
            if (pArray != NULL)
            {
                ExRightsRecord* pRec = new ExRightsRecord;
                MakeExRightsRecord(*pRec, LocalDateOfTime(ev.lTime), ev.f1, ev.f2, ev.f3, ev.f4);
                pArray->Add(pRec);
            }
        }
    }
    return TRUE;
}

BOOL BuildExRightsFile(const ExRightsMap& map, std::vector<BYTE>& data)
{
    data.clear();
    BYTE zero[FILE_HEADER_SIZE] = {};
    AppendBytes(data, zero, sizeof(zero));
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        WORD wSlot = 0;
        CString strCode;
        CPtrArray* pArray = NULL;
        map.GetNext(pos, wSlot, strCode, pArray);
        if (pArray == NULL || pArray->GetSize() == 0)
            continue;   // a security looked up but without events
        ExRightsFileStockHead head = {};
        head.wMarket = wSlot;
        strncpy(head.szCode, strCode, 6);
        AppendBytes(data, reinterpret_cast<const BYTE*>(&head), sizeof(head));
        for (INT_PTR i = 0; pArray != NULL && i < pArray->GetSize(); i++)
        {
            const ExRightsRecord* pRec = static_cast<const ExRightsRecord*>(pArray->GetAt(i));
            ExRightsFileEvent ev;
            ev.lTime = LocalMidnightOfDate(pRec->lDate);
            ev.f1 = pRec->fBonus;
            ev.f2 = pRec->fRights;
            ev.f3 = pRec->fRightsPrice;
            ev.f4 = pRec->fDividend;
            AppendBytes(data, reinterpret_cast<const BYTE*>(&ev), sizeof(ev));
        }
        AppendBytes(data, reinterpret_cast<const BYTE*>(&END_MARK), sizeof(END_MARK));
    }
    return TRUE;
}

int InstallExRightsFile(LPCSTR lpszPath)
{
    CString strDefault = GetExRightsFilePath();
    CString strPath = lpszPath != NULL ? lpszPath : "";
    if (!strPath.IsEmpty() && strPath.CompareNoCase(strDefault) == 0)
    {
        if (s_pExRightsMap == NULL || s_pExRightsMap->GetCount() == 0)
            return 0;
        std::vector<BYTE> data;
        BuildExRightsFile(*s_pExRightsMap, data);
        if (!WriteFileSafely(strDefault, data.data(), (int)data.size()))
            ReportDataError(".\\KqDisk.cpp", __LINE__, "default.PWR cannot be written");
        return 0;
    }
    if (strPath.IsEmpty())
        strPath = strDefault;
    if (s_pExRightsMap == NULL)
        s_pExRightsMap = new ExRightsMap((UINT)GetStocksOfClass(NULL, 0));

    CDiskBuffer buffer;
    if (!ReadWholeFile(strPath, buffer))
        return 0;
    ExRightsMap parsed((UINT)GetStocksOfClass(NULL, 0));
    long lLatest = 0;
    if (!ParseExRightsFile(buffer.m_pData, buffer.m_nSize, parsed, &lLatest))
    {
        CString strText;
        strText.Format("%s: %s", (LPCSTR)strPath, DescribeDataFileError(DATAFILE_DAMAGED));
        ReportDataError(".\\KqDisk.cpp", __LINE__, strText);
        return 0;
    }
    if (strPath.CompareNoCase(strDefault) != 0 && !WriteFileSafely(strDefault, buffer.m_pData, buffer.m_nSize))
        ReportDataError(".\\KqDisk.cpp", __LINE__, "default.PWR cannot be written");
    s_pExRightsMap->TakeFrom(parsed);
    if (lLatest > 0)
    {
        long lDate = LocalDateOfTime(lLatest);
        CString strDate;
        strDate.Format("%04d%02d%02d", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
        WriteIniString("LastUpdated", "exright.dat", strDate, GetAppProfilePath());
    }
    return s_pExRightsMap->GetCount();
}

int GetExRightsRecords(const StockKey* pKey, CPtrArray& arrEvents)
{
    arrEvents.RemoveAll();
    CPtrArray* pArray = GetOrAddExRightsArray(pKey);
    if (pArray == NULL)
        return 0;
    arrEvents.Copy(*pArray);
    return (int)arrEvents.GetSize();
}

CPtrArray* GetOrAddExRightsArray(const StockKey* pKey)
{
    if (pKey == NULL || s_pExRightsMap == NULL)
        return NULL;
    return s_pExRightsMap->FindOrAdd(*pKey);
}

int FreeExRightsData(BOOL bDeleteMap)
{
    if (s_pExRightsMap != NULL)
    {
        s_pExRightsMap->RemoveAll();
        if (bDeleteMap)
        {
            delete s_pExRightsMap;
            s_pExRightsMap = NULL;
        }
    }
    return 0;
}
