/*
 * Runs one formula over one security or many and hands its output lines to the OnCalcResult hook.
 * PrepareFormula finds the formula and makes one item per output with its name and style;
 * Calculate then loads a security's day bars into the data source, computes the lines and copies
 * the values into those items. CalcOverStocks and CalcOverCodes build a record per security for
 * CalcOverKeys, which loops, reports progress and checks for a stop. StartWorker runs the stock
 * batch on a thread, and StopWorker must end that thread before the items or the source go away.
 */
#include "grid/GridBatchCalc.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StringTokens.h"
#include "base/Value.h"
#include "datastore/KqDisk.h"
#include "formula/ExpValue.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/NumericValue.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <math.h>
#include <string.h>
#include <time.h>

namespace {

// Other kinds make PrepareFormula drop its items and return 0.
bool IsCalculatedKind(int nKind)
{
    return nKind == FORMULA_KIND_TECH || nKind == FORMULA_KIND_EXPLORER || nKind == FORMULA_KIND_SYSTEM ||
           nKind == FORMULA_KIND_KCOLOR;
}

// The output entries of the formula's variables, in order.
void CollectOutputs(CExpression* pFormula, CPtrArray& outputs)
{
    // A missing formula, variable map or order adds nothing, so callers test the size of outputs
    // instead of each pointer.
    FormulaLineMap* pVariables = pFormula != NULL ? pFormula->GetVariables() : NULL;
    const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CValue* pEntry = dynamic_cast<CValue*>((CObject*)pOrder->GetAt(i));
        if (pEntry != NULL && pEntry->TestValueFlags(FORMULA_VALUE_OUTPUT) != 0)
            outputs.Add(pEntry);
    }
}

// Cuts towards zero: 2.9 gives 2. The result -1 stands for no usable value, which covers a null
// entry, NaN (the one value unequal to itself) and magnitudes from 2147483648 up, so a listed -1
// reads the same as an absent one.
long ListedInt(CValue* pValue)
{
    const double d = pValue != NULL ? pValue->GetValue(NULL) : -1.0;
    if (d != d || fabs(d) >= 2147483648.0)
        return -1;
    return (long)trunc(d);
}

const int DEFAULT_LINE_WIDTH = 1;
// The chart period type of day bars.
const int DAY_PERIOD = 6;

} // namespace

CGridBatchCalc::CGridBatchCalc()
    : m_hCancel(NULL), m_hThread(NULL), m_nState(0), m_pRunning(NULL), m_hOwner(NULL), m_nKind(0)
{
    // Owned by this object and reused for each security; the items' lines name it as their owner.
    m_pSource = new CKqDataSource(NULL, DATA_SOURCE_DEFAULT_FLAGS);
}

CGridBatchCalc::~CGridBatchCalc()
{
    // The order matters: the worker uses both items and source, and the items' lines point to the
    // source, so the source goes last.
    StopWorker();
    TrimItems(0);
    delete m_pSource;
}

// Asks for the stop through the owner's run flag and the cancel event, then waits for the thread.
// FALSE means there was no thread. A worker that ended by itself still needs this call, because
// its handle is closed here and StartWorker refuses to run while one is held.
BOOL CGridBatchCalc::StopWorker()
{
    if (m_hThread == NULL)
        return FALSE;
    if (m_pRunning != NULL)
        InterlockedExchange(m_pRunning, 0);
    if (m_hCancel != NULL)
        ::SetEvent(m_hCancel);
    m_nState = BATCH_WORKER_STOPPED;
    // Without time limit; messages the job sends to windows of this thread
    // (its progress messages) are delivered meanwhile, so that a job
    // waiting for their answer can end.
    for (;;)
    {
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE);
        // Only a sent message gives WAIT_OBJECT_0 + 1; the thread's end, or a failed wait, leaves
        // the loop.
        if (dwWait != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(m_hThread);
    m_hThread = NULL;
    if (m_hCancel != NULL)
        ::CloseHandle(m_hCancel);
    m_hCancel = NULL;
    // Not earlier, since the worker reads this list by reference until it ends.
    m_workerStocks.RemoveAll();
    return TRUE;
}

void CGridBatchCalc::OnCalcColumns(CPtrArray*) {}

void CGridBatchCalc::OnCalcResult(int, BatchCalcItem*, const BatchCalcRecord*, int*, DWORD) {}

// Waits up to 20 ms for the event, so each check in an uncancelled worker run takes about that
// long; without an event it answers at once.
bool CGridBatchCalc::IsCancelled() const
{
    return m_hCancel != NULL && ::WaitForSingleObject(m_hCancel, 20) == WAIT_OBJECT_0;
}

BatchCalcItem* CGridBatchCalc::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_items.GetSize() ? (BatchCalcItem*)m_items[nIndex] : NULL;
}

