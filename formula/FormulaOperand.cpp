/*
 * Sizes, fills and reads an operand's cell array; when a new array cannot be allocated, it stays
 * null with count 0.
 */
#include "formula/FormulaOperand.h"
#include "formula/FormulaCellPool.h"

void FormulaOperand::SetArraySize(int n, FormulaCell fill)
{
    SizeArray(n);
    for (int i = 0; array != NULL && i < n; i++)
        array[i].value = fill.value;
}

void FormulaOperand::SizeArray(int n)
{
    if (n <= 0)
    {
        ReleaseArray();
        return;
    }
    // A borrowed array is never written: the operand takes its own.
    if (array == NULL || count != n || (flags & FORMULA_OPERAND_BORROWED))
    {
        // Must come before the flag is cleared: ReleaseArray reads it to leave a borrowed array
        // alone.
        ReleaseArray();
        flags &= ~FORMULA_OPERAND_BORROWED;
        array = AllocCellArray(n);
        if (array != NULL)
            count = n;
    }
}

void FormulaOperand::FillFirst(int n, FormulaCell fill)
{
    // n equal to count does nothing either: of 5 cells, the first 1 to 4 can be filled.
    if (array == NULL || n <= 0 || n >= count)
        return;
    for (int i = 0; i < n; i++)
        array[i].value = fill.value;
}

CString FormulaOperand::JoinTexts() const
{
    CString strText;
    if (array == NULL)
        return strText;
    for (long i = 0; i < count; i++)
    {
        const FormulaCellExtra* pExtra = array[i].extra;
        if (pExtra != NULL && pExtra->text != NULL)
            strText += *pExtra->text;
    }
    return strText;
}
