// The grid's side of in-place editing: the editor it lays over a cell and
// the edited text stored back. Which cells a grid edits, and when, its
// BeginCellEdit decides (the base grid edits none).
#include "grid/KqGridCtrl.h"
#include "grid/GridInPlaceEdit.h"

void CKqGridCtrl::ApplyCellEdit(int nRow, int nCol, LPCSTR lpszText)
{
    SetItemText(nRow, nCol, lpszText, 0x4);
}

CGridInPlaceEdit* CKqGridCtrl::CreateCellEditor(CWnd* pParent, const RECT& rect, DWORD dwStyle, UINT nID, int nRow,
                                                int nCol, LPCSTR lpszText, UINT nFirstChar)
{
    CGridInPlaceEdit* pEditor = new CGridInPlaceEdit(pParent, rect, dwStyle, nID, nRow, nCol, lpszText, nFirstChar);
    if (pEditor->m_hWnd == NULL)
    {
        // No window: nothing would ever delete it.
        delete pEditor;
        return NULL;
    }
    return pEditor;
}
