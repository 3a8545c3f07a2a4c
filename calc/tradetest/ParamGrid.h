// ParamGrid: the parameters of a formula for an optimisation run, each a
// range and a flag ('y' vary it, 'n' hold it at its value). The flagged
// ranges make a mixed-radix number whose last flagged entry is the lowest
// digit: each number below CombinationCount is one combination of values.
#pragma once
#include "calc/tradetest/ParamRange.h"

class CArchive;
class CExpression;

class ParamGrid
{
public:
    ParamGrid() {}
    ~ParamGrid() { Free(); }
    ParamGrid(const ParamGrid&) = delete;
    ParamGrid& operator=(const ParamGrid&) = delete;

    // n entries and n flags ('n'), count 0; 0 when they cannot be had
    // (nothing kept), else 1.
    int Allocate(long n);
    void Free();
    void CopyFrom(const ParamGrid& other);
    bool IsValid() const;
    bool IsFlagged(long i) const;
    long FlaggedCount() const;
    // The index of the k-th flagged entry, -1 when there is none.
    long FlaggedIndex(long k) const;
    // The product of the flagged ranges' step counts; 0 when invalid or
    // nothing is flagged (and the largest long when it would overflow).
    long CombinationCount() const;
    // The values of combination c by flagged ordinal; 0 for a c out of
    // range or no array (nValues below the flagged count).
    int CombinationValues(long c, double* pValues, long nValues) const;
    // Appends a range (with its flag); false when the grid is full.
    bool Add(const ParamRange& range, bool bVary);
    // One entry per parameter of the formula (its range as
    // ParamRange::FromParameter makes it), every flag 'y' with bVary, else
    // 'n'; a null formula empties the grid. 0 when the entries cannot be
    // had, else 1.
    int FillFromFormula(CExpression* pFormula, bool bVary);
    // int32 count, int32 capacity, count entries (name, min, max, step),
    // the flags as a string of count characters. Loading checks the counts
    // against the archive's bytes and throws on a damaged one.
    void Serialize(CArchive& ar);

    long m_lCount = 0;
    long m_lCapacity = 0;
    ParamRange* m_pRanges = NULL;
    char* m_pFlags = NULL;
};
