// The after-hours information index of the K-line page: on day charts the
// page asks once per security for the index of its information items (filed
// under the market index code), and the items mark the bars of their dates,
// as do the memos the user keeps on the security.
#include "chart/kline/CutTechAnalysis.h"
#include "base/CommEventRecord.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/viewhost/KqView.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "formula/KqDataSource.h"
#include "market/MemoIndex.h"
#include <algorithm>
#include <string.h>

namespace {

const WORD BAR_MARK_INFO = 0x2001;
const WORD BAR_MARK_MEMO = 0x2400;
const WORD BAR_MARK_PICK = 0x2100;
const int MEMO_DATE_OFFSET = 195;   // yyyymmdd of a memo record

// The key's code as text (at most six characters, padding cut).
CString CodeOf(const StockKey& key)
{
    char sz[7] = {0};
    memcpy(sz, key.szCode, 6);
    CString str(sz);
    str.TrimRight();
    return str;
}

} // namespace

StockKey CCutTechAnalysis::InfoIndexKeyOf(const StockKey& key)
{
    StockKey result = key;
    const CString strCode = CodeOf(key);
    if (strCode.CompareNoCase("1A0001") == 0)
        SetStockCode(result, "000001");
    else if (strCode.CompareNoCase("2A01") == 0)
        SetStockCode(result, "399001");
    return result;
}

void CCutTechAnalysis::AddInfoIndexRequest(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths)
{
    if (m_nPeriod != KLINE_PERIOD_DAY || m_cInfoIndexLoaded || m_pView == NULL || m_pView->IsViewModeOne() ||
        m_pStock == NULL)
        return;
    StockEntry entry = *m_pStock;
    entry.m_key = InfoIndexKeyOf(m_pStock->m_key);
    StockEntry* pEntry = &entry;
    m_pView->AddInfoMineRequest(&pEntry, 0, cSerial, INFO_KIND_AFTER_HOURS, &packets, &lengths);
}

int CCutTechAnalysis::TakeInfoIndex(const CommEventRecord* pEvent)
{
    if (m_cDisplayMode == 1 || pEvent == NULL || pEvent->pPacket == NULL || m_pStock == NULL || m_holders.empty() ||
        pEvent->lReceived < (long)(8 + sizeof(StockKey)))
        return 0;
    const StockKey wanted = InfoIndexKeyOf(m_pStock->m_key);
    if (memcmp(pEvent->pPacket + 8, &wanted, sizeof(StockKey)) != 0)
        return 0;
    CPtrArray* pRecords = new CPtrArray;
    if (!ParseInfoIndexAnswer(INFO_KIND_AFTER_HOURS, pEvent, pRecords, NULL, FALSE))
    {
        delete pRecords;
        return 0;
    }
    m_cInfoIndexLoaded = 1;
    KLineDataHolder* pOwn = m_holders[0];
    const bool bTaken = pRecords->GetSize() > 0;
    // The bars again from the saved copy, marked, merged into runs.
    pOwn->RestoreCopy();
    PrepareBarMarks(pRecords);
    if (m_nBarMode == BAR_MODE_RUNS)
        pOwn->MergeBarRuns();
    CKqDataSource* pSource = InstallMainDataSource();
    pSource->LoadData(pOwn->GetWorkingBars(), pOwn->GetWorkingCount(), m_nVolumeUnit, 1, 0, m_nPriceUnit,
                      m_nPriceDecimals, 0, 0);
    FeedHolderFigures(pOwn, pSource, false);
    SyncFirstBars();
    if (bTaken)
    {
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
    }
    return 1;
}

void CCutTechAnalysis::PrepareBarMarks(CPtrArray* pNewRecords)
{
    if (pNewRecords != NULL)
    {
        FreeInfoRecordList(m_infoRecords);
        for (INT_PTR i = 0; i < pNewRecords->GetSize(); ++i)
            m_infoRecords.Add(pNewRecords->GetAt(i));
        pNewRecords->RemoveAll();
        delete pNewRecords;
    }
    if (m_holders.empty())
        return;
    // The dates of the items, sorted, then one search per bar.
    std::vector<DWORD> dates;
    for (INT_PTR i = 0; i < m_infoRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(m_infoRecords[i]);
        if (pRecord != NULL && pRecord->lDate > 0)
            dates.push_back((DWORD)pRecord->lDate);
    }
    std::sort(dates.begin(), dates.end());
    std::vector<DWORD> memos;
    for (INT_PTR i = 0; i < m_memoRecords.GetSize(); ++i)
    {
        long lDate = 0;
        memcpy(&lDate, static_cast<const BYTE*>(m_memoRecords[i]) + MEMO_DATE_OFFSET, sizeof(lDate));
        if (lDate > 0)
            memos.push_back((DWORD)lDate);
    }
    std::sort(memos.begin(), memos.end());
    // The ex-rights events of the security mark the bars of their dates
    // (marks only: the prices are adjusted elsewhere).
    m_markLinks.RemoveAll();
    const CPtrArray* pEvents = GetExRightsMap() != NULL ? GetOrAddExRightsArray(&m_holders[0]->GetKey()) : NULL;
    const int nEvents = pEvents != NULL ? (int)pEvents->GetSize() : 0;
    const ExRightsRecord* const* ppEvents =
        nEvents > 0 ? reinterpret_cast<const ExRightsRecord* const*>(pEvents->GetData()) : NULL;
    for (KLineRecord& bar : m_holders[0]->Working())
    {
        bar.dwLink = 0;
        if (ppEvents != NULL)
            ApplyExRightsToBar(bar, ppEvents, nEvents, 0, m_nPriceUnit, &m_markLinks);
        else
            bar.wFlags &= (WORD)~KLINE_FLAG_EVENT;
        if (std::binary_search(dates.begin(), dates.end(), bar.dwTime))
            bar.wFlags = (WORD)((bar.wFlags & ~0x0001) | BAR_MARK_INFO);
        if (std::binary_search(memos.begin(), memos.end(), bar.dwTime))
            bar.wFlags = (WORD)((bar.wFlags & ~0x0400) | BAR_MARK_MEMO);
        if (std::binary_search(m_pickDates.begin(), m_pickDates.end(), bar.dwTime))
            bar.wFlags = (WORD)((bar.wFlags & ~0x0100) | BAR_MARK_PICK);
    }
}
