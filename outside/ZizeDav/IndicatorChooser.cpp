/*
 * Turns an operation number into a filter and a caption, lets the user pick from the matching
 * formulas and sends the pick to the main window. RunIndicatorChooser finds the table row, filters
 * what ProgramFileFormulas returns, runs ChooseFromFormulas on the result and passes on a non-null
 * choice.
 */
#include "IndicatorChooser.h"
#include "FormulaChooser.h"
#include "FormulaManager.h"
#include "FormulaWindows.h"

namespace {

enum
{
    KIND_TECHNICAL = 1,
    KIND_TRADING_SYSTEM = 4,
    KIND_COLOUR_KLINE = 8,
    FINANCE_STYLE = 0x10,   // the top byte of a finance indicator's style
};

struct Chooser
{
    WORD wOperation;
    // A bit mask: 0x070E holds 4 | 8 = 12, so kinds 4 and 8 pass the & test and kind 1 does not.
    int nKinds;
    const char* pszCaption;
};
const Chooser CHOOSERS[] = {
    {0x0701, KIND_TECHNICAL, "请选择技术指标"},
    {0x0711, KIND_TECHNICAL, "请选择技术指标"},
    {0x0704, KIND_TRADING_SYSTEM, "交易系统指示"},
    {0x0708, KIND_COLOUR_KLINE, "五彩K线指示"},
    {0x070E, KIND_TRADING_SYSTEM | KIND_COLOUR_KLINE, "系统指示"},
};

const Chooser* ChooserOf(WORD wOperation)
{
    for (const Chooser& chooser : CHOOSERS)
        if (chooser.wOperation == wOperation)
            return &chooser;
    return NULL;
}

// The style's top byte decides: 0x10000002 shifted right by 24 gives 0x10, a finance formula.
bool IsFinanceFormula(const ZdFileFormula& formula)
{
    return (((DWORD)formula.nStyle >> 24) & 0xFF) == FINANCE_STYLE;
}

} // namespace

bool IsIndicatorChooser(WORD wOperation)
{
    return ChooserOf(wOperation) != NULL;
}

void* RunIndicatorChooser(WORD wOperation, const void* pProgramText, DWORD dwFlags)
{
    const Chooser* pChooser = ChooserOf(wOperation);
    if (pChooser == NULL)
        return NULL;
    // The program's text is its CString, whose only field is the text.
    const char* pszCaption = pProgramText != NULL ? *(const char* const*)pProgramText : NULL;
    if (pszCaption == NULL || pszCaption[0] == '\0')
        pszCaption = pChooser->pszCaption;
    const bool bFinance = (dwFlags & ZD_FINANCE_FORMULAS) != 0;
    std::vector<ZdListedFormula> listed;
    // Finance style and flag must agree, so without the flag finance formulas are left out, and
    // with it only they are listed.
    for (const ZdFileFormula& formula : ProgramFileFormulas())
        if ((formula.nKind & pChooser->nKinds) != 0 && IsFinanceFormula(formula) == bFinance)
            listed.push_back(ZdListedFormula(formula.strName, formula.pFormula));
    HWND hMain = GetFormulaMainWindow();
    // A dead handle becomes null: the chooser then runs without an owner, and the choice is
    // returned but not sent.
    if (hMain != NULL && !IsWindow(hMain))
        hMain = NULL;
    void* pChosen = ChooseFromFormulas(hMain, pszCaption, listed);
    if (pChosen != NULL && hMain != NULL)
        SendMessageA(hMain, RegisterWindowMessageA("Compile Drag Data"), ZD_DRAG_FORMULA, (LPARAM)pChosen);
    return pChosen;
}
