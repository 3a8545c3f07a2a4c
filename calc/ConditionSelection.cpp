/*
 * Tests every security of the range against the request's conditions on a worker thread.
 * RunConditionSelection copies the request, builds and resolves the groups, then has
 * SelectSecurity evaluate each security and reports the outcome to the calculation window.
 * Matching dates go into a map shared with the UI thread, which, like the description text, is
 * reached under one lock. The loops ask Running() before each step, so a change of the library's
 * state ends the run early.
 */
#include "calc/ConditionSelection.h"
#include "calc/CalcFrame.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaTable.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"
#include "market/StockRules.h"

namespace {

// The match lists by security; the UI thread reads what the worker stores.
struct SelectionStore
{
    CRITICAL_SECTION lock;
    CMapStringToPtr* map;
    CString description;

    SelectionStore() : map(NULL) { InitializeCriticalSection(&lock); }
};

SelectionStore& Store()
{
    // Being local to the function, the store and its critical section are set up at the first use,
    // whichever caller comes first.
    static SelectionStore s_store;
    return s_store;
}

struct StoreLock
{
    // The lock is held to the end of the enclosing block, on early returns and exceptions too.
    StoreLock() { EnterCriticalSection(&Store().lock); }
    ~StoreLock() { LeaveCriticalSection(&Store().lock); }
};

// The whole key: one code in two markets keeps two lists.
CString KeyText(const StockKey* pKey)
{
    CString strKey;
    // Market type 0x1100 with code 600000 gives "1100600000"; the precision stops the code at six
    // characters even when no terminator follows.
    strKey.Format("%04X%.6s", (unsigned)pKey->wMarketType, pKey->szCode);
    return strKey;
}

bool Running()
{
    // Exchanging 0 for 0 changes nothing; it is a way to read the state atomically.
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0) == CALC_STATE_RUNNING;
}

// The run's groups from the request: the single condition, or one group per
// stored group definition.
void BuildGroups(const GridCalcOptions& request, OwnedPtrArray<CalcConditionGroup>& groups)
{
    if (request.flags & CALC_SINGLE_CONDITION)
    {
        // Without a condition the group list stays empty, and the run then skips its whole
        // evaluation part.
        if (request.condition == NULL)
            return;
        CalcConditionGroup* pGroup = new CalcConditionGroup(request.date2, request.date1, false);
        // The item is made without ownership, so the condition stays the request's and must
        // outlive the groups.
        pGroup->Add(new ConditionCalcItem(request.condition));
        groups.Add(pGroup);
        return;
    }
    if (!(request.flags & CALC_GROUP_LIST) || request.groups == NULL)
        return;
    for (int g = 0; g < request.groups->GetCount(); g++)
    {
        const ConditionGroup* pDef = request.groups->GetAt(g);
        if (pDef == NULL)
            continue;
        // Only when both values are zero does the request's pair step in; a definition holding 0
        // and 5 is used as it stands.
        const bool bNoWindow = pDef->m_nValue1 == 0 && pDef->m_nValue2 == 0;
        CalcConditionGroup* pGroup = new CalcConditionGroup(bNoWindow ? request.date2 : pDef->m_nValue1,
                                                            bNoWindow ? request.date1 : pDef->m_nValue2,
                                                            pDef->m_nFlag != 0);
        for (int i = 0; i < pDef->GetCount(); i++)
            pGroup->Add(new ConditionCalcItem(pDef->GetAt(i)));
        groups.Add(pGroup);
    }
}

