// The page frame's side of block statistics and of the exchange
// calculation: the block list for the statistics window (code 10), the
// start of one block (11), each security's results (15), the cleanup (12);
// and the exchange calculation of the calculation dialogs (66).
#include "pages/KqChildFrame.h"
#include "pages/BlockStatTree.h"
#include "pages/KqChildFrameNotify.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/ConditionGroupList.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "calc/CalcFrame.h"
#include "calc/ExchangeCalc.h"
#include <stdlib.h>

namespace {

// Runs block statistics for the statistics window, driven by codes that arrive in
// OnStatisticsFrameCode, and passes the exchange calculation on to its library. Code 10 builds the
// block tree or rereads one block, 11 copies the window's columns and starts the worker, 15 stores
// one security's results, and 12 releases the data. A single StatisticsData is shared by these
// steps, and the calculation reads its request through pointers into it. The data must therefore
// outlive a run, which is why the codes that replace or free them first ask IsCalcWorkerBusy.
enum
{
    CODE_STATS_BLOCKS = 10,
    CODE_STATS_START = 11,
    CODE_STATS_FREE = 12,
    CODE_STATS_PROGRESS = 13,
    CODE_STATS_WINDOW_TEXT = 14,
    CODE_STATS_RESULT = 15,
    CODE_EXCHANGE_CALC = 66,
    // What the statistics window is told.
    STATS_TREE = 0,
    STATS_FINISHED = 1,
    STATS_ENTRY = 2,
    STATS_STOPPED = 3,
};

const char ROOT_NAME[] = "所有板块";

// The data of the running statistics: from code 10 or 11 to code 12.
struct StatisticsData
{
    // Owned here. The statistics window and callers of GetBlockStatTree only borrow it, and their
    // pointer ends with the next rebuild or with code 12.
    BlockStatTree* tree;
    int current;                      // block under statistics, -1 none
    ConditionGroupList conditions;    // copies of the window's columns
    GridCalcOptions request;
    // request.range points at this member, so it has to live as long as the request.
    int rangeList;                    // the request's range mark