// Deletes from the end, so the items below nCount keep their index and address and can be reused.
void CGridBatchCalc::TrimItems(int nCount)
{
    if (nCount < 0)
        nCount = 0;
    while (m_items.GetSize() > nCount)
    {
        delete (BatchCalcItem*)m_items[m_items.GetSize() - 1];
        m_items.RemoveAt(m_items.GetSize() - 1);
    }
}

// SendMessage returns only after the owner has handled the message, so a worker blocks here until
// the owner's thread answers. CalcOverKeys uses the answer to its first message; 0 also covers a
// missing owner window.
LRESULT CGridBatchCalc::SendProgress(long lState, long lTotal, long lCurrent)
{
    if (m_hOwner == NULL || !::IsWindow(m_hOwner))
        return 0;
    ProgressMsgInfo info;
    memset(&info, 0, sizeof(info));
    info.lState = lState;
    info.lTotal = lTotal;
    info.lCurrent = lCurrent;
    info.nKind = BATCH_PROGRESS_KIND;
    return ::SendMessage(m_hOwner, g_nMsgDownloadData, 2, (LPARAM)&info);
}

// Joins the parameters in table order with commas; entries that are not numbers are skipped
// without leaving an empty place.
CString CGridBatchCalc::FormatParamValues(const CExpression* pFormula)
{
    CString strText;
    FormulaLineMap* pTable = pFormula != NULL ? pFormula->GetParamTable() : NULL;
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CNumericValue* pNumber = dynamic_cast<CNumericValue*>((CObject*)pOrder->GetAt(i));
        if (pNumber == NULL)
            continue;
        CString strNumber;
        strNumber.Format("%.3f", pNumber->GetValue(NULL));
        if (!strText.IsEmpty())
            strText += ",";
        strText += StripTrailingZeros(strNumber);
    }
    return strText;
}

// Looks the formula up by name and kind at each call, so no pointer to it is kept between runs.
CExpValue* CGridBatchCalc::FindFormula() const
{
    CFormulaTable* pTable = GetFormulaNameTable(0);
    if (pTable == NULL || m_info.name.IsEmpty())
        return NULL;
    CValue* pEntry = NULL;
    if (!pTable->LookupFormula(CExpression::MakeKeyForm(m_info.name), m_nKind, pEntry))
        return NULL;
    return dynamic_cast<CExpValue*>(pEntry);
}

int CGridBatchCalc::PrepareFromExpression(CExpression* pFormula)
{
    return pFormula != NULL ? PrepareFormula(pFormula->GetName(), pFormula->GetKind()) : 0;
}

