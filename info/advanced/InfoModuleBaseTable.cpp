// The information module's report grids.
#include "info/advanced/InfoModuleBaseTable.h"
#include "base/AppProfile.h"
#include "base/Expression.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/WinApp.h"

// Gives the information report grids their shared behaviour: formula drops, column setup, the
// owner page's security and menu, and one remembered finance formula. A dropped formula goes from
// OnCompileDragData through OnFormulaDrop to ApplyFormula, which does nothing here, as
// GetColumnIds and MakeRequest supply nothing; derived grids fill these in.
IMPLEMENT_DYNCREATE(CInfoModuleBaseTable, CKqGridTable)

BEGIN_MESSAGE_MAP(CInfoModuleBaseTable, CKqGridTable)
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

CString g_LastFinFormula;

namespace {

const DWORD FINANCE_FORMULA_STYLE = 0x10;   // the top byte of a finance formula's style

} // namespace

CInfoModuleBaseTable::CInfoModuleBaseTable() : m_pDataBlock(NULL), m_pOwnerPage(NULL)
{
    // The formula text is shared by all tables, so the profile is read only while it is empty.
    if (g_LastFinFormula.IsEmpty() && AfxGetApp() != NULL)
        ReadAppProfileString("UserData", "LastFinFormula", "", g_LastFinFormula);
}

CInfoModuleBaseTable::~CInfoModuleBaseTable()
{
    // The first table to go saves the text and empties it; a later table then reads it back from
    // the profile.
    if (AfxGetApp() != NULL && !g_LastFinFormula.IsEmpty())
    {
        AfxGetApp()->WriteProfileString("UserData", "LastFinFormula", g_LastFinFormula);
        g_LastFinFormula.Empty();
    }
    // The block is released with free, so it must come from malloc or be null.
    free(m_pDataBlock);
}

int CInfoModuleBaseTable::ApplyFormula(void*, int, int)
{
    return 0;
}

int CInfoModuleBaseTable::OnFormulaDrop(WPARAM nCode, LPARAM lFormula)
{
    if (nCode < 4098 || nCode > 4100)
        return 1;
    CExpression* pFormula = (CExpression*)lFormula;
    // The style's top byte decides: 0x10000003 shifted by 24 gives 0x10 and passes. A null formula
    // skips this test and reaches ApplyFormula.
    if (pFormula != NULL && (((DWORD)pFormula->GetStyle() >> 24) & 0xFF) != FINANCE_FORMULA_STYLE)
        return 0;
    ApplyFormula(pFormula, 0, 0);
    return 1;
}

LRESULT CInfoModuleBaseTable::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    return OnFormulaDrop(wParam, lParam);
}

CString CInfoModuleBaseTable::GetTableTitle()
{
    return m_strTitle;
}

BYTE* CInfoModuleBaseTable::MakeRequest(int* pSecond, BYTE, short& nLength, int, CPtrArray*, CPtrArray*,
                                        CDWordArray*)
{
    if (pSecond != NULL)
        *pSecond = 0;
    nLength = 0;
    return NULL;
}

StockEntry* CInfoModuleBaseTable::GetCurStock()
{
    // An explicitly set owner wins over the parent window.
    CViewCutPage* pOwner = m_pOwnerPage != NULL ? m_pOwnerPage : DYNAMIC_DOWNCAST(CViewCutPage, GetParent());
    return pOwner != NULL ? pOwner->GetCurrentStock() : NULL;
}

int CInfoModuleBaseTable::GetColumnIds(const WORD** ppIds)
{
    *ppIds = NULL;
    return 0;
}

int CInfoModuleBaseTable::InitColumns(LPCSTR lpszColumnSet)
{
    const WORD* pIds = NULL;
    const int nIds = GetColumnIds(&pIds);
    // With no ids of its own the table keeps its present columns and leaves the setup to the base.
    if (nIds > 0)
    {
        RemoveColumns();
        // In the table's own order (the grid would place its key columns
        // by its rules).
        for (int i = 0; i < nIds; ++i)
            InsertGridColumn(pIds[i], -1, FALSE);
    }
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CInfoModuleBaseTable::OnRButtonUp(UINT nFlags, CPoint point)
{
    CKqGridTable::OnRButtonUp(nFlags, point);
    CViewCutPage* pOwner = m_pOwnerPage != NULL ? m_pOwnerPage : DYNAMIC_DOWNCAST(CViewCutPage, GetParent());
    if (pOwner == NULL)
        return;
    CPoint pt = point;
    // The mouse point is in client coordinates, while the menu is placed on the screen.
    ClientToScreen(&pt);
    pOwner->BuildContextMenu(INFO_TABLE_CONTEXT_MENU, pt.x, pt.y);
}
