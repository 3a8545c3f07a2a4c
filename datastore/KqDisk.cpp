/*
 * Reads a security's local bar file into a record buffer, either raw for bar-source callers or
 * converted for a K-line request. The LoadKLineData overloads narrow down to one another and then
 * to ReadStockDataForRequest, which borrows a result buffer from the converter, fills it from the
 * file and has the converter work on it in place. The pointer handed back therefore belongs to the
 * converter and not to the caller. The program-wide instance is kept at the end behind three plain
 * functions.
 */
#include "datastore/KqDisk.h"
#include <new>
#include "base/MarketHelpers.h"
#include "datastore/BarFile.h"
#include "datastore/DataPaths.h"
#include "datastore/FuturesCode.h"
#include "datastore/PeriodConverter.h"
#include "market/PacketHead.h"
#include "base/StockEntry.h"

CKqDisk::CKqDisk() : m_hNotifyWnd(NULL), m_nNotifyMessage(0)
{
    InitDataPaths();
}

CKqDisk::CKqDisk(HWND hNotifyWnd, UINT nNotifyMessage) : m_hNotifyWnd(hNotifyWnd), m_nNotifyMessage(nNotifyMessage)
{
    InitDataPaths();
}

CKqDisk::~CKqDisk()
{
}

int CKqDisk::OpenSource(CString /*strSource*/)
{
    return 1;
}

KLineRecordBuffer* CKqDisk::ReadBars(const BarSourceRequest* pRequest)
{
    static KLineRecordBuffer s_bars;
    if (pRequest == NULL)
        return NULL;
    const StockKey key = pRequest->key;
    CString strPath;
    GetLocalDataFilePath(strPath, &key, pRequest->wKind, DATA_PATH_ORDINARY, GetBarSourceRoot(), NULL);
    if (strPath.IsEmpty())
        return NULL;
    CBarFile file;
    if (!file.Open(strPath) || file.GetCount() < 1 || !file.Read(0, file.GetCount(), s_bars))
    {
        // Emptied so that a failed read leaves no bars of an earlier file to be taken for this
        // one's.
        s_bars.SetCount(0);
        return NULL;
    }
    return &s_bars;
}

KLineRecordBuffer* CKqDisk::ReadStockDataForRequest(const PacketHead* pRequest, const PeriodRequest* pPeriod,
                                                    int nMode, DWORD dwExRightsMode)
{
    if (pRequest == NULL || pPeriod == NULL)
        return NULL;
    const short nRequestCount = pRequest->nCount;
    if ((nRequestCount < 0 && nRequestCount > -20) || (nRequestCount > 0 && nRequestCount < 3))
        return NULL;
    const int nHeld = pPeriod->wHeld;
    if (nMode == 2 && nHeld > 0)
        return NULL;
    CPeriodConverter& converter = m_converter;
    KLineRecordBuffer* pBuffer = converter.GetResultBuffer(nMode);
    if (pBuffer == NULL)
        return NULL;

    StockKey key = pPeriod->key;
    StockKey normalised;
    if (NormalizeFuturesCode(&key, &normalised))
        key = normalised;
    CString strPath;
    GetLocalDataFilePath(strPath, &key, pPeriod->wPeriodCode, DATA_PATH_ORDINARY, "", pPeriod);

    CBarFile file;
    if (!file.Open(strPath))
        return NULL;
    const int nTotal = file.GetCount();
    // Mode 1 goes on here because it reads the whole file and does not use the held count for its
    // range.
    if (nMode != 1 && (long long)nHeld >= nTotal)
        return NULL;
    int nFirst = 0, nCount = nTotal;
    if (nMode == 0)
    {
        const int nWanted = pPeriod->wWanted;
        if ((long long)nTotal < (long long)nHeld + nWanted)
        {
            // With 100 bars in the file, 30 held and 80 wanted, the 110 exceed the file, so bars 0
            // to 69 are read.
            nCount = nTotal - nHeld;
        }
        else
        {
            // With 100 bars, 30 held and 20 wanted, reading starts at bar 50 and ends with bar 69,
            // just before the held ones.
            nFirst = nTotal - nHeld - nWanted;
            nCount = nWanted;
        }
    }
    if (nCount <= 0 || !file.Read(nFirst, nCount, *pBuffer))
        return NULL;
    file.Close();

    PeriodRequest period = *pPeriod;
    if (nMode == 0 || nMode == 2)
        period.wMultiplier = 1;     // the file already has the period
    pBuffer = converter.ConvertInPlace(nMode, &period, dwExRightsMode);
    return (pBuffer != NULL && pBuffer->GetCount() > 0) ? pBuffer : NULL;
}

KLineRecordBuffer* CKqDisk::LoadKLineData(const StockEntry* pEntry, WORD wMultiplier, WORD wPeriodCode)
{
    if (pEntry == NULL)
        return NULL;
    BYTE request[44] = {};
    PacketHead head = {};
    head.wType = 0x0402;
    // The smallest positive count that ReadStockDataForRequest accepts.
    head.nCount = 3;
    memcpy(request, &head, sizeof(head));
    PeriodRequest period = {};
    period.wMultiplier = wMultiplier;
    period.wPeriodCode = wPeriodCode;
    period.key = pEntry->m_key;
    memcpy(request + sizeof(head), &period, sizeof(period));
    return ReadStockDataForRequest(reinterpret_cast<const PacketHead*>(request),
                                   reinterpret_cast<const PeriodRequest*>(request + sizeof(head)), 1, 0);
}

KLineRecordBuffer* CKqDisk::LoadKLineData(const StockEntry* pEntry, int nPeriodType)
{
    WORD wMultiplier = 1;
    WORD wPeriodCode = PERIOD_CODE_DAY;
    // For PERIOD_TYPE_NONE the lookup is skipped and the day-bar defaults above stand.
    if (nPeriodType != PERIOD_TYPE_NONE && !GetPeriodTypeInfo(nPeriodType, wMultiplier, wPeriodCode, NULL))
        return NULL;
    return LoadKLineData(pEntry, wMultiplier, wPeriodCode);
}

namespace {
CKqDisk* s_pKqDisk = NULL;
}

CKqDisk* GetKqDisk()
{
    // A failed allocation leaves the pointer NULL, so the next call tries again.
    if (s_pKqDisk == NULL)
        s_pKqDisk = new (std::nothrow) CKqDisk;
    return s_pKqDisk;
}

BOOL HasKqDisk()
{
    return s_pKqDisk != NULL;
}

void ReleaseKqDisk()
{
    delete s_pKqDisk;
    s_pKqDisk = NULL;
}
