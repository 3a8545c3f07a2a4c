// FormulaLine: one output line of a calculated formula: its cells, name,
// drawing style, limits and display format. Owned by the analysis objects
// of charts, grids and screening.
#pragma once
#include "formula/FormulaCell.h"
#include "base/LineStyleItem.h"

// Style flags.
enum : long
{
    FORMULA_LINE_IN_DATA_WINDOW = 0x200000,   // the line is listed in the data window
};

#pragma pack(push, 1)
class FormulaLine
{
public:
    FormulaLine();
    // Frees the cells, the format text and both limit cells.
    ~FormulaLine();

    bool IsEmpty() const { return data == NULL; }
    // Back to a new line's state: the cells go (to the thread's cell pool
    // when one is installed), and the format text, limits and name.
    void Reset();
    // The same, but the name stays (a set keeps its emptied lines with
    // their names, so that the next calculation's line of the same name is
    // named without touching the text's reference count).
    void ResetKeepingName();
    // n <= 0 frees the cells (count and capacity 0). Nothing changes when n
    // equals nCurrentCount and cells exist; a capacity of at least n only
    // sets count. Else the cells are replaced by n + 1000 new ones, all no
    // value (the spare cells take a growing series' new bars), and count is
    // n; when that allocation fails the line is left empty.
    void SetSize(int n, int nCurrentCount);
    // The value of cell i; 0.0 without cells, for an index outside the
    // cells in use, or for FORMULA_NO_VALUE.
    double GetValue(int i) const;
    // From the first valid cell c in [nStart, nEnd): the largest value b and
    // the smallest f of the valid cells up to nEnd give *pUp = (b - c) / c x
    // 100 and *pDown = (f - c) / c x 100; returns 1. 0 when no cell is valid
    // or c lies within 0.001 of zero.
    int GetPercentRange(int nStart, int nEnd, double* pUp, double* pDown) const;
    // minLimit = FORMULA_NO_VALUE, maxLimit = FORMULA_NO_VALUE_LOW (the
    // running minimum starts at the top, the maximum at the bottom).
    void ResetLimits();
    bool HasNoFormatText() const { return formatText == NULL; }
    // Replaces the format text by a new one (kind 5) copied from fmt (empty
    // for null).
    void SetFormatText(const CString* fmt);
    // The text of the cell's side data when it has one; else the value in
    // the line's format text (one printf conversion: d or i show the value
    // truncated toward zero, f, e or g the double), or "%.3f" without a
    // usable format text; empty for FORMULA_NO_VALUE.
    CString FormatValue(const FormulaCell& cell) const;

    long TestStyle(long nMask) const { return styleFlags & nMask; }
    void AddStyle(long nMask) { styleFlags |= nMask; }
    void RemoveStyle(long nMask) { styleFlags &= ~nMask; }
    void SetStyle(long nValue) { styleFlags = nValue; }

    long reserved0;
    CString name;
    FormulaCell* data;     // kind 4
    long count;            // cells in use
    long capacity;         // cells allocated
    WORD reserved1;
    long styleFlags;
    LineStyleItem style;
    FormulaCell minLimit;
    FormulaCell maxLimit;
    void* owner;           // the data-source context of the evaluation that made the line
    void* reserved2;
    long reserved3;
    CString* formatText;   // kind 5; null when none

private:
    void FreeData();
    FormulaLine(const FormulaLine&) = delete;
    FormulaLine& operator=(const FormulaLine&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaLine) == 84, "packed record");
