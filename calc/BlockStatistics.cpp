/*
 * Computes, for each security of the range, one value per condition and the capital, and sends
 * them as one record to the calculation window. The conditions of all groups are flattened into a
 * single list up front, so a value's position in the record follows group order and then condition
 * order. Bars are read through the library's shared reader and loaded into its shared data source,
 * from which the condition items then compute their lines. A missing or failed value becomes 0
 * rather than being dropped, which keeps the positions fixed. Stopping is cooperative: the loops
 * poll the shared state word.
 */
#include "calc/BlockStatistics.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionCalcItem.h"
#include "calc/SecurityBars.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaTable.h"
#include "base/OwnedPtrArray.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"
#include <string.h>

namespace {

const int DAY_PERIOD = 6;

bool Running()
{
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0) == CALC_STATE_RUNNING;
}

// The last value of the condition's line over the security's bars of the
// condition's own period; 0 when anything is missing or not valid.
double IndicatorValue(ConditionCalcItem* pItem, StockEntry* pEntry, int* pnLoadedPeriod)
{
    CalcLibraryState& lib = GetCalcLibrary();
    if (!pItem->IsResolved())
        return 0;
    const int nPeriod = pItem->GetPeriodType();
    // Bars are reloaded only when the period differs from the one loaded last for this security.
    // Conditions with periods 6, 6, 5, 6 load three times: at the first, third and fourth. The
    // period is noted only after a successful load, so a failed one is tried again by the next
    // condition.
    if (*pnLoadedPeriod != nPeriod)
    {
        *pnLoadedPeriod = -1;
        KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, nPeriod);
        if (pBars == NULL || pBars->GetCount() <= 0)
            return 0;
        LoadSecurityBars(lib.dataSource, pEntry, nPeriod, pBars->GetData(), pBars->GetCount());
        *pnLoadedPeriod = nPeriod;
    }
    if (pItem->ComputeLines(lib.dataSource) < 1)
        return 0;
    const double d = pItem->LastValueOf(pItem->GetCondition()->m_strLine);
    return IsFormulaValueValid(d) ? d : 0;
}

} // namespace

DWORD WINAPI RunBlockStatistics(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcLibraryState& lib = GetCalcLibrary();
    const GridCalcOptions request = *lib.request;
    OwnedPtrArray<ConditionCalcItem> items;
    try
    {
        InterlockedExchange(&lib.allBars, (request.flags & CALC_ALL_BARS) ? 1 : 0);
        const CFormulaTable* pTable = (const CFormulaTable*)lib.formulaMap;
        // An item that does not resolve stays in the list and yields 0, so later values do not
        // move up.
        for (int g = 0; request.groups != NULL && g < request.groups->GetCount(); g++)
        {
            const ConditionGroup* pDef = request.groups->GetAt(g);
            for (int i = 0; pDef != NULL && i < pDef->GetCount(); i++)
            {
                ConditionCalcItem* pItem = new ConditionCalcItem(pDef->GetAt(i));
                items.Add(pItem);
                pItem->Resolve(pTable);
            }
        }
        EnsureCalcDataObjects();
        CArray<StockEntry*, StockEntry*> range;
        // The loop works on its own copy of the range, whose size also gives the index of the
        // closing record.
        range.Copy(lib.range);
        BlockStatRecord record;
        for (INT_PTR n = 0; n < range.GetSize() && Running(); n++)
        {
            StockEntry* pEntry = range[n];
            record.values.RemoveAll();
            // A new security invalidates the loaded bars even if the period stays the same.
            int nLoadedPeriod = -1;
            for (int i = 0; i < items.GetCount() && Running(); i++)
            {
                double d = 0;
                if (pEntry != NULL)
                {
                    // Caught per condition, so that one failing indicator costs only its own value
                    // and not the security or the run.
                    try
                    {
                        d = IndicatorValue(items.GetAt(i), pEntry, &nLoadedPeriod);
                    }
                    catch (CException* e)
                    {
                        e->Delete();
                        d = 0;
                    }
                }
                record.values.Add(d);
            }
            // The capital (tradable shares x 100); 0 where there is no
            // finance data, so that block sums stay sums.
            double dCapital = 0;
            if (pEntry != NULL)
            {
                // The source names this security even when none of its
                // bars were read.
                DataRequestRecord rec;
                memset(&rec, 0, sizeof(rec));
                rec.wRequestType = 0x0402;
                rec.wPeriodType = DAY_PERIOD;
                rec.key = pEntry->m_key;
                lib.dataSource->SetStockRecord(&rec, DAY_PERIOD);
                lib.dataSource->FetchFinanceRecord(&pEntry->m_key);
                const double d = lib.dataSource->GetCapitalField100().value;
                dCapital = IsFormulaValueValid(d) ? d : 0;
            }
            // The capital comes last: with 4 conditions a record has 5 values, also for a null
            // entry, where all are 0.
            record.values.Add(dCapital);
            // A stop during the condition loop leaves too few values, so such a record must not be
            // sent.
            if (!Running())
                break;
            record.index = (long)n;
            SendToCalcWindow(CALC_MSG_BLOCK_STATISTICS, &record);
        }
        if (Running())
        {
            // The closing record is known by its index alone: 300 securities use 0 to 299 and the
            // end is 302. Its values are left over from the last security. A stopped run sends
            // none.
            record.index = (long)range.GetSize() + 2;
            SendToCalcWindow(CALC_MSG_BLOCK_STATISTICS, &record);
        }
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        WriteCalcLog(40, "分配内存错误");
    }
    catch (CException* e)
    {
        e->Delete();
        WriteCalcLog(41, "板块统计计算异常");
    }
    // The items are released before the state turns idle, so whoever sees idle finds the run's
    // items gone.
    items.RemoveAll();
    InterlockedExchange(&lib.state, CALC_STATE_IDLE);
    return 0;
}
