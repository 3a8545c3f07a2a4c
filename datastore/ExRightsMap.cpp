/*
 * Keeps the one table of ex-rights events that the program shares, and converts it to and from the
 * bytes of its file. Parsing turns the file events into heap-allocated records held by the table's
 * arrays; building writes back only the date and the four source values, as the derived ones are
 * computed again on reading. Installing runs through ExRightsTableFile, which supplies these two
 * steps to the common table-file code. The lookups at the end work on the table an install has
 * made and hand out pointers it still owns.
 */
#include "datastore/ExRightsMap.h"
#include "datastore/DataError.h"
#include "datastore/DataPaths.h"
#include "datastore/LocalDate.h"
#include "datastore/SecurityDataKey.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include <vector>

namespace {

ExRightsMap* s_pExRightsMap = NULL;

const int FILE_HEADER_SIZE = 12;
const long END_MARK = -1;

void AppendBytes(std::vector<BYTE>& data, const void* p, size_t n)
{
    const BYTE* pb = static_cast<const BYTE*>(p);
    data.insert(data.end(), pb, pb + n);
}

// Copied out with memcpy, so p may have any alignment.
long ReadLong(const BYTE* p)
{
    long l;
    memcpy(&l, p, sizeof(l));
    return l;
}

class ExRightsTableFile : public CSecurityTableFile<ExRightsMap>
{
public:
    // The base works on the global pointer itself: after MakeTable, s_pExRightsMap names the new
    // table, which InstallExRightsTable relies on.
    ExRightsTableFile() : CSecurityTableFile<ExRightsMap>(s_pExRightsMap), m_lLatest(0) {}

    virtual LPCSTR GetName() const { return "default.PWR"; }
    virtual CString GetInstalledPath() const { return GetExRightsFilePath(); }
    virtual int Commit()
    {
        const int nCount = CSecurityTableFile<ExRightsMap>::Commit();
        // Only ParseInto sets m_lLatest. When nothing was parsed, or no event had a time above 0,
        // it is 0 and the noted date stays.
        if (m_lLatest > 0)
        {
            long lDate = LocalDateOfTime(m_lLatest);
            CString strDate;
            strDate.Format("%04d%02d%02d", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
            WriteIniString("LastUpdated", "exright.dat", strDate, GetAppProfilePath());
        }
        return nCount;
    }

protected:
    virtual BOOL Build(const ExRightsMap& table, std::vector<BYTE>& data) const
    {
        return BuildExRightsFile(table, data);
    }
    virtual int ParseInto(const BYTE* pData, int nSize, ExRightsMap& table)
    {
        return ParseExRightsFile(pData, nSize, table, &m_lLatest) ? DATAFILE_OK : DATAFILE_DAMAGED;
    }

private:
    long m_lLatest;
};

} // namespace

// CPtrArray frees only its pointers, not what they point to, so the events are deleted here.
// Pointers copied out earlier are invalid afterwards.
ExRightsEventArray::~ExRightsEventArray()
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        delete static_cast<ExRightsRecord*>(GetAt(i));
}

ExRightsMap* GetExRightsMap()
{
    return s_pExRightsMap;
}

CString GetExRightsFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "default.PWR";
}

// Walks the blocks by position. One security with two events takes 12 + 16 + 40 + 4 = 72 bytes. On
// FALSE the map keeps the events read so far, so a caller must not use it as a complete table.
BOOL ParseExRightsFile(const BYTE* pData, int nSize, ExRightsMap& map, long* plLatestTime)
{
    if (plLatestTime != NULL)
        *plLatestTime = 0;
    if (pData == NULL || nSize < FILE_HEADER_SIZE)
        return FALSE;
    int nPos = FILE_HEADER_SIZE;
    while (nPos < nSize)
    {
        // Tested before the header size, because a closing mark may be the last 4 bytes, fewer
        // than the 16 of a header.
        if (nSize - nPos >= 4 && ReadLong(pData + nPos) == END_MARK)
            break;
        if (nSize - nPos < (int)sizeof(ExRightsFileStockHead))
            return FALSE;
        ExRightsFileStockHead head;
        memcpy(&head, pData + nPos, sizeof(head));
        nPos += sizeof(head);
        // The field may hold seven characters without a NUL; this bounds the code to six.
        head.szCode[6] = '\0';
        WORD wSlot = head.wMarket != 0 ? SecurityMarketSlot(head.wMarket) : InferMarketSlotOfCode(head.szCode);
        // A later block of a code already read is read and dropped.
        CPtrArray* pArray = map.AddNew(wSlot, head.szCode);
        for (;;)
        {
            // Data that ends exactly behind an event closes the block without a mark; 1 to 3 stray
            // bytes make the file damaged.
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
            // Taken before pArray is looked at, so the events of a dropped block count for the
            // latest time too.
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
        const CPtrArray* pArray = map.GetNext(pos, wSlot, strCode);
        if (pArray == NULL || pArray->GetSize() == 0)
            continue;   // a security looked up but without events
        ExRightsFileStockHead head = {};
        head.wMarket = wSlot;
        // The header was zeroed, so a six-character code still ends in a NUL at szCode[6].
        strncpy(head.szCode, strCode, 6);
        AppendBytes(data, reinterpret_cast<const BYTE*>(&head), sizeof(head));
        for (INT_PTR i = 0; pArray != NULL && i < pArray->GetSize(); i++)
        {
            const ExRightsRecord* pRec = static_cast<const ExRightsRecord*>(pArray->GetAt(i));
            ExRightsFileEvent ev;
            // The record holds a date only, so the time of day an event had in its source file is
            // not written back.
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
    ExRightsTableFile file;
    return InstallTableFile(lpszPath, file);
}

int InstallExRightsTable(ExRightsMap& parsed)
{
    ExRightsTableFile file;
    // Must come first: TakeFrom is called through s_pExRightsMap, which is NULL before the first
    // install.
    file.MakeTable();
    s_pExRightsMap->TakeFrom(parsed);
    InstallTableFile(GetExRightsFilePath(), file);
    return s_pExRightsMap->GetCount();
}

int GetExRightsRecords(const StockKey* pKey, CPtrArray& arrEvents)
{
    arrEvents.RemoveAll();
    CPtrArray* pArray = GetOrAddExRightsArray(pKey);
    if (pArray == NULL)
        return 0;
    // Only pointers are copied; they are good until the table's events are freed or replaced.
    arrEvents.Copy(*pArray);
    return (int)arrEvents.GetSize();
}

CPtrArray* GetOrAddExRightsArray(const StockKey* pKey)
{
    if (pKey == NULL || s_pExRightsMap == NULL)
        return NULL;
    // Looking up an unknown security adds an empty array, which is why BuildExRightsFile skips
    // arrays without events.
    return s_pExRightsMap->FindOrAdd(*pKey);
}

int FreeExRightsData(BOOL bDeleteMap)
{
    return FreeSecurityTable(s_pExRightsMap, bDeleteMap);
}
