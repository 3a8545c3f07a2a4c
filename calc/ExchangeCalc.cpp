/*
 * Runs one formula over a security's bars and copies the cells of a date window into the caller's
 * holder. QovExchCalc guards the entry: it turns calls away while the batch worker runs and turns
 * MFC exceptions into a result code. Calculate does the work: load the bars, find the window, feed
 * the shared data source, compute the lines, copy them. The formula also sees the bars before the
 * window, so its lines have their history; the start only shifts the copying.
 */
#include "calc/ExchangeCalc.h"
#include "calc/BarSearch.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionCalcItem.h"
#include "base/Expression.h"
#include "base/MarketHelpers.h"
#include "base/StockEntry.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include "market/StockRules.h"
#include <string.h>

namespace {

bool HasCells(const FormulaLine* pLine)
{
    return pLine != NULL && !pLine->IsEmpty();
}

int Calculate(ExchCalcParam* pParam)
{
    WORD wMultiplier = 1;
    WORD wPeriodCode = 0;
    if (pParam->key == NULL || !GetPeriodTypeInfo((int)pParam->period, wMultiplier, wPeriodCode, NULL))
        return EXCH_CALC_BAD_REQUEST;
    CalcLibraryState& lib = GetCalcLibrary();
    EnsureCalcDataObjects();
    StockEntry security;
    security.m_key = *pParam->key;
    KLineRecordBuffer* pBars = lib.reader->LoadKLineData(&security, wMultiplier, wPeriodCode);
    if (pBars == NULL || pBars->GetData() == NULL || pBars->GetCount() <= 0)
        return EXCH_CALC_NO_BARS;
    const KLineRecord* pData = pBars->GetData();
    int nCount = pBars->GetCount();
    const int nEnd = FindBarAtOrAfter(pParam->endDate, pData, nCount, pParam->passThrough);
    int nStart = FindBarIndex(pParam->beginDate, pData, nCount, 1, pParam->passThrough);
    if (nStart < 0 || nStart > nEnd)
        nStart = 0;
    if (nEnd <= 0)
        return EXCH_CALC_NO_BARS;
    // Bars after the end bar are cut, those before the start stay. With 500 bars, nStart 250 and
    // nEnd 300, nCount becomes 301 and the window is 301 - 250 = 51 cells.
    if (nEnd < nCount)
        nCount = nEnd + 1;
    // Points into the reader's buffer, not into memory the block owns. It is set before the
    // formula runs, so it is filled even when a later step fails.
    pParam->firstBar = pData + nStart;

    CKqDataSource* pSource = lib.dataSource;
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.wRequestType = 0x0402;
    record.wPeriodType = (WORD)pParam->period;
    record.key = *pParam->key;
    pSource->SetStockRecord(&record, pParam->period);
    pSource->LoadData(pData, nCount, 0, 0, (short)pParam->loadArgument, GetPriceUnit(pParam->key),
                      GetPriceDecimals(pParam->key), 0, 0);
    pSource->RemoveFlags(DATA_SOURCE_DAY_DATES | DATA_SOURCE_MINUTE_DATES);
    pSource->AddFlags(DATA_SOURCE_DAY_DATES);

    ConditionCalcItem item(NULL);
    if (!item.ResolveFormula(pParam->formula) || item.ComputeLines(pSource) < 1)
        return EXCH_CALC_NO_LINE;
    const FormulaLine* pMain = item.FindLine(pParam->line != NULL ? (LPCSTR)*pParam->line : "");
    // The copy reads cells nStart to nCount - 1, so a line with fewer than nCount cells would be
    // read past its end.
    if (!HasCells(pMain) || pMain->count < nCount)
        return EXCH_CALC_NO_LINE;
    const int nWindow = nCount - nStart;
    if (!SeriesHolder::CopySeries(pParam->holder, pMain->data + nStart, nWindow, 0))
        return EXCH_CALC_COPY_FAILED;
    // A second or third name that names no line (a number) leaves its
    // series as it was.
    const CString* names[2] = {pParam->value1, pParam->value2};
    for (int i = 0; i < 2; i++)
    {
        if (names[i] == NULL || names[i]->IsEmpty())
            continue;
        const FormulaLine* pLine = item.FindLine(*names[i]);
        if (!HasCells(pLine) || pLine->count < nCount)
            continue;
        // value1 goes to series 1 and value2 to series 2; a skipped name does not shift the other.
        if (!SeriesHolder::CopySeries(pParam->holder, pLine->data + nStart, nWindow, i + 1))
            return EXCH_CALC_COPY_FAILED;
    }
    return EXCH_CALC_OK;
}

} // namespace

int QovExchCalc(ExchCalcParam* pParam)
{
    if (pParam == NULL)
        return EXCH_CALC_BAD_REQUEST;
    // The batch worker's reader and data source are in use while it runs.
    if (IsCalcWorkerBusy())
    {
        WriteCalcLog(30, "QovExchCalc: 批量计算进行中");
        return EXCH_CALC_COPY_FAILED;
    }
    try
    {
        return Calculate(pParam);
    }
    catch (CException* e)
    {
        e->Delete();
        CString strText;
        strText.Format("QovExchCalc other Exception: %s", strerror((int)GetLastError()));
        WriteCalcLog(31, strText);
        return EXCH_CALC_COPY_FAILED;
    }
}