// Loads the security's bars of the item's period into the data source and
// evaluates the item; reuses the bars the previous item of the same period
// read.
int EvaluateItem(ConditionCalcItem* pItem, StockEntry* pEntry, bool bAllBars, int* pnLoadedPeriod)
{
    CalcLibraryState& lib = GetCalcLibrary();
    CKqDataSource* pSource = lib.dataSource;
    // Field conditions come first because they need neither a resolved formula nor bars, and they
    // leave the loaded period as it is.
    if (pItem->IsFieldCondition())
        return pItem->EvaluateField(pSource, pEntry);
    if (!pItem->IsResolved())
        return 0;
    const int nPeriod = pItem->GetPeriodType();
    // Only one period is held at a time: items of periods 5, 5, 7 load twice, 5, 7, 5 three times.
    // The mark is set to -1 before loading and to the period only after it, so a failed or
    // interrupted load is not taken for usable bars by the next item.
    if (*pnLoadedPeriod != nPeriod)
    {
        *pnLoadedPeriod = -1;
        KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, nPeriod);
        if (pBars == NULL || pBars->GetCount() <= 0)
            return 0;
        DataRequestRecord record;
        memset(&record, 0, sizeof(record));
        record.wRequestType = 0x0402;
        record.wPeriodType = (WORD)nPeriod;
        record.key = pEntry->m_key;
        pSource->SetStockRecord(&record, nPeriod);
        pSource->LoadData(pBars->GetData(), pBars->GetCount(), 0, 0, 0, GetPriceUnit(&pEntry->m_key),
                          GetPriceDecimals(&pEntry->m_key), 0, 0);
        // Of the two date flags only the day one is left set, whatever the period.
        pSource->RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
        pSource->AddFlags(DATA_SOURCE_DAY_DATES);
        *pnLoadedPeriod = nPeriod;
    }
    return pItem->EvaluateFormula(pSource, pSource->GetRecords(), (int)pSource->GetBarCount(), bAllBars);
}

// Evaluates every group of one security; the number of matches that select
// it (0 not selected). The matches go to the store as the flags say.
int SelectSecurity(OwnedPtrArray<CalcConditionGroup>& groups, StockEntry* pEntry, const GridCalcOptions& request)
{
    const bool bAllBars = (request.flags & CALC_ALL_BARS) != 0;
    // The mark starts at -1 for each security, so bars of the previous security are not reused.
    int nLoadedPeriod = -1;
    const int nGroups = groups.GetCount();
    for (int g = 0; g < nGroups && Running(); g++)
    {
        CalcConditionGroup* pGroup = groups.GetAt(g);
        for (int i = 0; i < pGroup->GetCount() && Running(); i++)
        {
            ConditionCalcItem* pItem = pGroup->GetAt(i);
            try
            {
                pItem->m_nResult = EvaluateItem(pItem, pEntry, bAllBars, &nLoadedPeriod);
            }
            catch (CException* e)
            {
                // A failure costs this item alone: its matches are dropped, so that half a list
                // does not enter the group's combination, and the other items go on.
                e->Delete();
                pItem->m_nResult = 0;
                pItem->GetMatches().RemoveAll();
            }
        }
        pGroup->CombineMatches(request.date2, request.date1);
    }
    CArray<CalcConditionGroup*, CalcConditionGroup*> list;
    for (int g = 0; g < nGroups; g++)
        list.Add(groups.GetAt(g));
    int nCount = 0;
    if (nGroups == 1)
    {
        ConditionMatchList& results = groups.GetAt(0)->GetResults();
        nCount = (int)results.GetSize();
        if ((request.flags & CALC_KEEP_MATCHES) && nCount > 0)
        {
            ConditionMatchList* pList = new ConditionMatchList;
            // The list is copied from the end: results 0, 1, 2 are stored as 2, 1, 0. It has to be
            // a copy, because the group's own results are emptied below.
            for (INT_PTR i = results.GetSize() - 1; i >= 0; i--)
                pList->Add(results[i]);
            StoreSelectionMatches(&pEntry->m_key, pList);
        }
    }
    else if (nGroups > 1)
    {
        ConditionMatchList* pList = new ConditionMatchList;
        nCount = CombineGroups(list.GetData(), nGroups, pList);
        // With several groups the list is handed over whatever CALC_KEEP_MATCHES says, even when
        // empty. The store may delete it at once, so it must not be touched after this call.
        StoreSelectionMatches(&pEntry->m_key, pList);
    }
    // The groups serve the next security, which must not start with this one's results.
    for (int g = 0; g < nGroups; g++)
        groups.GetAt(g)->GetResults().RemoveAll();
    return nCount;
}

} // namespace

