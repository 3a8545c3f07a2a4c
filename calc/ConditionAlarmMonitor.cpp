/*
 * Checks the securities of the enabled alarm entries against their conditions, pass after pass, on
 * a worker thread. BuildAlarmGroups turns the entries into one flat list of groups and notes in
 * each entry its slice [groupFrom, groupTo). RunPass walks entries and securities; CheckSecurity
 * evaluates the slice's items and combines their matches, and a count other than 0 sends a notice
 * whose answer can switch the entry off. Groups and items are reused from one security to the
 * next, so their matches must be emptied in between. The loops test the running state, so a stop
 * takes effect between two items or during a rest.
 */
#include "calc/ConditionAlarmMonitor.h"
#include "calc/AlarmTime.h"
#include "calc/BarSearch.h"
#include "calc/ConditionSelection.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaTable.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"
#include "market/StockRules.h"

namespace {

// PAUSE_MIN_MS is also the shortest rest after a pass that checked nothing; REST_STEP_MS bounds
// how long a rest can overlook a stop.
const DWORD PAUSE_MIN_MS = 50;
const DWORD PAUSE_MAX_MS = 500;
const DWORD REST_STEP_MS = 50;

OwnedPtrArray<CalcConditionGroup>& Groups()
{
    static OwnedPtrArray<CalcConditionGroup> s_groups;
    return s_groups;
}

bool Running()
{
    return IsAlarmMonitorRunning();
}

// Sleeps in short steps so that a stop is taken at once.
void RestWhileRunning(DWORD nMs)
{
    const DWORD nStart = GetTickCount();
    while (Running())
    {
        const DWORD nPassed = GetTickCount() - nStart;
        if (nPassed >= nMs)
            return;
        // A rest of 120 ms sleeps about 50, 50 and 20 ms.
        Sleep(nMs - nPassed < REST_STEP_MS ? nMs - nPassed : REST_STEP_MS);
    }
}

// The answer is written only when the message went out, so a caller that reads it must preset it.
// The worker's last message carries a null record.
bool SendToAlarmWindow(void* pRecord, LRESULT* pAnswer)
{
    HWND hWnd = GetAlarmLibrary().target;
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    AlarmLibraryState& lib = GetAlarmLibrary();
    InterlockedExchange(&lib.sendingTo, (LONG)GetWindowThreadProcessId(hWnd, NULL));
    const LRESULT lAnswer = ::SendMessage(hWnd, g_nMsgCompileData, CALC_MSG_ALARM, (LPARAM)pRecord);
    InterlockedExchange(&lib.sendingTo, 0);
    if (pAnswer != NULL)
        *pAnswer = lAnswer;
    return true;
}

// Loads the security's bars of the item's period before the reference
// date (the last N of them when N is set) into the monitor's data source
// and evaluates the item. The item's lines are computed on the same source.
int EvaluateFormulaItem(ConditionCalcItem* pItem, StockEntry* pEntry, const GridCalcOptions& options)
{
    AlarmLibraryState& lib = GetAlarmLibrary();
    CKqDataSource* pSource = lib.dataSource;
    if (!pItem->IsResolved() || pSource == NULL || lib.reader == NULL)
        return 0;
    const int nPeriod = pItem->GetPeriodType();
    KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, nPeriod);
    if (pBars == NULL || pBars->GetCount() <= 0)
        return 0;
    const int nEnd = FindBarAtOrAfter(options.date1, pBars->GetData(), pBars->GetCount());
    if (nEnd <= 0)
        return 0;
    int nFirst = 0;
    // date2 is a bar limit here, not a date: with 300 bars before the reference date and a limit
    // of 250, bars 50 to 299 are loaded.
    if (options.date2 > 0 && nEnd > options.date2)
        nFirst = nEnd - (int)options.date2;
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.wRequestType = 0x0402;
    record.wPeriodType = (WORD)nPeriod;
    record.key = pEntry->m_key;
    pSource->SetStockRecord(&record, nPeriod);
    pSource->LoadData(pBars->GetData() + nFirst, nEnd - nFirst, 0, 0, 0, GetPriceUnit(&pEntry->m_key),
                      GetPriceDecimals(&pEntry->m_key), 0, 0);
    pSource->RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
    pSource->AddFlags(DATA_SOURCE_DAY_DATES);
    // Bars and count come from the source after the load, so lines and bars share one index; it
    // counts from the first loaded bar, not from the start of the reader's buffer.
    return pItem->EvaluateFormula(pSource, pSource->GetRecords(), (int)pSource->GetBarCount(), false);
}