int CGridBatchCalc::PrepareFormula(LPCSTR lpszName, int nKind)
{
    // NULL goes out before items are deleted or rewritten. The item list follows only on success,
    // so after a failure NULL is the last thing the hook was given.
    OnCalcColumns(NULL);
    m_info.name = lpszName != NULL ? lpszName : "";
    m_nKind = nKind;
    if (!IsCalculatedKind(nKind) || m_info.name.IsEmpty())
    {
        TrimItems(0);
        return 0;
    }
    CExpValue* pValue = FindFormula();
    CExpression* pFormula = pValue != NULL ? pValue->GetCompiledExpression() : NULL;
    CPtrArray outputs;
    CollectOutputs(pFormula, outputs);
    // An unknown or uncompiled formula gives no outputs either, so pFormula is not null past this
    // point.
    if (outputs.GetSize() == 0)
    {
        TrimItems(0);
        return 0;
    }
    if (nKind == FORMULA_KIND_TECH)
    {
        m_info.text = pFormula->GetDescription();
        m_info.AddFlags(FORMULA_LINE_INFO_SHOW_TEXT2);
    }
    // Existing items are rewritten in place: with 5 items and 3 outputs two are deleted, with 2
    // items the third is added in the loop.
    TrimItems((int)outputs.GetSize());
    FormulaLineMap* pVariables = pFormula->GetVariables();
    for (INT_PTR i = 0; i < outputs.GetSize(); i++)
    {
        CValue* pEntry = (CValue*)outputs[i];
        if (i == 0)
        {
            const CString strValues = FormatParamValues(pFormula);
            m_info.text2 = strValues.IsEmpty() ? CString() : "(" + strValues + ")";
        }
        BatchCalcItem* pItem = GetItem((int)i);
        if (pItem == NULL)
        {
            pItem = new BatchCalcItem;
            m_items.Add(pItem);
        }
        // Clears what a former formula left in a reused item, so a value not listed now gets its
        // default; -1 in lFourthStyle means none was listed.
        pItem->line.Reset();
        pItem->line.owner = m_pSource;
        pItem->line.SetStyle(0);
        pItem->line.style = LineStyleItem();
        pItem->wColumnId = 0;
        pItem->lFourthStyle = -1;
        pItem->strText.Empty();
        pItem->line.name =
            pEntry->TestValueFlags(FORMULA_VALUE_ANONYMOUS) != 0 ? CString() : pVariables->KeyOf(pEntry);
        pItem->line.AddStyle(BATCH_DRAW_FLAG);
        // Keeps its item although it is not drawn, because Calculate pairs item i with output i;
        // leaving it out would shift the lines after it.
        if (pItem->line.name.CompareNoCase("REFLINE") == 0)
        {
            pItem->line.RemoveStyle(BATCH_DRAW_FLAG);
            continue;
        }
        // The values listed after the line: colour, width, style, a
        // fourth style value and a text; further values are ignored.
        CExpValue* pLine = dynamic_cast<CExpValue*>(pEntry);
        FormulaLineMap* pListed = pLine != NULL ? pLine->GetReference() : NULL;
        const CPtrArray* pValues = pListed != NULL ? pListed->GetOrder() : NULL;
        const int nListed = pValues != NULL ? (int)pValues->GetSize() : 0;
        pItem->line.style.m_nPenWidth = DEFAULT_LINE_WIDTH;
        for (int k = 0; k < nListed && k < 5; k++)
        {
            CValue* pListedValue = dynamic_cast<CValue*>((CObject*)pValues->GetAt(k));
            const long lValue = ListedInt(pListedValue);
            switch (k)
            {
            case 0:
                if (lValue != -1)
                    pItem->line.style.m_crColor = (COLORREF)lValue;
                break;
            case 1:
                pItem->line.style.m_nPenWidth = lValue == -1 ? DEFAULT_LINE_WIDTH : lValue;
                break;
            case 2:
                // Numbers over 5 fall back to 0, so 7 gives 0 and 3 stays 3; the fourth value does
                // the same over 10.
                if (lValue != -1)
                    pItem->line.style.m_nPenStyle = lValue > 5 ? 0 : lValue;
                break;
            case 3:
                if (lValue != -1)
                    pItem->lFourthStyle = lValue > 10 ? 0 : lValue;
                break;
            case 4:
                // Validity is tested on the value itself, as lValue is -1 both for an unusable
                // number and for a real -1, which is to appear as text.
                if (pListedValue == NULL || !IsFormulaValueValid(pListedValue->GetValue(NULL)))
                    pItem->strText.Empty();
                else
                    pItem->strText.Format("%ld", lValue);
                break;
            }
        }
    }
    OnCalcColumns(&m_items);
    return 1;
}

bool CGridBatchCalc::LoadSecurity(const StockKey& key)
{
    StockEntry entry;
    memset(&entry.m_key, 0, sizeof(entry.m_key));
    entry.m_key = key;
    KLineRecordBuffer* pBars = GetKqDisk()->LoadKLineData(&entry, DAY_PERIOD);
    if (pBars == NULL || pBars->GetCount() <= 0)
    {
        // Drops the bars of the security before, or Calculate would compute this one from them.
        m_pSource->LoadData(NULL, 0, 0, 0, 0, 1, 0, 0, 0);
        return false;
    }
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.wRequestType = 0x0402;
    request.wPeriodType = DAY_PERIOD;
    request.key = key;
    m_pSource->SetStockRecord(&request, DAY_PERIOD);
    m_pSource->LoadData(pBars->GetData(), pBars->GetCount(), 0, 0, 0, GetPriceUnit(&key), GetPriceDecimals(&key), 0,
                        0);
    m_pSource->AddFlags(DATA_SOURCE_DAY_DATES);
    return true;
}

