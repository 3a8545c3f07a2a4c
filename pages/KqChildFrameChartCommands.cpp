// The commands the charts hand up to their page frame (the frame's
// RunPageCommand as the charts' main data object): a pane's formula
// commands open the formula library's windows for the formula; a click in
// a side table needs nothing more; anything else without a record is a main
// command.
#include "pages/KqChildFrame.h"
#include "base/FormulaDllMessage.h"
#include "base/PublicData.h"
#include "base/ZizeDavDll.h"
#include "formula/FormulaLineInfo.h"

namespace {

enum : UINT
{
    CHART_SIDE_TABLE_CLICK = 3344,
    CHART_COPY_DATA = 28719,       // 复制数据 (the pane copies them itself)
    CHART_FORMULA_USAGE = 28720,   // 指标用法注释
    CHART_FORMULA_PARAMS = 28721,  // 调整指标参数
    CHART_FORMULA_EDIT = 28723,    // 修改指标公式
    CHART_FORMULA_NEW = 28735,     // 快速新建公式
};

const char UNDEFINED_FORMULA_MARK[] = "-公式未定义";
const int FORMULA_KINDS[] = {1, 2, 4, 8};

// The formula library's window of each formula command.
WORD FormulaOperationOf(UINT nCommand)
{
    switch (nCommand)
    {
    case CHART_FORMULA_USAGE: return 0x200;
    case CHART_FORMULA_PARAMS: return 0x300;
    case CHART_FORMULA_EDIT: return 0x100;
    case CHART_FORMULA_NEW: return 0xF00;
    default: return 0;
    }
}

// The formula of a pane's record: its name (without the mark of an
// undefined formula) in any formula kind.
CExpression* FormulaOfRecord(const FormulaLineInfo* pInfo)
{
    CPublicData* pData = GetDisplaySettings();
    if (pInfo == NULL || pData == NULL)
        return NULL;
    CString strName = pInfo->name;
    for (int nPass = 0; nPass < 2; nPass++)
    {
        for (int nKind : FORMULA_KINDS)
            if (CExpression* pFormula = pData->FindExpression(strName, nKind))
                return pFormula;
        const int nMark = strName.Find(UNDEFINED_FORMULA_MARK);
        if (nMark < 0)
            break;
        strName = strName.Left(nMark);
    }
    return NULL;
}

} // namespace

int CKqChildFrame::RunPageCommand(UINT nCommand, WPARAM, LPARAM lParam)
{
    if (nCommand == CHART_SIDE_TABLE_CLICK)
        return 1;
    if (lParam == 0)
    {
        OnMainMenuCommand(nCommand);
        return 0;
    }
    CExpression* pFormula = FormulaOfRecord((const FormulaLineInfo*)lParam);
    if (pFormula == NULL)
        return 0;
    if (nCommand == CHART_COPY_DATA)
        return 1;
    const WORD wOperation = FormulaOperationOf(nCommand);
    CZizeDavDll* pDll = GetZizeDavDll();
    if (wOperation == 0 || pDll == NULL)
        return 0;
    FormulaDllMessage message(wOperation);
    message.pParam = pFormula;
    message.pOwner = (void*)m_hWnd;
    pDll->OpenExpress(0, &message);
    return 1;
}

BOOL CKqChildFrame::CanRunPageCommand(UINT nCommand)
{
    if (FormulaOperationOf(nCommand) == 0)
        return nCommand == CHART_SIDE_TABLE_CLICK;
    CZizeDavDll* pDll = GetZizeDavDll();
    return pDll != NULL && pDll->Load();
}