CString DescribeCondition(SelectConditionItem* pCondition)
{
    if (pCondition == NULL)
        return CString();
    CString strType;
    // Any other kind leaves the label empty.
    switch (pCondition->m_nFormulaKind)
    {
    case 1: strType = "技术指标"; break;
    case 2: strType = "条件选股"; break;
    case 4: strType = "交易系统"; break;
    case 8: strType = "五彩Ｋ线"; break;
    }
    return pCondition->GetDescription(&strType);
}

CString DescribeConditions(CalcConditionGroup* const* ppGroups, int nGroups)
{
    CString strText;
    for (int g = 0; g < nGroups; g++)
    {
        CString strLine;
        strLine.Format("%i.%s\r\n", g + 1, ppGroups[g]->m_bAll ? "下列条件同时成立" : "下列条件之一成立");
        strText += strLine;
        // Counts only the conditions that exist: with the second of three missing, the lines read
        // 1.1 and 1.2 without a gap.
        int nNumber = 0;
        for (int i = 0; i < ppGroups[g]->GetCount(); i++)
        {
            SelectConditionItem* pCondition = ppGroups[g]->GetAt(i)->GetCondition();
            if (pCondition == NULL)
                continue;
            strLine.Format("%i.%i%s\r\n", g + 1, ++nNumber, (LPCSTR)DescribeCondition(pCondition));
            strText += strLine;
        }
    }
    return strText;
}

CString GetSelectionDescription()
{
    StoreLock lock;
    // The returned string is made before the lock's destructor runs, so the worker cannot replace
    // the text during the copy.
    return Store().description;
}

void ClearSelectionMatches(bool bDestroy)
{
    StoreLock lock;
    CMapStringToPtr* pMap = Store().map;
    if (pMap == NULL)
        return;
    POSITION pos = pMap->GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pList;
        pMap->GetNextAssoc(pos, strKey, pList);
        // The map holds bare pointers and frees nothing itself; the cast is needed for the list's
        // destructor to run.
        delete (ConditionMatchList*)pList;
    }
    pMap->RemoveAll();
    if (bDestroy)
    {
        delete pMap;
        Store().map = NULL;
    }
}

void StoreSelectionMatches(const StockKey* pKey, ConditionMatchList* pList)
{
    if (pKey == NULL || pList == NULL)
    {
        // The list is taken over even when there is no key, so the caller never has to free it;
        // deleting null does nothing.
        delete pList;
        return;
    }
    StoreLock lock;
    if (Store().map == NULL)
    {
        Store().map = new CMapStringToPtr(10);
        // The table size has to be set while the map is still empty.
        Store().map->InitHashTable(1000);
    }
    const CString strKey = KeyText(pKey);
    void* pOld = NULL;
    // Keeping the first list means that a pointer given out by FindSelectionMatches survives a
    // second store of the same key.
    if (Store().map->Lookup(strKey, pOld))
        delete pList;
    else
        Store().map->SetAt(strKey, pList);
}

const ConditionMatchList* FindSelectionMatches(const StockKey* pKey)
{
    StoreLock lock;
    void* pList = NULL;
    if (pKey == NULL || Store().map == NULL || !Store().map->Lookup(KeyText(pKey), pList))
        return NULL;
    // The lock ends here, while the list lasts until ClearSelectionMatches; a caller must not keep
    // the pointer beyond that.
    return (const ConditionMatchList*)pList;
}

int LookupQuoteInfo(const StockKey* pKey, CDWordArray& dates)
{
    dates.RemoveAll();
    // Copied under the lock: the next selection frees the lists.
    StoreLock lock;
    void* pList = NULL;
    if (pKey == NULL || Store().map == NULL || !Store().map->Lookup(KeyText(pKey), pList))
        return 0;
    const ConditionMatchList& matches = *(const ConditionMatchList*)pList;
    for (INT_PTR i = 0; i < matches.GetSize(); ++i)
        if (matches[i].date > 0)
            dates.Add((DWORD)matches[i].date);
    return (int)dates.GetSize();
}

