// The analysis report base: the "Compile Data" road of the calculation
// worker, the page frame and the range dialog; result rows and the
// columns of a run.
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "calc/WaitProgressDlg.h"
#include "pages/KqChildFrameNotify.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include <algorithm>
#include "base/StockInfoRecord.h"
#include "market/StockRules.h"

// Turns the messages of a calculation run into range entries, grid columns and result rows.
// OnCompileData hands each message to OnCalcMessage, which dispatches on wParam. A column notice
// goes to ApplyColumnSet, which creates and titles the columns; each result record then moves the
// progress window and, if it carries values, is stored by AddResultRow in m_rowValues (cells by
// security) and m_stocks (row order). The end message sizes the grid from the result count, closes
// the progress window, sorts by the last column and resets the calculation state. The range in
// m_range is replaced either by a list or by a single record.
int CGridReportAnalysisBase::SetRangeFromRecord(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL)
        return 0;
    // Bits 8 to 11 choose the case: 0x0100 is a market, 0x0200 and 0x0300 are entries known by
    // name. Any other kind leaves the range as it is, yet still shows it, recalculates and returns
    // 1.
    const long nKind = pRecord->lKindWord & 0x0F00;
    const WORD wType = pRecord->key.wMarketType;
    if (nKind == 0x0100)
    {
        ClearRange();
        CPublicData* pData = GetDisplaySettings();
        // With bit 0x40 set, one record stands for two markets that share the low four bits. For
        // 0x1142 the loop adds 0x1102 and 0x1202, asking for the names of (0x1100, 2) and (0x1200,
        // 2).
        if (wType & 0x40)
        {
            for (WORD wExchange : { (WORD)0x1100, (WORD)0x1200 })
            {
                const WORD w = (WORD)(wExchange | (wType & 0xF));
                AddRangeEntry(pData->GetSubMarketName((WORD)(w & 0xFFF0), (short)(w & 0xF)), w);
            }
        }
        else
            AddRangeEntry(pData->GetSubMarketName((WORD)(wType & 0xFFF0), (short)(wType & 0xF)), wType);
    }
    else if (nKind == 0x0200 || nKind == 0x0300)
    {
        const CString strName = pRecord->GetName();
        // The name is checked before ClearRange, so a record without one returns 0 and the current
        // range survives.
        if (strName.IsEmpty())
            return 0;
        ClearRange();
        AddRangeEntry(strName, RANGE_ID_BLOCK);
    }
    ShowRange(&m_range, FALSE);
    Recalculate();
    return 1;
}

void CGridReportAnalysisBase::ShowCalcProgress(const CalcResultRecord* pRecord)
{
    CWaitProgressDlg* pWait = GetPickingProgressWindow();
    if (pWait == NULL)
        return;
    CString strText;
    const CalcValueBlock* pBlock = pRecord->value;
    if (pBlock != NULL && pBlock->security != NULL)
        strText.Format("进行中: %i / %i %s", (int)pRecord->index, (int)pRecord->total,
                       (LPCSTR)pBlock->security->GetName());
    else
        strText.Format("进行中: %i / %i", (int)pRecord->index, (int)pRecord->total);
    pWait->SetWindowText(strText);
    // The bar takes a fraction: index 50 of 200 sets 0.25. A total of zero would divide by zero,
    // so then only the text changes.
    if (pRecord->total > 0)
        pWait->SetPos((float)pRecord->index / (float)pRecord->total);
}

LRESULT CGridReportAnalysisBase::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    return OnCalcMessage(wParam, lParam);
}

