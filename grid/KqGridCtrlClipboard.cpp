// The grid's edit commands: copy puts the current stock's 8-byte key on the
// clipboard as text, cut does so and empties the selected cells, paste fills
// cells from delimited text, select all selects every data cell.
#include "grid/KqGridCtrl.h"
#include "base/StockEntry.h"
#include "fw/OleDataObject.h"
#include "fw/OleDataSource.h"
#include "fw/OleInit.h"
#include <vector>

namespace {

// The non-empty runs between tabs, commas and line ends, each trimmed of
// blanks, tabs and carriage returns at both ends.
std::vector<CString> SplitFields(const CString& strLine)
{
    std::vector<CString> fields;
    const int n = strLine.GetLength();
    int nStart = 0;
    for (int i = 0; i <= n; i++)
    {
        const char ch = i < n ? strLine[i] : ',';
        if (ch != '\t' && ch != ',' && ch != '\n')
            continue;
        if (i > nStart)
        {
            CString strField = strLine.Mid(nStart, i - nStart);
            strField.Trim(" \t\r");
            fields.push_back(strField);
        }
        nStart = i + 1;
    }
    return fields;
}

} // namespace

COleDataSource* CKqGridCtrl::MakeClipboardData()
{
    StockEntry* pStock = GetCurStock();
    if (pStock == NULL)
        return NULL;
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(StockKey));
    if (hData == NULL)
        return NULL;
    BYTE* pBytes = (BYTE*)::GlobalLock(hData);
    if (pBytes == NULL)
    {
        ::GlobalFree(hData);
        return NULL;
    }
    memcpy(pBytes, &pStock->m_key.wMarketType, sizeof(WORD));
    memcpy(pBytes + sizeof(WORD), pStock->m_key.szCode, sizeof(pStock->m_key.szCode));
    ::GlobalUnlock(hData);
    COleDataSource* pSource = new COleDataSource;
    pSource->CacheGlobalData(CF_TEXT, hData);
    return pSource;
}

void CKqGridCtrl::OnEditCopy()
{
    COleDataSource* pSource = MakeClipboardData();
    if (pSource == NULL)
        return;
    AfxOleInit();
    try
    {
        pSource->SetClipboard();
    }
    catch (CException* e)
    {
        // The clipboard stays as it was.
        e->Delete();
        pSource->InternalRelease();
    }
}

void CKqGridCtrl::OnEditCut()
{
    if (!(m_dwStyle & GVS_EDITABLE))
        return;
    COleDataSource* pSource = MakeClipboardData();
    if (pSource == NULL)
        return;
    AfxOleInit();
    try
    {
        pSource->SetClipboard();
    }
    catch (CException* e)
    {
        e->Delete();
        pSource->InternalRelease();
        return;
    }
    ClearSelectedCells();
}

void CKqGridCtrl::OnEditPaste()
{
    if (!(m_dwStyle & GVS_EDITABLE))
        return;
    GridCellPos cell = m_focusCell;
    if (!IsCellValid(cell))
        cell = GetTopLeftNonFixedCell();
    if (!IsCellValid(cell))
        return;
    AfxOleInit();
    COleDataObject data;
    if (data.AttachClipboard())
        PasteText(cell.row, cell.col, &data);
}

BOOL CKqGridCtrl::PasteText(int nRow, int nCol, COleDataObject* pDataObject)
{
    if (!IsCellValid(nRow, nCol) || !IsCellEditable(nRow, nCol) || pDataObject == NULL ||
        !pDataObject->IsDataAvailable(CF_TEXT))
        return FALSE;
    HGLOBAL hData = pDataObject->GetGlobalData(CF_TEXT);
    if (hData == NULL)
        return FALSE;
    CString strText;
    if (const char* pText = (const char*)::GlobalLock(hData))
    {
        // The block need not end in a NUL: read no further than its size.
        const SIZE_T nSize = ::GlobalSize(hData);
        SIZE_T nLength = 0;
        while (nLength < nSize && pText[nLength] != '\0')
            nLength++;
        strText = CString(pText, (int)nLength);
        ::GlobalUnlock(hData);
    }
    ::GlobalFree(hData);

    int nLineRow = nRow;
    int nStart = 0;
    const int nLength = strText.GetLength();
    while (nStart <= nLength && nLineRow < m_nRows)
    {
        const int nEnd = strText.Find('\n', nStart);
        CString strLine = strText.Mid(nStart, (nEnd < 0 ? nLength : nEnd) - nStart);
        // An empty line of its own empties the first cell of its row.
        if (strLine.IsEmpty() && nEnd >= 0)
            strLine = " ";
        const std::vector<CString> fields = SplitFields(strLine);
        for (size_t i = 0; i < fields.size(); i++)
        {
            const int nFieldCol = nCol + (int)i;
            if (!IsCellValid(nLineRow, nFieldCol))
                continue;
            SetItemText(nLineRow, nFieldCol, fields[i], 0x4);
            if (DWORD* pState = GetItemStatePtr(nLineRow, nFieldCol))
                *pState &= ~GVIS_SELECTED;
            m_dwStyle |= GVS_MODIFIED;
        }
        if (nEnd < 0)
            break;
        nStart = nEnd + 1;
        nLineRow++;
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return TRUE;
}

void CKqGridCtrl::OnEditSelectAll()
{
    if (m_dwStyle & GVS_SELECTION)
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, FALSE);
}