// An exception in one item counts as "not met" and the monitor goes on with the next item. The
// matches are dropped because a half-filled list would otherwise be combined. CMemoryException
// derives from CException, so it ends here too and does not reach the worker's own handlers.
int EvaluateItem(ConditionCalcItem* pItem, StockEntry* pEntry, const GridCalcOptions& options)
{
    try
    {
        if (pItem->IsFieldCondition())
            return pItem->EvaluateField(GetAlarmLibrary().dataSource, pEntry);
        return EvaluateFormulaItem(pItem, pEntry, options);
    }
    catch (CException* e)
    {
        e->Delete();
        pItem->GetMatches().RemoveAll();
        return 0;
    }
}

// The count of one security against the entry's groups (0: not met).
int CheckSecurity(const AlarmEntry& entry, StockEntry* pEntry)
{
    CArray<CalcConditionGroup*, CalcConditionGroup*> groups;
    for (long g = entry.groupFrom; g < entry.groupTo && Running(); g++)
    {
        CalcConditionGroup* pGroup = Groups().GetAt((int)g);
        for (int i = 0; i < pGroup->GetCount() && Running(); i++)
        {
            ConditionCalcItem* pItem = pGroup->GetAt(i);
            pItem->m_nResult = EvaluateItem(pItem, pEntry, *entry.options);
        }
        pGroup->TakeFirstMatches();
        groups.Add(pGroup);
    }
    // After a stop some items may not have been evaluated, so the count is given as 0.
    const int nCount = Running() ? CombineGroups(groups.GetData(), (int)groups.GetSize(), NULL) : 0;
    // The same groups serve the entry's next security; results left here would be counted for it
    // as well.
    for (INT_PTR g = 0; g < groups.GetSize(); g++)
        groups[g]->GetResults().RemoveAll();
    return nCount;
}

// One pass over the entries, the securities checked counted; false when
// an entry's group range is damaged.
bool RunPass(AlarmEntryList& entries, int* pnChecked)
{
    for (INT_PTR e = 0; e < entries.GetSize() && Running(); e++)
    {
        AlarmEntry* pEntry = entries[e];
        if (InterlockedCompareExchange(&pEntry->enabled, 0, 0) == 0)
            continue;
        // groupTo may equal the group count because the slice is half open. False ends the
        // monitor's loop, not just this pass.
        if (pEntry->groupTo < pEntry->groupFrom || pEntry->groupTo > Groups().GetCount())
            return false;
        const SelectConditionItem* pSingle = pEntry->options->condition;
        const DWORD nPause = GetAlarmPauseAfterSecurity(pEntry->securities.GetSize());
        for (INT_PTR s = 0; s < pEntry->securities.GetSize() && Running(); s++)
        {
            StockEntry* pSecurity = pEntry->securities[s];
            ++*pnChecked;
            // Running is tested again after the check, so a stop that came during it suppresses
            // the notice.
            if (pSecurity != NULL && CheckSecurity(*pEntry, pSecurity) != 0 && Running())
            {
                AlarmTime notice;
                notice.m_key = pSecurity->m_key;
                if (pSingle != NULL)
                    notice.m_strCondition = DescribeCondition(const_cast<SelectConditionItem*>(pSingle));
                notice.m_nEntry = (long)e;
                notice.m_pEntry = pEntry;
                // Preset to 1 so that a notice that could not be sent leaves the entry enabled; an
                // answer of 0 switches it off.
                LRESULT lAnswer = 1;
                if (SendToAlarmWindow(&notice, &lAnswer) && lAnswer == 0)
                    InterlockedExchange(&pEntry->enabled, 0);
            }
            RestWhileRunning(nPause);
            if (InterlockedCompareExchange(&pEntry->enabled, 0, 0) == 0)
                break;
        }
    }
    return true;
}

} // namespace

// Longer lists rest longer after each security: 30 securities rest 50 ms each (1.5 s a pass), 200
// rest 200 ms each (40 s a pass), 800 rest 500 ms each.
DWORD GetAlarmPauseAfterSecurity(INT_PTR nSecurities)
{
    if (nSecurities <= (INT_PTR)PAUSE_MIN_MS)
        return PAUSE_MIN_MS;
    if (nSecurities >= (INT_PTR)PAUSE_MAX_MS)
        return PAUSE_MAX_MS;
    return (DWORD)nSecurities;
}

// A period of 60 s with 45000 ms gone leaves 15000. Comparing before subtracting keeps the
// unsigned difference from wrapping.
DWORD GetAlarmRestOfPeriod(long nPeriod, DWORD nElapsedMs)
{
    if (nPeriod <= 0)
        return 0;
    const DWORD nPeriodMs = (DWORD)nPeriod * 1000;
    return nElapsedMs >= nPeriodMs ? 0 : nPeriodMs - nElapsedMs;
}

int GetAlarmGroupCount()
{
    return Groups().GetCount();
}

