// FormulaLineSet: the lines one calculation of a formula produced, in the
// order of the formula's outputs; it owns them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class FormulaLine;

class FormulaLineSet
{
public:
    FormulaLineSet() {}
    ~FormulaLineSet() { RemoveAll(); }

    // Takes the line (owned from now on).
    void Add(FormulaLine* pLine);
    void RemoveAll();
    int GetCount() const { return (int)m_lines.GetSize(); }
    FormulaLine* GetAt(int i) const
    {
        return i >= 0 && i < m_lines.GetSize() ? (FormulaLine*)m_lines.GetAt(i) : NULL;
    }
    // The line of that name (key form), or null.
    FormulaLine* Find(LPCSTR lpszName) const;

private:
    FormulaLineSet(const FormulaLineSet&) = delete;
    FormulaLineSet& operator=(const FormulaLineSet&) = delete;

    CPtrArray m_lines;
};