int CGridBatchCalc::Calculate(StockEntry* pStock, BatchCalcRecord* pRecord, DWORD dwFlags)
{
    // A single run prefers the key of pStock, a batch uses its record; with neither, the source
    // keeps the bars it had.
    if ((dwFlags & BATCH_SINGLE) != 0 && pStock != NULL)
        LoadSecurity(pStock->m_key);
    else if (pRecord != NULL)
        LoadSecurity(pRecord->key);
    CExpValue* pValue = FindFormula();
    if ((dwFlags & (BATCH_SINGLE | BATCH_FIRST)) != 0)
    {
        // BEGIN comes before the optional preparation and END after the last security, so a full
        // batch of three gets one BEGIN, three rounds of lines and one END.
        OnCalcResult(BATCH_BEGIN, NULL, NULL, NULL, dwFlags);
        if (m_info.TestFlags(BATCH_INFO_PREPARE_EACH_RUN) != 0)
            PrepareFormula(m_info.name, m_nKind);
    }
    int nDone = 0;
    CExpression* pFormula = pValue != NULL ? pValue->GetCompiledExpression() : NULL;
    CPtrArray outputs;
    CollectOutputs(pFormula, outputs);
    // Outputs exist only when the lookup gave a compiled formula, so the other branch may use
    // pValue unchecked.
    if (outputs.GetSize() == 0)
        TrimItems(0);
    else
    {
        FormulaLineSet lines;
        // Without bars nothing is computed, yet the loop still passes each drawn item to the hook,
        // so a security that failed to load is reported too.
        const bool bComputed = m_pSource->GetBarCount() > 0 && pValue->ComputeLines(m_pSource, lines) > 0;
        int nRow = 0;
        int nDrawn = 0;
        for (INT_PTR i = 0; i < outputs.GetSize(); i++)
        {
            // The owner can clear the flag during a run; the remaining lines of this security are
            // then left out.
            if (m_pRunning != NULL && *m_pRunning == 0)
                break;
            BatchCalcItem* pItem = GetItem((int)i);
            if (pItem == NULL)
                continue;
            // The flags and name set by PrepareFormula are carried across Reset, which makes way
            // for the values of this security.
            const long lStyle = pItem->line.styleFlags;
            const CString strName = pItem->line.name;
            pItem->line.Reset();
            pItem->line.name = strName;
            pItem->line.SetStyle(lStyle);
            const FormulaLine* pComputed = bComputed ? lines.GetAt((int)i) : NULL;
            const int nCount = pComputed != NULL && !pComputed->IsEmpty() ? (int)pComputed->count : 0;
            if ((dwFlags & BATCH_STOCKS) != 0)
            {
                // One row per security: the value of the last bar.
                pItem->line.SetSize(1, 0);
                // With 250 computed values this takes data[249].
                if (pItem->line.data != NULL && nCount > 0)
                    pItem->line.data[0].value = pComputed->data[nCount - 1].value;
            }
            else if (nCount > 0)
            {
                pItem->line.SetSize(nCount, 0);
                for (int k = 0; pItem->line.data != NULL && k < nCount; k++)
                    pItem->line.data[k].value = pComputed->data[k].value;
            }
            // nDrawn counts drawn lines alone: with a REFLINE second of three outputs the hook
            // gets 0 and 1. nRow starts at 0 for each security and is passed by address, so its
            // lines share what the hook stores there.
            if (pItem->line.TestStyle(BATCH_DRAW_FLAG) != 0)
                OnCalcResult(nDrawn++, pItem, pRecord, &nRow, dwFlags);
        }
        nDone = bComputed ? 1 : 0;
    }
    if ((dwFlags & (BATCH_SINGLE | BATCH_LAST)) != 0)
        OnCalcResult(BATCH_END, NULL, NULL, NULL, dwFlags);
    return nDone;
}

// Returns the number of records passed to Calculate. Calculate sends END itself for the last
// record, and a stop before the first has sent no BEGIN, so only a stop in between needs the END
// sent after the loop.
int CGridBatchCalc::CalcOverKeys(const CArray<BatchCalcRecord>& records, int nStepLines)
{
    const int nCount = (int)records.GetSize();
    // The owner may answer the start message with the address of a LONG. It is set to 1 here, and
    // a 0 written to it later ends the run at the next check, so it must stay valid until the run
    // is over.
    LRESULT lAnswer = SendProgress(0, -1, 0);
    if (lAnswer != 0)
    {
        m_pRunning = (volatile LONG*)lAnswer;
        *m_pRunning = 1;
    }
    int i = 0;
    for (; i < nCount; i++)
    {
        if (m_pRunning != NULL && *m_pRunning == 0)
            break;
        if (IsCancelled())
            break;
        // Calculate takes a non-const record, so it gets a copy and the caller's array stays as it
        // was.
        BatchCalcRecord record = records[i];
        DWORD dwFlags = BATCH_STOCKS;
        if (i == 0)
            dwFlags |= BATCH_FIRST;
        if (i == nCount - 1)
            dwFlags |= BATCH_LAST;
        Calculate(NULL, &record, dwFlags);
        // Progress is counted in lines: 3 records of 2 lines give a total of 6 and the positions
        // 0, 2 and 4; the closing message then gives 6.
        SendProgress(5, nCount * nStepLines, i * nStepLines);
    }
    // A stopped batch still ends: the grid shows again.
    if (i < nCount && i > 0)
        OnCalcResult(BATCH_END, NULL, NULL, NULL, BATCH_STOCKS | BATCH_LAST);
    // A stopped run reports the position it reached, not the total.
    SendProgress(2, nCount * nStepLines, i * nStepLines);
    m_pSource->LoadData(NULL, 0, 0, 0, 0, 1, 0, 0, 0);
    // The flag belongs to the owner and is valid for this run only; StopWorker would otherwise
    // write to it later.
    m_pRunning = NULL;
    return i;
}

