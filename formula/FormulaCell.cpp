#include "formula/FormulaCell.h"
#include "base/MemHookPointers.h"
#include <algorithm>

FormulaCell& FormulaCell::operator=(FormulaCell&& other) noexcept
{
    if (this != &other)
    {
        Free();
        value = other.value;
        extra = other.extra;
        other.extra = NULL;
    }
    return *this;
}

void FormulaCell::Free()
{
    if (extra != NULL)
    {
        FormulaCellExtra* p = extra;
        extra = NULL;
        HookFree(p, MEMHOOK_CELL_EXTRA);
    }
}

void FormulaCell::Assign(const FormulaCell* from)
{
    if (from == NULL || from == this)
        return;
    value = from->value;
    Free();
    if (from->extra != NULL)
        extra = (FormulaCellExtra*)HookAlloc((INT_PTR)from->extra, MEMHOOK_CELL_EXTRA);
}

FormulaCellExtra* FormulaCell::SetExtra(const FormulaCellExtra* from, bool bCreate)
{
    // A copy is taken before the own side data go, so that from may be them.
    FormulaCellExtra* pNew = NULL;
    if (bCreate || from != NULL)
        pNew = (FormulaCellExtra*)HookAlloc((INT_PTR)from, MEMHOOK_CELL_EXTRA);
    Free();
    extra = pNew;
    return extra;
}

namespace {

// Side data objects alive in the process.
volatile LONG g_nLiveExtras = 0;

} // namespace

void FormulaCellExtra::Construct()
{
    Clear();
    ::InterlockedIncrement(&g_nLiveExtras);
}

void FormulaCellExtra::Destructed()
{
    ::InterlockedDecrement(&g_nLiveExtras);
}

bool FormulaCellExtra::AnyAlive()
{
    // A plain read of the aligned count: what matters is whether the
    // caller's own cells may carry side data, and the caller's own changes
    // of the count are seen in order (an interlocked read cost a locked
    // instruction for every array the pools hand out).
    return g_nLiveExtras != 0;
}

void FormulaCellExtra::Clear()
{
    flags[0] = flags[1] = flags[2] = flags[3] = 0;
    value = 0.0;
    text = NULL;
    count = 0;
    cells = NULL;
}

void FormulaCellExtra::Free()
{
    FreeText();
    FreeCells();
}

void FormulaCellExtra::FreeText()
{
    if (text != NULL)
    {
        CString* p = text;
        text = NULL;
        HookFree(p, MEMHOOK_STRING_COPY);
    }
}

CString* FormulaCellExtra::SetText(const CString* from)
{
    CString* pNew = from != NULL ? (CString*)HookAlloc((INT_PTR)from, MEMHOOK_STRING_COPY) : NULL;
    FreeText();
    text = pNew;
    return text;
}

void FormulaCellExtra::FreeCells()
{
    count = 0;
    if (cells != NULL)
    {
        FormulaCell* p = cells;
        cells = NULL;
        HookFree(p, MEMHOOK_CELLS);
    }
}

FormulaCell* FormulaCellExtra::SetCellCount(int n)
{
    FreeCells();
    cells = (FormulaCell*)HookAlloc(n, MEMHOOK_CELLS);
    if (cells != NULL)
        count = n;
    return cells;
}

void FormulaCellExtra::CopyFrom(const FormulaCellExtra* from)
{
    if (from == NULL || from == this)
        return;
    memcpy(flags, from->flags, sizeof(flags));
    value = from->value;
    SetText(from->text);
    if (from->cells != NULL && from->count > 0)
    {
        // Never more than the source array holds.
        const long n = std::min(from->count, FormulaCellArrayCount(from->cells));
        if (n > 0 && SetCellCount(n) != NULL)
        {
            for (long i = 0; i < count; i++)
                cells[i].Assign(&from->cells[i]);
        }
    }
}
