/*
 * Tests the securities of the library's range against condition groups on a worker thread and
 * reports them to the calculation window. RunIntelligentSelection builds the groups, resolves
 * their formulas once and calls SelectSecurity per security; that has EvaluateItem test the items,
 * then combines their matches within a group and across groups. The library's state word is polled
 * between items, groups and securities, so another thread stops the run by changing it. The reader
 * and data source are shared and reloaded for each formula item, so two runs must not overlap. At
 * the end the first group's hits go to the profile file.
 */
#include "calc/IntelligentSelection.h"
#include "base/IniFile.h"
#include "calc/CalcConditionGroup.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionSelection.h"
#include "calc/SecurityBars.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaTable.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"
#include <string.h>
#include <vector>

namespace {

bool Running()
{
    // Comparing with 0 and exchanging for 0 leaves the word unchanged; the call serves as an
    // atomic read.
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0) == CALC_STATE_RUNNING;
}

// The single condition (flags 0x0100 or 0x0400), else the group list; a
// group's day window is its own (none: the same day).
void BuildGroups(const GridCalcOptions& request, OwnedPtrArray<CalcConditionGroup>& groups)
{
    if (request.flags & (CALC_SINGLE_CONDITION | CALC_TECH_SORT))
    {
        // Without a condition the group list stays empty, and the worker's loop then ends before
        // its first security.
        if (request.condition == NULL)
            return;
        CalcConditionGroup* pGroup = new CalcConditionGroup(0, 0, false);
        pGroup->Add(new ConditionCalcItem(request.condition));
        groups.Add(pGroup);
        return;
    }
    for (int g = 0; request.groups != NULL && g < request.groups->GetCount(); g++)
    {
        const ConditionGroup* pDef = request.groups->GetAt(g);
        if (pDef == NULL)
            continue;
        CalcConditionGroup* pGroup = new CalcConditionGroup(pDef->m_nValue1, pDef->m_nValue2, pDef->m_nFlag != 0);
        for (int i = 0; i < pDef->GetCount(); i++)
            pGroup->Add(new ConditionCalcItem(pDef->GetAt(i)));
        groups.Add(pGroup);
    }
}

// Evaluates one item for the security as of the reference date; in value
// mode *pValue gets the condition line's last value when it has one.
int EvaluateItem(ConditionCalcItem* pItem, StockEntry* pEntry, const GridCalcOptions& request, bool bValueMode,
                 double* pValue)
{
    CalcLibraryState& lib = GetCalcLibrary();
    // A field condition does not touch pValue, so in value mode the security keeps CALC_NO_VALUE.
    if (pItem->IsFieldCondition())
        return pItem->EvaluateField(lib.dataSource, pEntry);
    if (!pItem->IsResolved())
        return 0;
    const int nPeriod = pItem->GetPeriodType();
    KLineRecordBuffer* pBars = lib.reader->LoadKLineData(pEntry, nPeriod);
    int nFirst = 0;
    int nCount = 0;
    if (pBars == NULL ||
        !GetBarsBeforeDate(pBars->GetData(), pBars->GetCount(), request.date1, request.date2, &nFirst, &nCount))
        return 0;
    LoadSecurityBars(lib.dataSource, pEntry, nPeriod, pBars->GetData() + nFirst, nCount);
    if (!bValueMode)
        return pItem->EvaluateFormula(lib.dataSource, lib.dataSource->GetRecords(), nCount,
                                      (request.flags & CALC_ALL_BARS) != 0);
    if (pItem->ComputeLines(lib.dataSource) < 1)
        return 0;
    const double d = pItem->LastValueOf(pItem->GetCondition()->m_strLine);
    if (!IsFormulaValueValid(d))
        return 0;
    *pValue = d;
    return 1;
}

// The securities each item of each group met.
typedef std::vector<std::vector<CArray<StockEntry*, StockEntry*>*>> HitLists;

