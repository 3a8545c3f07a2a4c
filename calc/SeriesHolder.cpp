/*
 * Owns three equally long arrays of formula cells, with a used count for each. Allocate must
 * succeed before CopySeries accepts cells, as copying fills existing cells and does not grow them.
 * CopyFrom combines the two to duplicate another holder, and the destructor frees through Clear.
 */
#include "calc/SeriesHolder.h"
#include <new>

SeriesHolder::SeriesHolder() : whole(0), capacity(0)
{
    for (Series& s : series)
    {
        s.count = 0;
        s.cells = NULL;
    }
}

// The default constructor runs first, since CopyFrom frees the old cells and needs those pointers
// to be null.
SeriesHolder::SeriesHolder(const SeriesHolder* pFrom) : SeriesHolder()
{
    if (pFrom != NULL)
        CopyFrom(pFrom);
}

SeriesHolder::~SeriesHolder()
{
    Clear();
}

int SeriesHolder::CopySeries(SeriesHolder* pHolder, const FormulaCell* pCells, int n, int nWhich)
{
    if (pHolder == NULL || pCells == NULL || n < 0)
        return 0;
    Series& target = pHolder->series[Select(nWhich)];
    // A window longer than the series is refused as a whole: the caller
    // sees the failure and the holder keeps what it had.
    if (target.cells == NULL || n > pHolder->capacity)
        return 0;
    for (int i = 0; i < n; i++)
        target.cells[i].value = pCells[i].value;
    target.count = n;
    return 1;
}

void SeriesHolder::Clear()
{
    for (Series& s : series)
    {
        delete[] s.cells;
        s.cells = NULL;
        s.count = 0;
    }
    capacity = 0;
}

// A size of 0 or less just empties the holder. After success the counts are still 0 until
// CopySeries sets them.
int SeriesHolder::Allocate(int n)
{
    Clear();
    if (n <= 0)
        return 0;
    for (Series& s : series)
    {
        s.cells = new (std::nothrow) FormulaCell[(size_t)n];
        if (s.cells == NULL)
        {
            Clear();
            return 0;
        }
    }
    capacity = n;
    return 1;
}

bool SeriesHolder::IsValid() const
{
    if (capacity <= 0)
        return false;
    for (const Series& s : series)
        if (s.cells == NULL || s.count > capacity || s.count < 0)
            return false;
    return true;
}

int SeriesHolder::CopyFrom(const SeriesHolder* pFrom)
{
    // A copy from itself is refused, because Allocate would free the cells before they are read.
    if (pFrom == NULL || pFrom == this || !pFrom->IsValid())
        return 0;
    whole = pFrom->whole;
    if (Allocate(pFrom->capacity))
    {
        CopySeries(this, pFrom->series[1].cells, pFrom->series[1].count, 1);
        CopySeries(this, pFrom->series[2].cells, pFrom->series[2].count, 2);
        CopySeries(this, pFrom->series[0].cells, pFrom->series[0].count, 0);
    }
    return 1;
}