    StatisticsData() : tree(NULL), current(-1), rangeList(0) {}
};

// Built on first use and shared by all page frames, so a run started by one frame is seen by the
// others.
StatisticsData& Data()
{
    static StatisticsData s_data;
    return s_data;
}

// Refills the securities of one block. Earlier results go too, because series and values are
// stored in the order of the securities they were computed for.
void ReadBlockStocks(BlockStatEntry* pEntry)
{
    pEntry->stocks.RemoveAll();
    pEntry->series.RemoveAll();
    pEntry->values.RemoveAll();
    CPtrArray stocks;
    GetDisplaySettings()->ReadBlockFile(&stocks, pEntry->name, false, NULL, NULL, NULL);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        pEntry->stocks.Add((StockEntry*)stocks[i]);
}

// The root with every block file's securities (each once), then the blocks
// of UsrDefblock.def and block.def, each name once.
BlockStatTree* BuildTree()
{
    BlockStatTree* pTree = new BlockStatTree;
    BlockStatEntry* pRoot = new BlockStatEntry;
    pRoot->name = ROOT_NAME;
    // The root must be the first entry: code 10 takes index 0 as the order to rebuild the whole
    // tree and higher indexes as single blocks.
    pTree->entries.Add(pRoot);
    CStringArray files;
    GetDisplaySettings()->GetBlockList(BLOCKLIST_FILES, &files, NULL);
    CMapPtrToPtr seen;
    for (INT_PTR f = 0; f < files.GetSize(); f++)
    {
        CPtrArray stocks;
        GetDisplaySettings()->ReadBlockFile(&stocks, files[f], false, NULL, NULL, NULL);
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        {
            void* pSeen = NULL;
            // Securities are compared by pointer, so one StockEntry found in two block files
            // enters the root once.
            if (seen.Lookup(stocks[i], pSeen))
                continue;
            seen.SetAt(stocks[i], stocks[i]);
            pRoot->stocks.Add((StockEntry*)stocks[i]);
        }
    }
    CMapStringToPtr names;
    // The user file is read first, so when both files name a block its entry comes from there.
    for (LPCSTR lpszFile : {BLOCKDEF_USER_FILE, BLOCKDEF_FILE})
    {
        const CString strFile = GetBlockFolder() + lpszFile;
        CStringArray sections;
        CPublicData::ReadSectionEntries(NULL, sections, strFile);
        for (INT_PTR s = 0; s < sections.GetSize(); s++)
        {
            CStringArray blocks;
            CPublicData::ReadSectionEntries(sections[s], blocks, strFile);
            for (INT_PTR b = 0; b < blocks.GetSize(); b++)
            {
                CString strKey = blocks[b];
                // The key ignores case: "Bank" and "BANK" are one block, shown in the spelling met
                // first. The map serves as a set, with only a key's presence asked for.
                strKey.MakeUpper();
                void* pSeen = NULL;
                if (blocks[b].IsEmpty() || names.Lookup(strKey, pSeen))
                    continue;
                names.SetAt(strKey, NULL);
                BlockStatEntry* pEntry = new BlockStatEntry;
                pEntry->name = blocks[b];
                ReadBlockStocks(pEntry);
                pTree->entries.Add(pEntry);
            }
        }
    }
    return pTree;
}

// request.groups points at data.conditions, so the two are emptied together. Callers must first
// make sure that no worker is still reading them.
void FreeData()
{
    StatisticsData& data = Data();
    delete data.tree;
    data.tree = NULL;
    data.current = -1;
    data.conditions.RemoveAll();
    data.request.Clear();
}

HWND StatisticsWindow()
{
    CWnd* pWnd = GetStatisticsWindow();
    return pWnd != NULL ? pWnd->m_hWnd : NULL;
}

// Without a statistics window the message is dropped. SendMessage returns only after the window
// has handled it, so what lParam points at need not outlive the call.
void TellStatisticsWindow(WPARAM nCode, LPARAM lParam)
{
    HWND hWnd = StatisticsWindow();
    if (hWnd != NULL)
        ::SendMessage(hWnd, g_nMsgCompileData, nCode, lParam);
}

} // namespace

BlockStatTree* GetBlockStatTree()
{
    return Data().tree;
}

