// FormulaOperand: the evaluation context handed down a formula's syntax tree
// and into the built-in functions: the bar being evaluated, the scalar
// result slot, a whole-series result and what a child context inherits.
#pragma once
#include "formula/FormulaCell.h"
#include "formula/FormulaCellPool.h"

class CKqDataSource;

// Operand flags.
enum : DWORD
{
    FORMULA_OPERAND_STRICT = 0x1,         // a failing step raises an evaluation error
    FORMULA_OPERAND_PER_BAR = 0x4,        // only the value at `index` is wanted
    FORMULA_OPERAND_LINE_STYLE = 0x100,   // carried into the style flags of the line computed
    FORMULA_OPERAND_BORROWED = 0x10000,   // `array` belongs to someone else and is never freed here
    FORMULA_OPERAND_PLAIN_CELLS = 0x20000000,   // an operator made `array`: its cells carry no side data
};

#pragma pack(push, 1)
struct FormulaOperand
{
    long index;                  // the bar evaluated when FORMULA_OPERAND_PER_BAR is set
    FormulaCell cell;            // scalar result slot
    DWORD flags;
    FormulaCell* array;          // whole-series result (kind 4), owned unless borrowed
    long count;                  // cells in `array`
    long inherited1;
    long inherited2;
    CKqDataSource* dataSource;   // null: the data source is looked up
    long inherited3;             // a list calculation puts the current StockInfoRecord* here

    // Every field zero (the scalar cell holds 0.0, not no value), then the flags.
    explicit FormulaOperand(DWORD dwFlags = 0);
    // A child context: every field zero, then inherited1, inherited2,
    // dataSource and inherited3 copied from the parent when given.
    explicit FormulaOperand(const FormulaOperand* pParent);
    // Frees the array unless borrowed, then the scalar cell.
    ~FormulaOperand();

    // What a child context takes from its parent: inherited1, inherited2,
    // dataSource and inherited3 copied (nothing for null).
    void Inherit(const FormulaOperand* pParent);

    // Frees the array unless borrowed; array null and count 0.
    void ReleaseArray();
    // n <= 0 releases the array. Otherwise a new array of n cells replaces
    // the old one unless it already owns n cells; then every cell takes the
    // value of fill. A borrowed array is never written: the operand
    // allocates its own and clears the borrowed flag; other flags are kept.
    void SetArraySize(int n, FormulaCell fill);
    // SetArraySize without the fill: the values of the cells are the
    // caller's to write (a new array's cells carry no side data).
    void SizeArray(int n);
    // Only when 0 < n < count: the first n cells take the value of fill.
    void FillFirst(int n, FormulaCell fill);

    DWORD TestFlags(DWORD dwMask) const { return flags & dwMask; }
    void AddFlags(DWORD dwMask) { flags |= dwMask; }
    void RemoveFlags(DWORD dwMask) { flags &= ~dwMask; }
    void SetFlags(DWORD dwValue) { flags = dwValue; }

    // The texts of the side data of the array's cells, in order, joined.
    CString JoinTexts() const;

private:
    void ZeroFields();
    FormulaOperand(const FormulaOperand&) = delete;
    FormulaOperand& operator=(const FormulaOperand&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaOperand) == 44, "packed record");

// Made and ended for every node of every evaluation: inline.
inline FormulaOperand::FormulaOperand(DWORD dwFlags)
{
    ZeroFields();
    flags = dwFlags;
}

inline FormulaOperand::FormulaOperand(const FormulaOperand* pParent)
{
    ZeroFields();
    Inherit(pParent);
}

inline FormulaOperand::~FormulaOperand()
{
    ReleaseArray();
}

inline void FormulaOperand::Inherit(const FormulaOperand* pParent)
{
    if (pParent == NULL)
        return;
    inherited1 = pParent->inherited1;
    inherited2 = pParent->inherited2;
    dataSource = pParent->dataSource;
    inherited3 = pParent->inherited3;
}

inline void FormulaOperand::ReleaseArray()
{
    if (array != NULL && !(flags & FORMULA_OPERAND_BORROWED))
        FreeCellArray(array);
    array = NULL;
    count = 0;
}

inline void FormulaOperand::ZeroFields()
{
    index = 0;
    cell.value = 0.0;
    flags = 0;
    array = NULL;
    count = 0;
    inherited1 = 0;
    inherited2 = 0;
    dataSource = NULL;
    inherited3 = 0;
}