// One security against every group: its match count (value mode: 0).
int SelectSecurity(OwnedPtrArray<CalcConditionGroup>& groups, StockEntry* pEntry, const GridCalcOptions& request,
                   bool bValueMode, double* pValue, HitLists& hits)
{
    const int nGroups = groups.GetCount();
    for (int g = 0; g < nGroups && Running(); g++)
    {
        CalcConditionGroup* pGroup = groups.GetAt(g);
        for (int i = 0; i < pGroup->GetCount() && Running(); i++)
        {
            ConditionCalcItem* pItem = pGroup->GetAt(i);
            try
            {
                // Value mode comes with CALC_TECH_SORT, for which BuildGroups makes at most one
                // group of one item, so pValue has a single writer.
                pItem->m_nResult = EvaluateItem(pItem, pEntry, request, bValueMode, pValue);
            }
            catch (CException* e)
            {
                // A failing item counts as not met: its partial matches are dropped and the
                // remaining items still run.
                e->Delete();
                pItem->m_nResult = 0;
                pItem->GetMatches().RemoveAll();
            }
        }
        if (bValueMode)
            continue;
        // Taken from each item's own matches before the group is combined, so a security is listed
        // under a condition it met even if the group as a whole rejects it.
        for (int i = 0; i < pGroup->GetCount(); i++)
            if (pGroup->GetAt(i)->GetMatches().GetSize() > 0)
                hits[(size_t)g][(size_t)i]->Add(pEntry);
        pGroup->CombineMatches(0, 0);
    }
    if (bValueMode)
    {
        for (int g = 0; g < nGroups; g++)
            for (int i = 0; i < groups.GetAt(g)->GetCount(); i++)
                groups.GetAt(g)->GetAt(i)->GetMatches().RemoveAll();
        return 0;
    }
    int nCount = 0;
    if (nGroups == 1)
    {
        ConditionMatchList& results = groups.GetAt(0)->GetResults();
        nCount = (int)results.GetSize();
        if (nCount > 0)
        {
            // The results are emptied below for the next security, so the stored list has to be a
            // copy.
            ConditionMatchList* pList = new ConditionMatchList;
            pList->Copy(results);
            StoreSelectionMatches(&pEntry->m_key, pList);
        }
    }
    else if (nGroups > 1)
    {
        CArray<CalcConditionGroup*, CalcConditionGroup*> list;
        for (int g = 0; g < nGroups; g++)
            list.Add(groups.GetAt(g));
        ConditionMatchList* pList = new ConditionMatchList;
        nCount = CombineGroups(list.GetData(), nGroups, pList);
        StoreSelectionMatches(&pEntry->m_key, pList);
    }
    for (int g = 0; g < nGroups; g++)
        groups.GetAt(g)->GetResults().RemoveAll();
    return nCount;
}

CString CodeOf(const StockEntry* pEntry)
{
    // Six characters plus a seventh byte left at 0, so a code that fills all six still ends.
    char szCode[7] = {0};
    memcpy(szCode, pEntry->m_key.szCode, 6);
    return CString(szCode);
}

} // namespace

namespace {

// A section or key the profile file keeps as one line of its own.
bool IsPlainProfileName(LPCSTR lpsz, LPCSTR lpszRefused)
{
    // The unsigned cast keeps bytes from 0x80 up, as in Chinese names, from comparing as negative
    // and being taken for control characters. A null text passes.
    for (const char* p = lpsz; p != NULL && *p != 0; p++)
        if ((unsigned char)*p < 0x20 || strchr(lpszRefused, *p) != NULL)
            return false;
    return true;
}

} // namespace

int WriteIntelligentSelectEntry(LPCSTR lpszSection, LPCSTR lpszCode)
{
    // A name that would end its line or open another section never reaches
    // the file.
    if (lpszSection == NULL || !IsPlainProfileName(lpszSection, "[]") || !IsPlainProfileName(lpszCode, "=[];"))
        return 0;
    const CString strPath = GetSysPath(SYSPATH_SETTING) + "IntelligentSelect.ini";
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        HANDLE hFile = CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE)
            CloseHandle(hFile);
        return 0;
    }
    const bool bWholeSection = lpszCode == NULL || *lpszCode == 0;
    WriteIniString(lpszSection, bWholeSection ? NULL : lpszCode, bWholeSection ? NULL : "", strPath);
    return 1;
}

