/*
 * Runs the report's columns over each system block on a worker thread and sends one result record
 * per block to the calculation window. The run copies the column definitions, has the facts of all
 * snapshot entries resolved in one request, then gathers each block's quotes and hands them to
 * every column's compute function. One record and one column set serve all blocks, so the receiver
 * must be done with them before the next block starts. The shared state word is polled along the
 * way, and a change from running ends the work early.
 */
#include "calc/BlockReportCalc.h"
#include "calc/BlockUniverse.h"
#include "calc/CalcFrame.h"
#include "base/StockEntry.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include "market/MarketTable.h"
#include "market/StockLookup.h"
#include <string.h>

namespace {

const long NUMBER_RESULT = -10000;
const long COUNT_RESULT = -20000;

// Comparing with 0 and exchanging for 0 leaves the word as it is, so this is an atomic read of a
// state that other threads may change.
bool Running()
{
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0) == CALC_STATE_RUNNING;
}

struct BlockReportRecord : CalcResultRecord
{
    long unused;
    CalcValueBlock block;

    BlockReportRecord() : unused(0) {}
};

// The column over the members: a number goes into the set under the
// column's id; a position names the member (its stock name, else its code).
int ComputeForMembers(const ReportColumnDef* pDef, ReportColumnSet* pSet, CPtrArray* pMembers, CKqDataSource* pSource)
{
    if (pSet == NULL || pDef->compute == NULL || pMembers == NULL)
        return -1;
    FormulaNode node;
    node.code = FNODE_SWITCH;
    // The compute function gets the block's members through this one node, as its only parameter.
    // The array stays the caller's.
    node.data = pMembers;
    FormulaParamList params;
    params.Add(&node);
    double dOut = CALC_NO_VALUE;
    long nCode = 1;
    const double* pValue = pDef->compute(&dOut, pSource, &params, NULL, &nCode);
    // The array is only borrowed, so the node lets go of it before it is destroyed.
    node.data = NULL;
    const double d = pValue != NULL ? *pValue : CALC_NO_VALUE;
    // The compute function reports the kind of its result through nCode. These two codes mean a
    // plain number; an invalid one is not stored, and the column then stays as Reset left it.
    if (nCode == NUMBER_RESULT || nCode == COUNT_RESULT)
    {
        if (IsFormulaValueValid(d))
            pSet->SetValue(pDef->id, &d);
        return 1;
    }
    // Otherwise the value is an index into pMembers: with 5 members 2.0 names the third one, while
    // -1 or 5 names none and sets no text.
    if (IsFormulaValueValid(d) && d >= 0 && d < (double)pMembers->GetSize())
    {
        const BlockMemberQuote* pMember = (const BlockMemberQuote*)pMembers->GetAt((INT_PTR)d);
        if (pMember != NULL)
        {
            const StockEntry* pEntry = FindStockByKey(&pMember->key, FALSE);
            CString strName;
            if (pEntry != NULL)
                strName = pEntry->GetName();
            if (strName.IsEmpty())
            {
                // The code field may fill its whole width without a NUL, so one extra zero byte
                // ends the string.
                char szCode[sizeof(pMember->key.szCode) + 1] = {};
                memcpy(szCode, pMember->key.szCode, sizeof(pMember->key.szCode));
                strName = szCode;
            }
            pSet->SetText(pDef->id, strName);
        }
    }
    return (int)nCode;
}

} // namespace

DWORD WINAPI RunBlockReport(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcLibraryState& lib = GetCalcLibrary();
    // Copied by value, so the flags passed to FinishCalcWorker at the end are those the run began
    // with.
    const GridCalcOptions request = *lib.request;
    WriteCalcLog(20, "开始计算");
    EnsureCalcDataObjects();
    InterlockedExchange(&lib.columnCounter, CALC_FIRST_RUN_COLUMN);
    const ReportColumnList* pList = (const ReportColumnList*)request.list;
    ReportColumnSet* pSet = NULL;
    CArray<ReportColumnDef*, ReportColumnDef*> defs;
    CPtrArray columnSets;
    try
    {
        if (pList == NULL || pList->columns == NULL)
            WriteCalcLog(21, "非法终止");
        else
        {
            pSet = new ReportColumnSet;
            AddBlockColumns(pSet, pList->columns);
            columnSets.Add(pSet);
            // Null definitions are skipped. The copies belong to this run and are deleted after
            // the catch blocks.
            for (INT_PTR i = 0; i < pList->columns->GetSize(); i++)
                if (ReportColumnDef* pFrom = pList->columns->GetAt(i))
                {
                    ReportColumnDef* pCopy = new ReportColumnDef;
                    pCopy->id = pFrom->id;
                    pCopy->title = pFrom->title;
                    pCopy->compute = pFrom->compute;
                    defs.Add(pCopy);
                }
            BlockUniverse& universe = GetBlockUniverse();
            const BlockSnapshotMap& snapshots = universe.GetSnapshots();
            BlockReportRecord record;
            record.value = &record.block;
            record.block.columnSets = &columnSets;
            record.total = universe.GetBlockCount();
            // What the built-ins read of every member's security, asked of
            // the main window once for the whole run rather than several
            // times per member and column.
            CPtrArray entries;
            snapshots.GetEntries(entries);
            // Clears the mark of an earlier run on every entry before the request goes out, so
            // that old facts do not count as resolved.
            for (INT_PTR e = 0; e < entries.GetSize(); e++)
                ((BlockMemberQuote*)entries[e])->lResolved = 0;
            if (entries.GetSize() > 0)
                CKqDataSource::SendCompileData(&entries, COMPILE_DATA_BLOCK_MEMBERS);
            for (int b = 0; b < universe.GetBlockCount(); b++)
            {
                if (!Running())
                {
                    WriteCalcLog(22, "计算终止");
                    break;
                }
                const BlockStockList* pBlock = universe.GetBlock(b);
                if (pBlock == NULL || pBlock->members.GetSize() == 0)
                {
                    WriteCalcLog(23, "不合法数据");
                    continue;
                }
                // A column without a valid result is not written, so without this it would still
                // show the previous block's value.
                pSet->Reset();
                CPtrArray members;
                // Members without a quote are left out silently. The positions that
                // ComputeForMembers receives therefore count in this shorter array, not in the
                // block's own list.
                for (INT_PTR m = 0; m < pBlock->members.GetSize() && Running(); m++)
                {
                    const BlockMemberQuote* pQuote = snapshots.Find(pBlock->members[m]);
                    if (pBlock->members[m] == NULL)
                        WriteCalcLog(23, "不合法数据");
                    else if (pQuote != NULL)
                        members.Add((void*)pQuote);
                }
                for (INT_PTR c = 0; c < defs.GetSize() && CalcWindowExists(); c++)
                    ComputeForMembers(defs[c], pSet, &members, lib.dataSource);
                record.index = b;
                record.block.security = FindBlockStock(pBlock->name, TEXT_SEARCH_NAME);
                if (CalcWindowExists())
                    SendToCalcWindow(CALC_MSG_RESULT, &record);
            }
        }
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        WriteCalcLog(24, "板块计算内存异常");
    }
    catch (CException* e)
    {
        e->Delete();
        CString strText;
        strText.Format("BlockReport other Exception: %s", strerror((int)GetLastError()));
        WriteCalcLog(25, strText);
    }
    // Reached after normal completion and after a caught exception alike. Neither columnSets nor
    // defs deletes what its pointers refer to, so both are freed by hand.
    delete pSet;
    for (INT_PTR i = 0; i < defs.GetSize(); i++)
        delete defs[i];
    FinishCalcWorker(request.flags);
    return 0;
}