DWORD WINAPI RunConditionSelection(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcLibraryState& lib = GetCalcLibrary();
    // The run works on its own copy of the record, but the conditions, groups and columns it
    // points to are not copied and must live until the end.
    const GridCalcOptions request = *lib.request;
    OwnedPtrArray<CalcConditionGroup> groups;
    ReportColumnSet* pExtra = NULL;
    CPtrArray columnSets;
    try
    {
        // Every run numbers its columns from the same first id, so that
        // consecutive runs give a report the same columns.
        InterlockedExchange(&lib.columnCounter, CALC_FIRST_RUN_COLUMN);
        const ReportColumnList* pList = (const ReportColumnList*)request.list;
        if (pList != NULL && pList->columns != NULL)
        {
            pExtra = new ReportColumnSet;
            AssignColumnIds(pExtra, pList->columns);
            columnSets.Add(pExtra);
        }
        InterlockedExchange(&lib.allBars, (request.flags & CALC_ALL_BARS) ? 1 : 0);
        BuildGroups(request, groups);
        if (groups.GetCount() > 0)
        {
            CArray<CalcConditionGroup*, CalcConditionGroup*> list;
            for (int g = 0; g < groups.GetCount(); g++)
                list.Add(groups.GetAt(g));
            const CString strDescription = DescribeConditions(list.GetData(), (int)list.GetSize());
            {
                // The text is put together before the lock is taken, so readers wait only for the
                // assignment.
                StoreLock lock;
                Store().description = strDescription;
            }
            EnsureCalcDataObjects();
            const CFormulaTable* pTable = (const CFormulaTable*)lib.formulaMap;
            // Formulas are looked up once, ahead of the securities. An item whose formula is not
            // found stays unresolved, and EvaluateItem gives 0 for it each time.
            for (int g = 0; g < groups.GetCount(); g++)
                for (int i = 0; i < groups.GetAt(g)->GetCount(); i++)
                    groups.GetAt(g)->GetAt(i)->Resolve(pTable);

            SelectionResultRecord record;
            CalcValueBlock value;
            value.columnSets = &columnSets;
            // Points into the record itself, so the list seen through the value block grows as
            // securities are selected.
            value.selected = &record.selectedList;
            const INT_PTR nTotal = lib.range.GetSize();
            record.total = record.total2 = (long)nTotal;
            for (INT_PTR n = 0; n < nTotal && Running(); n++)
            {
                StockEntry* pEntry = lib.range[n];
                // A null entry is passed over without a message, though it still counts in the
                // total and uses up its index.
                if (pEntry == NULL)
                    continue;
                if (pExtra != NULL)
                    pExtra->Reset();
                const int nCount = SelectSecurity(groups, pEntry, request);
                record.security = pEntry;
                record.index = (long)n;
                record.value = NULL;
                // The value stays null for a security that is not selected; the message below goes
                // out all the same.
                if (lib.target != NULL && nCount != 0)
                {
                    record.selected++;
                    value.security = pEntry;
                    record.value = &value;
                    record.selectedList.Add(pEntry);
                }
                SendToCalcWindow(CALC_MSG_RESULT, &record);
            }
        }
    }
    catch (CMemoryException* e)
    {
        // CMemoryException derives from CException, so it has to be caught first to get its own
        // log text. MFC exceptions caught by pointer are released with Delete.
        e->Delete();
        WriteCalcLog(1, "分配内存错误");
    }
    catch (CException* e)
    {
        e->Delete();
        WriteCalcLog(2, "条件选股计算异常");
    }
    // A finished run, a stopped one and one ended by an MFC exception all come through here; the
    // worker is reported finished only after its own objects are gone.
    groups.RemoveAll();
    delete pExtra;
    FinishCalcWorker(request.flags);
    return 0;
}
