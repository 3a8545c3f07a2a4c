/*
 * Runs as a worker routine over the library's shared state. Report columns and indicator lines
 * first get ids and column sets. Then, for each security, the sets are blanked, its bars up to the
 * end bar go into the shared data source, and the column callbacks and indicators write into the
 * sets, which are sent to the calculation window. The run stops early when the library state is no
 * longer running or the window is gone, and passes through the same cleanup as a full run.
 */
#include "calc/TechSort.h"
#include "calc/BarSearch.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionCalcItem.h"
#include "base/FormulaTable.h"
#include "base/OwnedPtrArray.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include "market/StockRules.h"
#include <string.h>

namespace {

const int DAY_PERIOD = 6;
const long TEXT_RESULT = -30000;

// Exchanging 0 for 0 changes nothing, so this is an atomic read of the state.
bool Running()
{
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0) == CALC_STATE_RUNNING;
}

// One indicator of the run: its item (with a private copy of the
// condition), its column set and the column id of each output line.
struct Indicator
{
    ConditionCalcItem* item;
    ReportColumnSet set;
    // The two arrays run in parallel: ids[i] is the column of lines[i].
    CStringArray lines;
    CArray<long, long> ids;

    Indicator() : item(NULL) {}
    ~Indicator() { delete item; }
};

// Numbers the indicator's output lines as columns "FORMULA.LINE" (the
// formula name alone for an unnamed line) and announces them.
void AddIndicatorColumns(Indicator* pIndicator)
{
    CalcLibraryState& lib = GetCalcLibrary();
    if (pIndicator->item->GetOutputNames(pIndicator->lines) == 0)
        return;
    ColumnNotice notice;
    // The counter stands one past the last id taken. From 100, two lines get the ids 100 and 101,
    // and the notice says first 100 and last 102, so last is exclusive.
    notice.first = lib.columnCounter;
    const CString strFormula = pIndicator->item->GetCondition()->m_strFormulaName;
    for (INT_PTR i = 0; i < pIndicator->lines.GetSize(); i++)
    {
        CString strTitle;
        if (pIndicator->lines[i] == "NONE")
            strTitle = strFormula;
        else
            strTitle.Format("%s.%s", (LPCSTR)strFormula, (LPCSTR)pIndicator->lines[i]);
        const long nId = InterlockedIncrement(&lib.columnCounter) - 1;
        pIndicator->ids.Add(nId);
        pIndicator->set.AddColumn(nId, strTitle);
    }
    notice.last = lib.columnCounter;
    notice.set = &pIndicator->set;
    SendToCalcWindow(CALC_MSG_COLUMNS, &notice);
}

// The report's column at the end bar: the callback's value, or its text
// when the result code asks for one.
void ComputeColumn(ReportColumnDef* pDef, ReportColumnSet* pSet, CKqDataSource* pSource)
{
    if (pDef->compute == NULL)
        return;
    double dOut = CALC_NO_VALUE;
    long nCode = 1;
    const double* pValue = pDef->compute(&dOut, pSource, pDef->userData, NULL, &nCode);
    // The callback picks the kind of cell through the code. A text is the number printed without
    // decimals, so 20240115.0 becomes "20240115"; without a valid number the text stays empty, as
    // the reset left it. With any other code the number is stored, null as the invalid marker.
    if (nCode == TEXT_RESULT)
    {
        // A date: its text, and nothing when it has no value.
        if (pValue == NULL || !IsFormulaValueValid(*pValue))
            return;
        CString strText;
        strText.Format("%.0f", *pValue);
        pSet->SetText(pDef->id, strText);
    }
    else
        pSet->SetValue(pDef->id, pValue);
}

// The value field is pointed at the block of the same object, so a copied record would still point
// into the first one.
struct TechSortRecord : CalcResultRecord
{
    CalcValueBlock block;
};

} // namespace

