// The value cell of every formula result array and its optional side data,
// and the no-value markers that run through the formula engine. All dynamic
// members are taken and released through the program-wide allocator pair
// (base/MemHookPointers.h); without it they stay null.
#pragma once
#include "fw/afx.h"

// "No value": the value of a new cell, of every new array element and the
// result of every failed evaluation (the largest signed 32-bit integer).
const double FORMULA_NO_VALUE = 2147483647.0;
// Also "no value" for the full validity test; the data source's value
// getters return it when their data are unavailable (the smallest signed
// 32-bit integer).
const double FORMULA_NO_VALUE_LOW = -2147483648.0;
// The scalar an evaluation step returns when its real result is a series
// left in its FormulaOperand (0x5FFFFFFF).
const double FORMULA_ARRAY_MARK = 1610612735.0;

// The full validity test: neither no-value marker.
inline bool IsFormulaValueValid(double d)
{
    return d != FORMULA_NO_VALUE && d != FORMULA_NO_VALUE_LOW;
}

struct FormulaCellExtra;

#pragma pack(push, 1)
// A number and, for a cell that carries more (a text, drawing points), its
// owned side data. Copies (construction and assignment) are deep; a moved
// cell hands its side data over.
struct FormulaCell
{
    double value;
    FormulaCellExtra* extra;   // owned (allocation kind 3); null for plain numbers

    FormulaCell() : value(FORMULA_NO_VALUE), extra(NULL) {}
    explicit FormulaCell(double d) : value(d), extra(NULL) {}
    FormulaCell(const FormulaCell& other) : value(FORMULA_NO_VALUE), extra(NULL) { Assign(&other); }
    FormulaCell(FormulaCell&& other) noexcept : value(other.value), extra(other.extra) { other.extra = NULL; }
    FormulaCell& operator=(const FormulaCell& other)
    {
        if (this != &other)
            Assign(&other);
        return *this;
    }
    FormulaCell& operator=(FormulaCell&& other) noexcept;
    ~FormulaCell()
    {
        if (extra != NULL)
            Free();
    }

    // Frees the side data (kind 3) and clears the pointer.
    void Free();
    // Nothing for null; else copies the value and makes the side data a
    // deep copy of the other cell's (none when it has none).
    void Assign(const FormulaCell* from);
    // Frees the own side data; then, when from is given or bCreate is set,
    // allocates a copy of from (an empty one for null). Returns extra.
    FormulaCellExtra* SetExtra(const FormulaCellExtra* from, bool bCreate);

    // value += or *= the other value, with no test for no value.
    FormulaCell& AddInPlace(const FormulaCell& other)
    {
        value += other.value;
        return *this;
    }
    FormulaCell& AddInPlace(double d)
    {
        value += d;
        return *this;
    }
    FormulaCell& MultiplyInPlace(const FormulaCell& other)
    {
        value *= other.value;
        return *this;
    }
    bool IsNonZero() const { return value != 0.0; }
    long double GetValue() const { return value; }
};

// Side data of a cell (allocation kind 3): flags, a number, a text and a
// list of cells.
struct FormulaCellExtra
{
    BYTE flags[4];
    double value;
    CString* text;        // owned (kind 6); null when none
    long count;           // cells in `cells`
    FormulaCell* cells;   // owned (kind 4); null when none

    FormulaCellExtra() { Construct(); }
    explicit FormulaCellExtra(int) { Construct(); }
    // Frees the members (Free).
    ~FormulaCellExtra()
    {
        Free();
        Destructed();
    }

    // Whether any side data exist in the process right now: while none
    // do, no cell anywhere carries any.
    static bool AnyAlive();

    // Frees the text, the count becomes 0 and the cells are freed.
    void Free();
    // Frees the text; then, when from is given, takes a copy of it.
    // Returns text.
    CString* SetText(const CString* from);
    void FreeText();
    // Frees the cells and allocates n new ones (none for n <= 0); count is
    // n once the allocation succeeded, else 0. Returns cells.
    FormulaCell* SetCellCount(int n);
    void FreeCells();
    // Nothing for null. Copies the flags, the value and the text (none when
    // from has none); when from has cells, the own cells become deep copies
    // of them; when it has none, the own cells stay.
    void CopyFrom(const FormulaCellExtra* from);

private:
    void Clear();
    void Construct();
    void Destructed();
    FormulaCellExtra(const FormulaCellExtra&) = delete;
    FormulaCellExtra& operator=(const FormulaCellExtra&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaCell) == 12, "packed record");
STATIC_ASSERT_SIZE32(sizeof(FormulaCellExtra) == 24, "packed record");

// The cell count of an array from allocation kind 4 (the 32-bit word in
// front of the first cell); 0 for null.
inline long FormulaCellArrayCount(const FormulaCell* cells)
{
    return cells != NULL ? reinterpret_cast<const long*>(cells)[-1] : 0;
}