LRESULT CGridReportAnalysisBase::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    // The grid's own address as wParam says that lParam is a StockInfoRecord. It is a run-time
    // value and cannot be a case label, hence the test ahead of the switch.
    if (wParam == (WPARAM)this)
        return SetRangeFromRecord((const StockInfoRecord*)lParam);
    switch (wParam)
    {
    case REPORT_MSG_SET_RANGE:
    {
        const CPtrArray* pEntries = (const CPtrArray*)lParam;
        if (pEntries == NULL)
            return 0;
        // REPORT_MSG_GET_RANGE gives out the address of m_range, so a caller can send the same
        // list back. ClearRange would then empty it before the loop had copied anything.
        if (pEntries == &m_range)
            return 1;
        ClearRange();
        for (INT_PTR i = 0; i < pEntries->GetSize(); ++i)
        {
            const TextIdPair* pEntry = (const TextIdPair*)pEntries->GetAt(i);
            if (pEntry != NULL)
                AddRangeEntry(pEntry->strText, pEntry->nId);
        }
        return 1;
    }
    case REPORT_MSG_ADD_TO_BLOCK:
    {
        const CString* pName = (const CString*)lParam;
        if (pName == NULL)
            return 1;
        // Only a plain name becomes a block file.
        if (!IsSafeNameComponent(*pName))
        {
            CString strLog;
            strLog.Format("报表分析: 板块名称 \"%s\" 不是单纯的名称, 不写入板块", (LPCSTR)*pName);
            WriteRunLog(strLog);
            return 1;
        }
        CPtrArray stocks;
        // m_stocks begins with a NULL for each fixed row; these are left out so that only
        // securities reach the block.
        for (INT_PTR i = 0; i < m_stocks.GetSize(); ++i)
            if (m_stocks[i] != NULL)
                stocks.Add(m_stocks[i]);
        if (stocks.GetSize() > 0)
            GetDisplaySettings()->ModifyBlock(*pName, BLOCK_ADD_STOCKS, &stocks, CString(), false);
        return 1;
    }
    case REPORT_MSG_GET_RANGE:
        // The caller receives the live list, not a copy, so later changes to the range show
        // through this pointer.
        return (LRESULT)&m_range;
    case CALC_MSG_RESULT:
    {
        const CalcResultRecord* pRecord = (const CalcResultRecord*)lParam;
        if (pRecord == NULL)
            return 1;
        ShowCalcProgress(pRecord);
        // A record without values still advances the progress text and bar but adds no row.
        if (pRecord->value != NULL)
            AddResultRow(pRecord->value);
        return 1;
    }
    case CALC_MSG_END:
    {
        // The order matters. The grid needs its rows before the sort, because SortRows ends in
        // ShowPage, which writes into them. ResetCalcState comes after the sort because an
        // override may save m_stocks as a block, which then receives the securities in ranked
        // order.
        GridInitInfo info;
        info.dwFlags = 0x200000;
        info.nRows = GetResultCount();
        InitGrid(&info);
        CWaitProgressDlg* pWait = GetPickingProgressWindow();
        if (pWait != NULL)
            pWait->DestroyWindow();
        GetReportTitle();
        SortByLastColumn(0);
        ResetCalcState();
        return 1;
    }
    case REPORT_MSG_RECALCULATE:
        Recalculate();
        return 1;
    case CALC_MSG_COLUMNS:
        ApplyColumnSet((ColumnNotice*)lParam);
        return 1;
    default:
        return 0;
    }
}

// --- Result rows -----------------------------------------------------------------------------

ReportRowCells* CGridReportAnalysisBase::GetOrAddRowValues(StockEntry* pStock)
{
    if (pStock == NULL)
        return NULL;
    ReportRowCells* pCells = FindRowValues(pStock);
    if (pCells == NULL)
    {
        pCells = new ReportRowCells;
        m_rowValues.SetAt(pStock, pCells);
    }
    // The first result pads the list with one NULL per fixed row, so that data starts at index
    // GetFixedRowCount(). With one fixed row the first security lands at index 1.
    if (m_stocks.GetSize() == 0)
        for (int i = 0; i < GetFixedRowCount(); ++i)
            m_stocks.Add(NULL);
    m_stocks.Add(pStock);
    return pCells;
}

// Looks a security up by its pointer and never creates an entry. Null means that it has no result
// yet, which is how GetOrAddRowValues decides to allocate cells.
ReportRowCells* CGridReportAnalysisBase::FindRowValues(StockEntry* pStock) const
{
    ReportRowCells* pCells = NULL;
    return pStock != NULL && m_rowValues.Lookup(pStock, pCells) ? pCells : NULL;
}