DWORD WINAPI RunTechSort(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcLibraryState& lib = GetCalcLibrary();
    // The options are copied, so later changes to the library's request do not reach this run; the
    // list they point to is still shared.
    const GridCalcOptions request = *lib.request;
    InterlockedExchange(&lib.columnCounter, CALC_FIRST_RUN_COLUMN);
    const ReportColumnList* pList = (const ReportColumnList*)request.list;
    ReportColumnSet* pReportSet = NULL;
    OwnedPtrArray<Indicator> indicators;
    // Holds plain pointers and frees nothing: the report set is deleted by hand, the others are
    // members of the indicators.
    CPtrArray columnSets;
    CArray<ReportColumnDef*, ReportColumnDef*> defs;
    try
    {
        bool bGo = true;
        if (pList != NULL)
        {
            // A list without columns ends the run before a security is sent. With no list at all
            // the run goes on and sends the securities without column sets.
            if (pList->columns == NULL || pList->columns->GetSize() == 0)
            {
                WriteCalcLog(10, "传入参数错误");
                bGo = false;
            }
            else
            {
                pReportSet = new ReportColumnSet;
                AssignColumnIds(pReportSet, pList->columns);
                // Copies the pointers only, so the report's definitions have to live until the run
                // ends.
                defs.Copy(*pList->columns);
                columnSets.Add(pReportSet);
                const CFormulaTable* pTable = (const CFormulaTable*)lib.formulaMap;
                for (INT_PTR i = 0; pList->indicators != NULL && i < pList->indicators->GetSize() && bGo; i++)
                {
                    SelectConditionItem* pFrom = pList->indicators->GetAt(i);
                    if (pFrom == NULL)
                        continue;
                    SelectConditionItem* pCopy = new SelectConditionItem;
                    pCopy->CopyFrom(pFrom);
                    Indicator* pIndicator = new Indicator;
                    pIndicator->item = new ConditionCalcItem(pCopy, true);
                    indicators.Add(pIndicator);
                    columnSets.Add(&pIndicator->set);
                    // An indicator that does not resolve stays in the array without lines, so it
                    // adds no columns.
                    if (pIndicator->item->Resolve(pTable))
                        AddIndicatorColumns(pIndicator);
                    bGo = Running();
                }
            }
        }
        if (bGo)
        {
            EnsureCalcDataObjects();
            CKqDataSource* pSource = lib.dataSource;
            // A private copy keeps the total and the indexes in step if the library's list changes
            // during the run.
            CArray<StockEntry*, StockEntry*> range;
            range.Copy(lib.range);
            TechSortRecord record;
            record.value = &record.block;
            record.block.columnSets = &columnSets;
            record.total = (long)range.GetSize();
            for (INT_PTR n = 0; n < range.GetSize() && Running(); n++)
            {
                StockEntry* pEntry = range[n];
                // Without this, a security that has no bars or no valid value would be sent with
                // the previous one's numbers.
                for (INT_PTR s = 0; s < columnSets.GetSize(); s++)
                    ((ReportColumnSet*)columnSets[s])->Reset();
                KLineRecordBuffer* pBars =
                    pEntry != NULL && pList != NULL ? lib.reader->LoadKLineData(pEntry, DAY_PERIOD) : NULL;
                const int nCount = pBars != NULL ? pBars->GetCount() : 0;
                int nStart = -1;
                int nEnd = -1;
                if (nCount > 0)
                {
                    // date2 starts the window and date1 ends it; without a start date it begins at
                    // the first bar.
                    nStart = request.date2 > 0 ? FindBarIndex(request.date2, pBars->GetData(), nCount, 1) : 0;
                    if (request.flags & CALC_END_AT_OR_AFTER)
                    {
                        nEnd = FindBarAtOrAfter(request.date1, pBars->GetData(), nCount);
                        // An index past the array means that no bar is that late, so the last bar
                        // is the end.
                        if (nEnd >= nCount)
                            nEnd = nCount - 1;
                    }
                    else
                        nEnd = FindBarIndex(request.date1, pBars->GetData(), nCount, 0);
                }
                if (nStart >= 0 && nEnd >= 0)
                {
                    const int nFirst = nStart < 2 ? 0 : nStart;
                    DataRequestRecord rec;
                    memset(&rec, 0, sizeof(rec));
                    rec.wRequestType = 0x0402;
                    rec.wPeriodType = DAY_PERIOD;
                    rec.key = pEntry->m_key;
                    pSource->SetStockRecord(&rec, DAY_PERIOD);
                    // Only bars 0 to nEnd are loaded, so the end bar is the last one in the
                    // source. Bars before the window stay in, which lets calculations look back
                    // past its start.
                    pSource->LoadData(pBars->GetData(), nEnd + 1, 0, 0, 0, GetPriceUnit(&pEntry->m_key),
                                      GetPriceDecimals(&pEntry->m_key), 0, 0);
                    pSource->AddFlags(DATA_SOURCE_DAY_DATES);
                    for (INT_PTR c = 0; c < defs.GetSize(); c++)
                    {
                        ReportColumnDef* pDef = defs[c];
                        FormulaParamList* pParams = (FormulaParamList*)pDef->userData;
                        // With a start date, the first parameter becomes the window's bar count,
                        // both ends included: start 10 and end 29 give 20. This writes into the
                        // report's own parameter list, not a copy.
                        if (request.date2 > 0 && pParams != NULL && pParams->GetAt(0) != NULL)
                            pParams->GetAt(0)->value.number = nEnd - nFirst + 1;
                        // This leaves only the column loop; the check before the send ends the
                        // run.
                        if (!CalcWindowExists())
                            break;
                        ComputeColumn(pDef, pReportSet, pSource);
                    }
                    for (int i = 0; i < indicators.GetCount(); i++)
                    {
                        Indicator* pIndicator = indicators.GetAt(i);
                        if (pIndicator->item->ComputeLines(pSource) <= 0)
                            continue;
                        for (INT_PTR l = 0; l < pIndicator->lines.GetSize(); l++)
                        {
                            const FormulaLine* pLine = pIndicator->item->GetLines().Find(pIndicator->lines[l]);
                            if (pLine == NULL || pLine->IsEmpty() || pLine->count < 1)
                                continue;
                            const double d = pLine->data[pLine->count - 1].value;
                            if (IsFormulaValueValid(d))
                                pIndicator->set.SetValue(pIndicator->ids[l], &d);
                        }
                    }
                }
                record.index = (long)n;
                record.block.security = pEntry;
                if (!CalcWindowExists())
                {
                    WriteCalcLog(11, "报表计算问题，窗口已不存在!");
                    break;
                }
                // The record and the sets are used again for the next security, so the receiver
                // has to take what it needs before the send returns.
                SendToCalcWindow(CALC_MSG_RESULT, &record);
            }
        }
    }
    catch (CMemoryException* e)
    {
        // This handler stands first because CMemoryException derives from CException.
        e->Delete();
        WriteCalcLog(12, "排序计算内存异常");
    }
    catch (CException* e)
    {
        e->Delete();
        CString strText;
        strText.Format("TechSort other Exception: %s", strerror((int)GetLastError()));
        WriteCalcLog(13, strText);
    }
    indicators.RemoveAll();
    delete pReportSet;
    FinishCalcWorker(request.flags);
    return 0;
}
