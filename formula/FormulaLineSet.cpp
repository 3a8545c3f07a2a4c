#include "formula/FormulaLineSet.h"
#include "formula/FormulaLine.h"
#include "formula/RecursionMemory.h"

FormulaLineSet::~FormulaLineSet()
{
    RemoveAll();
    delete m_pRecursions;
}

void FormulaLineSet::Add(FormulaLine* pLine)
{
    if (pLine != NULL)
        m_lines.Add(pLine);
}

void FormulaLineSet::RemoveAll()
{
    for (INT_PTR i = 0; i < m_lines.GetSize(); i++)
        delete (FormulaLine*)m_lines.GetAt(i);
    m_lines.RemoveAll();
    if (m_pRecursions != NULL)
        m_pRecursions->Clear();
}

RecursionMemory* FormulaLineSet::GetRecursions()
{
    if (m_pRecursions == NULL)
        m_pRecursions = new RecursionMemory;
    return m_pRecursions;
}

FormulaLine* FormulaLineSet::Find(LPCSTR lpszName) const
{
    for (INT_PTR i = 0; i < m_lines.GetSize(); i++)
    {
        FormulaLine* pLine = (FormulaLine*)m_lines.GetAt(i);
        if (pLine->name.CompareNoCase(lpszName) == 0)
            return pLine;
    }
    return NULL;
}