DWORD WINAPI RunIntelligentSelection(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    // Set before any security is tested, since the security and item loops end as soon as Running
    // sees another value.
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcLibraryState& lib = GetCalcLibrary();
    const GridCalcOptions request = *lib.request;
    const bool bValueMode = (request.flags & CALC_TECH_SORT) != 0;
    OwnedPtrArray<CalcConditionGroup> groups;
    HitLists hits;
    try
    {
        InterlockedExchange(&lib.allBars, (request.flags & CALC_ALL_BARS) ? 1 : 0);
        BuildGroups(request, groups);
        const CFormulaTable* pTable = (const CFormulaTable*)lib.formulaMap;
        for (int g = 0; g < groups.GetCount(); g++)
        {
            // hits mirrors the groups index for index: hits[g][i] collects the securities that met
            // item i of group g. The arrays are owned here, the entries they point to are not.
            hits.push_back(std::vector<CArray<StockEntry*, StockEntry*>*>());
            for (int i = 0; i < groups.GetAt(g)->GetCount(); i++)
            {
                groups.GetAt(g)->GetAt(i)->Resolve(pTable);
                hits.back().push_back(new CArray<StockEntry*, StockEntry*>);
            }
        }
        EnsureCalcDataObjects();
        CArray<StockEntry*, StockEntry*> range;
        // A private copy of the pointers: BuildRangeStockList empties and refills lib.range, which
        // would otherwise change the list under the loop. The StockEntry objects stay shared.
        range.Copy(lib.range);
        CalcResultRecord record;
        CalcValueBlock value;
        record.total = (long)range.GetSize();
        for (INT_PTR n = 0; n < range.GetSize() && Running() && groups.GetCount() > 0; n++)
        {
            StockEntry* pEntry = range[n];
            if (pEntry == NULL)
                continue;
            value.value = CALC_NO_VALUE;
            value.security = pEntry;
            const int nCount = SelectSecurity(groups, pEntry, request, bValueMode, &value.value, hits);
            // A stop during the evaluation can leave this security half tested, so it is not
            // reported.
            if (!Running())
                break;
            // The index is the position in the range, and total counts null slots too: with 5
            // slots and a null at index 2, the records carry 0, 1, 3 and 4.
            record.index = (long)n;
            record.security = pEntry;
            record.value = NULL;
            // In selection mode a security that was not selected is still sent, with a null value,
            // so the record's index keeps moving on.
            if (bValueMode)
                record.value = &value;
            else if (nCount != 0)
            {
                record.selected++;
                if (lib.target != NULL)
                    record.value = &value;
            }
            SendToCalcWindow(CALC_MSG_RESULT, &record);
        }
        // The first group's items: each condition's section holds the
        // securities that met it in this run.
        if (!bValueMode && groups.GetCount() > 0)
        {
            // Running is not asked here, so a stopped run writes the hits gathered so far.
            CalcConditionGroup* pFirst = groups.GetAt(0);
            for (int i = 0; i < pFirst->GetCount(); i++)
            {
                const SelectConditionItem* pCondition = pFirst->GetAt(i)->GetCondition();
                const CString strSection = pCondition != NULL ? pCondition->m_strFormulaName : CString();
                // Clears the codes of the previous run. When the file is missing, this call only
                // creates it, which lets the codes below be written.
                WriteIntelligentSelectEntry(strSection, "");
                const CArray<StockEntry*, StockEntry*>& list = *hits[0][(size_t)i];
                for (INT_PTR s = 0; s < list.GetSize(); s++)
                    WriteIntelligentSelectEntry(strSection, CodeOf(list[s]));
            }
        }
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        WriteCalcLog(50, "分配内存错误");
    }
    catch (CException* e)
    {
        e->Delete();
        WriteCalcLog(51, "智能选股计算异常");
    }
    // Reached after a normal end, a stop or a caught exception, so the lists are freed and
    // FinishCalcWorker is called in each of these cases.
    for (auto& group : hits)
        for (auto* pList : group)
            delete pList;
    groups.RemoveAll();
    FinishCalcWorker(request.flags);
    return 0;
}