int CGridBatchCalc::CalcOverStocks(const CPtrArray& stocks, const BatchCalcRecord* pRecord)
{
    m_widths.clear();
    if (stocks.GetSize() == 0)
        return 0;
    BatchCalcRecord base;
    if (pRecord != NULL)
        base = *pRecord;
    else
        memset(&base, 0, sizeof(base));
    CArray<BatchCalcRecord> records;
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        // A null entry still gives a record, with a zeroed key, so records and stocks keep the
        // same positions.
        const StockEntry* pEntry = (const StockEntry*)stocks[i];
        BatchCalcRecord record = base;
        if (pEntry != NULL)
            record.key = pEntry->m_key;
        else
            memset(&record.key, 0, sizeof(record.key));
        records.Add(record);
    }
    return CalcOverKeys(records, 1);
}

int CGridBatchCalc::CalcOverCodes(const CStringArray& codes, const BatchCalcRecord* pRecord)
{
    m_widths.clear();
    BatchCalcRecord base;
    if (pRecord != NULL)
        base = *pRecord;
    else
        memset(&base, 0, sizeof(base));
    CArray<BatchCalcRecord> records;
    for (INT_PTR i = 0; i < codes.GetSize(); i++)
    {
        // Empty codes give no record, so positions in records can differ from those in codes.
        const CString& strCode = codes[i];
        if (strCode.IsEmpty())
            continue;
        BatchCalcRecord record = base;
        // Zeroed first because base may carry a code; a longer one is cut to the size of the
        // field.
        memset(record.szCode, 0, sizeof(record.szCode));
        const int nLength = strCode.GetLength() < (int)sizeof(record.szCode) ? strCode.GetLength()
                                                                             : (int)sizeof(record.szCode);
        memcpy(record.szCode, (LPCSTR)strCode, (size_t)nLength);
        // The security of the code: in the record's market when it names
        // one, else in any market.
        StockEntry* pEntry = FindStock(strCode, base.key.wMarketType, TEXT_SEARCH_CODE, FALSE);
        // A code without a known security still becomes a record, with the code written into the
        // base key.
        if (pEntry != NULL)
            record.key = pEntry->m_key;
        else
            SetStockCode(record.key, strCode);
        records.Add(record);
    }
    if (records.GetSize() == 0)
        return 0;
    // At least 1, so that the progress total is not 0 before any item has been prepared.
    const int nLines = GetItemCount() > 0 ? GetItemCount() : 1;
    return CalcOverKeys(records, nLines);
}

DWORD WINAPI CGridBatchCalc::WorkerMain(LPVOID pParam)
{
    CGridBatchCalc* pThis = (CGridBatchCalc*)pParam;
    // No base record is given, so the fields besides the key are zero.
    pThis->CalcOverStocks(pThis->m_workerStocks, NULL);
    return 0;
}

BOOL CGridBatchCalc::StartWorker(const CPtrArray& stocks)
{
    if (m_hThread != NULL)
        return FALSE;
    // Manual reset: once set, the event stays set for each later check until StopWorker closes it.
    m_hCancel = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    if (m_hCancel == NULL)
        return FALSE;
    // Copies the pointers, not the entries, so the stock entries must outlive the run.
    m_workerStocks.Copy(stocks);
    // Set before the thread is made, since it may already be running when CreateThread returns.
    m_nState = BATCH_WORKER_RUNNING;
    DWORD dwId = 0;
    m_hThread = ::CreateThread(NULL, 0, WorkerMain, this, 0, &dwId);
    if (m_hThread == NULL)
    {
        ::CloseHandle(m_hCancel);
        // Undone so that a later start begins from the idle state and IsCancelled does not wait on
        // a closed handle.
        m_hCancel = NULL;
        m_nState = 0;
        return FALSE;
    }
    return TRUE;
}
