// SeriesHolder: three series of formula cells of one capacity that the
// exchange calculation fills (only the cells' numbers are written) and
// hands back to its caller.
#pragma once
#include "formula/FormulaCell.h"

class SeriesHolder
{
public:
    struct Series
    {
        long count;
        FormulaCell* cells;
    };

    // Every field 0.
    SeriesHolder();
    // A copy of pFrom (CopyFrom); every field 0 for null.
    explicit SeriesHolder(const SeriesHolder* pFrom);
    ~SeriesHolder();

    // Copies the numbers of the n cells into series which (1 and 2 select
    // series 1 and 2, any other value series 0) and sets its count to n: 1.
    // 0 when the cells or the series are missing, n is negative or the
    // series holds fewer than n cells; the holder is then unchanged.
    static int CopySeries(SeriesHolder* pHolder, const FormulaCell* pCells, int n, int nWhich);

    // Frees the three series; capacity and counts 0.
    void Clear();
    // Clears, then makes three series of n cells; the capacity becomes n
    // only when all three were made, else all three are released. 1 when
    // the capacity is n.
    int Allocate(int n);
    // All three series present, capacity above 0 and no count above it.
    bool IsValid() const;
    // 0 for a null or invalid source; else takes its whole-block value,
    // allocates its capacity and copies series 1, 2 and 0 with their
    // counts: 1.
    int CopyFrom(const SeriesHolder* pFrom);

    static int Select(int nWhich) { return nWhich == 1 || nWhich == 2 ? nWhich : 0; }

    long whole;      // whole-block value
    long capacity;   // cells per series
    Series series[3];

private:
    SeriesHolder(const SeriesHolder&) = delete;
    SeriesHolder& operator=(const SeriesHolder&) = delete;
};
