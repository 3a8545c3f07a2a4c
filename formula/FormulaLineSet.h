// FormulaLineSet: the lines one calculation of a formula produced, in the
// order of the formula's outputs; it owns them, and the accumulators of the
// formula's recursive averages that a tail calculation goes on from.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class FormulaLine;
class RecursionMemory;

class FormulaLineSet
{
public:
    FormulaLineSet() : m_pRecursions(NULL) {}
    ~FormulaLineSet();

    // Takes the line (owned from now on).
    void Add(FormulaLine* pLine);
    // Deletes the lines and forgets the accumulators.
    void RemoveAll();
    int GetCount() const { return (int)m_lines.GetSize(); }
    FormulaLine* GetAt(int i) const
    {
        return i >= 0 && i < m_lines.GetSize() ? (FormulaLine*)m_lines.GetAt(i) : NULL;
    }
    // The line of that name (key form), or null.
    FormulaLine* Find(LPCSTR lpszName) const;
    // The accumulators kept with the lines (made on first use).
    RecursionMemory* GetRecursions();

private:
    FormulaLineSet(const FormulaLineSet&) = delete;
    FormulaLineSet& operator=(const FormulaLineSet&) = delete;

    CPtrArray m_lines;
    RecursionMemory* m_pRecursions;
};