// The list keeps ownership: the pointer is dead after the next ClearAlarmGroups, which
// BuildAlarmGroups and the worker call.
CalcConditionGroup* GetAlarmGroup(int nIndex)
{
    return Groups().GetAt(nIndex);
}

void ClearAlarmGroups()
{
    Groups().RemoveAll();
}

int BuildAlarmGroups()
{
    ClearAlarmGroups();
    AlarmEntryList* pEntries = GetAlarmLibrary().request;
    if (pEntries == NULL || pEntries->GetSize() == 0)
        return 0;
    const CFormulaTable* pTable = (const CFormulaTable*)GetCalcLibrary().formulaMap;
    OwnedPtrArray<CalcConditionGroup>& groups = Groups();
    for (INT_PTR e = 0; e < pEntries->GetSize(); e++)
    {
        AlarmEntry* pEntry = pEntries->GetAt(e);
        if (pEntry == NULL || pEntry->options == NULL)
            return 0;
        // The date2 word is read in two ways: whole as the bar limit in EvaluateFormulaItem, and
        // here its low 16 bits with their sign, so 250 stays 250 and 65531 becomes -5.
        const GridCalcOptions& options = *pEntry->options;
        // The entry's default window: the 16-bit start kept in the low
        // half of the bar-count word, the end date word.
        const long nDefaultFrom = (short)(options.date2 & 0xFFFF);
        const long nDefaultTo = options.date1;
        pEntry->groupFrom = groups.GetCount();
        if (options.condition != NULL)
        {
            CalcConditionGroup* pGroup = new CalcConditionGroup(nDefaultFrom, nDefaultTo, false);
            pGroup->Add(new ConditionCalcItem(options.condition));
            groups.Add(pGroup);
        }
        else if (options.groups != NULL)
        {
            for (int g = 0; g < options.groups->GetCount(); g++)
            {
                const ConditionGroup* pDef = options.groups->GetAt(g);
                if (pDef == NULL)
                    continue;
                // One value other than 0 makes both the group's own: 0 and 5 give the window 0 to
                // 5, without the default start.
                const bool bOwnWindow = pDef->m_nValue1 != 0 || pDef->m_nValue2 != 0;
                CalcConditionGroup* pGroup = new CalcConditionGroup(bOwnWindow ? pDef->m_nValue1 : nDefaultFrom,
                                                                    bOwnWindow ? pDef->m_nValue2 : nDefaultTo,
                                                                    pDef->m_nFlag != 0);
                for (int i = 0; i < pDef->GetCount(); i++)
                    pGroup->Add(new ConditionCalcItem(pDef->GetAt(i)));
                groups.Add(pGroup);
            }
        }
        else
            return 0;
        pEntry->groupTo = groups.GetCount();
    }
    // Each formula is found once; the items then compute their own copies
    // in the condition's own period on the monitor's data source.
    for (int g = 0; g < groups.GetCount(); g++)
        for (int i = 0; i < groups.GetAt(g)->GetCount(); i++)
            groups.GetAt(g)->GetAt(i)->Resolve(pTable);
    // A formula that was not found does not fail the build; its item simply gives no match when
    // evaluated.
    return 1;
}

DWORD WINAPI RunConditionAlarmMonitor(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    AlarmLibraryState& lib = GetAlarmLibrary();
    // The list is used until the worker ends and the items point to the entries' conditions, so
    // the caller must keep both alive that long.
    AlarmEntryList* pEntries = lib.request;
    try
    {
        ClearAlarmGroups();
        if (BuildAlarmGroups())
        {
            EnsureAlarmDataObjects();
            while (Running())
            {
                const DWORD nStart = GetTickCount();
                int nChecked = 0;
                if (!RunPass(*pEntries, &nChecked))
                    break;
                // The first entry holds the period and the pass counter for the whole list. A
                // successful build has made sure that it exists.
                AlarmEntry* pFirst = pEntries->GetAt(0);
                InterlockedIncrement(&pFirst->passes);
                DWORD nRest = GetAlarmRestOfPeriod(pFirst->period, GetTickCount() - nStart);
                // A pass that checked nothing (every entry off) never
                // turns into a busy loop.
                if (nChecked == 0 && nRest < PAUSE_MIN_MS)
                    nRest = PAUSE_MIN_MS;
                RestWhileRunning(nRest);
            }
        }
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        WriteCalcLog(20, "分配内存错误");
    }
    catch (CException* e)
    {
        e->Delete();
        WriteCalcLog(21, "条件预警计算异常");
    }
    SendToAlarmWindow(NULL, NULL);
    // The groups are cleared before the word turns idle, since a worker started after that builds
    // its own groups in the same static list.
    ClearAlarmGroups();
    InterlockedExchange(pState, CALC_STATE_IDLE);
    return 0;
}