// TRUE means the code belongs here, even if the request was refused; FALSE is left for unknown
// codes. lResult starts at 0, so an early return reports failure.
BOOL CKqChildFrame::OnStatisticsFrameCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    StatisticsData& data = Data();
    switch ((DWORD)wParam)
    {
    case CODE_STATS_BLOCKS:
    {
        // A running block keeps its entry: the list is not rebuilt under it.
        if (IsCalcWorkerBusy() && data.current >= 0)
            return TRUE;
        const int nIndex = (int)lParam;
        if (nIndex > 0 && data.tree != NULL && nIndex < data.tree->entries.GetCount())
        {
            ReadBlockStocks(data.tree->entries.GetAt(nIndex));
            TellStatisticsWindow(STATS_ENTRY, nIndex);
        }
        else if (nIndex == 0)
        {
            BlockStatTree* pTree = BuildTree();
            // The window's columns stay with the new list.
            if (data.tree != NULL)
                pTree->columns.Copy(data.tree->columns);
            // The old tree goes only after its columns have been copied, and the window is told
            // only after data.tree holds the new one.
            delete data.tree;
            data.tree = pTree;
            data.current = -1;
            TellStatisticsWindow(STATS_TREE, (LPARAM)pTree);
        }
        // Tells whether a tree exists now, also when the index was out of range and nothing was
        // read.
        lResult = data.tree != NULL ? 1 : 0;
        return TRUE;
    }
    case CODE_STATS_START:
    {
        const int nIndex = (int)lParam;
        if (data.tree == NULL || nIndex < 0 || nIndex >= data.tree->entries.GetCount() || IsCalcWorkerBusy())
            return TRUE;
        OnFrameNotifyCode(CODE_STATS_WINDOW_TEXT, (LPARAM)"准备...", lResult);
        BlockStatEntry* pEntry = data.tree->entries.GetAt(nIndex);
        pEntry->series.RemoveAll();
        pEntry->values.RemoveAll();
        data.conditions.RemoveAll();
        ConditionGroup* pGroup = new ConditionGroup;
        for (INT_PTR i = 0; i < data.tree->columns.GetSize(); i++)
        {
            if (data.tree->columns[i] == NULL)
                continue;
            SelectConditionItem* pCopy = new SelectConditionItem;
            // The run works on copies, so changes to the window's columns do not reach a
            // calculation under way.
            pCopy->CopyFrom(data.tree->columns[i]);
            pGroup->Add(pCopy);
        }
        data.conditions.Add(pGroup);
        data.current = nIndex;
        data.request.Clear();
        data.request.flags = CALC_BLOCK_STATISTICS;
        data.request.range = &data.rangeList;
        data.request.groups = &data.conditions;
        SYSTEMTIME now;
        GetLocalTime(&now);
        CString strDate;
        strDate.Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
        // The date becomes one number of the form yyyymmdd: 5 March 2024 gives 20240305.
        data.request.date1 = atol(strDate);
        CalcLibraryState& lib = GetCalcLibrary();
        lib.request = &data.request;
        lib.formulaMap = CPublicData::GetFormulaTable();
        lib.window = this;
        lib.range.Copy(pEntry->stocks);
        lResult = StartCalculation();
        if (lResult != 1)
        {
            // Nothing runs: the progress goes and the window learns it.
            LRESULT lIgnored = 0;
            // A separate result variable is passed so that the text call does not overwrite the
            // failed start's value in lResult.
            OnFrameNotifyCode(CODE_STATS_WINDOW_TEXT, 0, lIgnored);
            data.current = -1;
            TellStatisticsWindow(STATS_STOPPED, 0);
        }
        return TRUE;
    }
    case CODE_STATS_FREE:
        // A running block reads the conditions: it stops first. Inside one
        // of its own messages it cannot be waited for, and the data stay.
        if (IsCalcWorkerBusy() && data.current >= 0)
            StopCalcThread();
        // Asked again after the stop: if the worker is still busy with a block, its data must
        // remain.
        if (!IsCalcWorkerBusy() || data.current < 0)
            FreeData();
        return TRUE;
    case CODE_STATS_RESULT:
    {
        const BlockStatRecord* pRecord = (const BlockStatRecord*)lParam;
        BlockStatEntry* pEntry = data.tree != NULL ? data.tree->entries.GetAt(data.current) : NULL;
        if (pRecord == NULL || pEntry == NULL)
            return TRUE;
        const long nCount = (long)pEntry->stocks.GetSize();
        // An index beyond the number of securities is the end signal: with 50 securities, index 51
        // reports the block as finished and stores nothing.
        if (pRecord->index > nCount)
        {
            TellStatisticsWindow(STATS_FINISHED, data.current);
            return TRUE;
        }
        const INT_PTR nValues = pRecord->values.GetSize();
        BlockStatSeries* pSeries = new BlockStatSeries;
        // The last value is kept apart from the series: of four values, three go into the series
        // and the fourth into pEntry->values. An empty record still adds an empty series and 0.0,
        // which keeps both arrays equally long.
        for (INT_PTR i = 0; i + 1 < nValues; i++)
            pSeries->Add(pRecord->values[i]);
        pEntry->series.Add(pSeries);
        pEntry->values.Add(nValues > 0 ? pRecord->values[nValues - 1] : 0.0);
        // Whole percent, rounded down: index 3 of 8 gives 37. The test avoids a division by zero.
        SendMessage(g_nMsgCompileData, CODE_STATS_PROGRESS, nCount > 0 ? (pRecord->index * 100) / nCount : 0);
        return TRUE;
    }
    case CODE_EXCHANGE_CALC:
        GetCalcLibrary().formulaMap = CPublicData::GetFormulaTable();
        lResult = QovExchCalc((ExchCalcParam*)lParam);
        return TRUE;
    default:
        return FALSE;
    }
}