// The row is added before the column sets are looked at, so a security whose block has no sets
// still appears, with no result cells of its own.
void CGridReportAnalysisBase::AddResultRow(CalcValueBlock* pBlock)
{
    if (pBlock == NULL || pBlock->security == NULL)
        return;
    StockEntry* pStock = pBlock->security;
    ReportRowCells* pCells = GetOrAddRowValues(pStock);
    const int nUnit = GetPriceUnit(&pStock->m_key);
    const long nAmountColumn = FindColumnByTitle("成交额");
    const long nReference = pStock->m_lRefPrice;
    if (pBlock->columnSets == NULL)
        return;
    for (INT_PTR s = 0; s < pBlock->columnSets->GetSize(); ++s)
    {
        const ReportColumnSet* pSet = (const ReportColumnSet*)pBlock->columnSets->GetAt(s);
        if (pSet == NULL)
            continue;
        for (int c = 0; c < pSet->GetColumnCount(); ++c)
        {
            const long nColumn = pSet->GetColumn(c).id;
            double dValue = pSet->GetValue(nColumn);
            // The marker is tested before any scaling, since a multiplied marker would no longer
            // compare equal and would be stored as a number.
            if (dValue != CALC_NO_VALUE)
            {
                // The amount column is scaled by the security's price unit: 12.5 with a unit of
                // 100 is stored as 1250.
                if (nColumn == nAmountColumn)
                    dValue *= nUnit;
                const int nKind = GetColumnKind(nColumn);
                // Price cells are formatted against the security's reference price, indicator and
                // whole-number cells against 0. Other kinds keep the bare number.
                if (nKind == CELL_KIND_PRICE)
                    pCells->GetOrAdd(nColumn)->SetFormatted(dValue, nKind, nReference);
                else if (nKind == CELL_KIND_INDICATOR || nKind == CELL_KIND_WHOLE)
                    pCells->GetOrAdd(nColumn)->SetFormatted(dValue, nKind, 0);
                else
                    pCells->SetValue(nColumn, dValue);
            }
            // Text is read whether or not there was a number, so a column may deliver either one
            // or both.
            const CString strText = pSet->GetText(nColumn);
            if (!strText.IsEmpty())
                pCells->SetText(nColumn, strText, NULL, TRUE);
        }
    }
}

// --- Columns of a run ------------------------------------------------------------------------

void CGridReportAnalysisBase::ApplyColumnSet(ColumnNotice* pNotice)
{
    // The headings are gathered first so that one loop serves both sources. A null notice uses the
    // report's own m_columnDefs, while a notice without a set changes nothing.
    CArray<ReportColumnHeader, const ReportColumnHeader&> headers;
    if (pNotice != NULL)
    {
        if (pNotice->set == NULL)
            return;
        for (int i = 0; i < pNotice->set->GetColumnCount(); ++i)
            headers.Add(pNotice->set->GetColumn(i));
    }
    else
    {
        for (INT_PTR i = 0; i < m_columnDefs.GetSize(); ++i)
        {
            ReportColumnHeader header;
            header.id = m_columnDefs[i]->id;
            header.title = m_columnDefs[i]->title;
            headers.Add(header);
        }
    }
    for (INT_PTR i = 0; i < headers.GetSize(); ++i)
    {
        const ReportColumnHeader& header = headers[i];
        // The id is cut to a WORD below; without this check 0x1000A would silently address column
        // 0x000A.
        if (header.id < 0 || header.id > 0xFFFF)
            continue;
        const WORD wId = (WORD)header.id;
        int nIndex = InsertGridColumn(wId, -1, TRUE);
        if (nIndex == -2)
            nIndex = GetColumnIndex(wId);   // announced before
        if (header.title.IsEmpty())
            continue;
        const DWORD dwFlags = GetTitleFlags(header.title) & ~0x400000u;
        const long nFormat = GetTitleFormat(header.title);
        const int nWidth = header.title.GetLength() + 1;
        ColProperty* pProperty = GetColProperty(wId);
        if (pProperty != NULL)
        {
            pProperty->m_strTitle = header.title;
            pProperty->m_dwCellMask = dwFlags;
            if (nFormat != -1)
                pProperty->m_dwCellFormat = (DWORD)nFormat;
            // m_cWidth is a signed char, so a title of 130 bytes, giving 131, is held at 127
            // instead of wrapping to a negative number. The column width set further down uses the
            // uncapped figure.
            pProperty->m_cWidth = (signed char)std::min(nWidth, 127);
        }
        SetColumnTitle(wId, header.title);
        ColumnRecord* pRecord = GetColumnById(wId);
        if (pRecord != NULL)
        {
            pRecord->text = header.title;
            // The painting reads a column's sign handling from the mask word
            // of its heading: flags that carry any put theirs there, in this
            // grid's own word (the catalogue's is every grid's).
            const DWORD dwSign = dwFlags & COLMASK_SIGN_HANDLING;
            if (dwSign != 0)
            {
                // UseOwnMask has to precede the write through the mask pointer. Only the sign
                // handling bits are exchanged; the rest of the mask stays.
                pRecord->UseOwnMask();
                *pRecord->mask = (*pRecord->mask & ~(DWORD)COLMASK_SIGN_HANDLING) | dwSign;
            }
        }
        if (nIndex >= 0)
            SetColumnWidth(nIndex, GetCharWidth(nIndex) * nWidth);
    }
    // Runs once, after the loop has put all announced columns into the grid, and not for the
    // report's own definitions.
    if (pNotice != NULL)
        BuildColumnKinds();
    Refresh();
}
