/*
 * Owns the lines of a calculation and recycles them between runs. RemoveAll resets the lines and
 * moves them to a spare list, from which the NewLine methods draw before they allocate; a line
 * that never reaches Add comes back through ReleaseLine. The pool's existence is the switch: until
 * the first RemoveAll makes it, released lines are deleted. A stamp and a copy of the wanted names
 * record which request the entry marks were made for.
 */
#include "formula/FormulaLineSet.h"
#include "formula/FormulaCallMemo.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaLine.h"
#include "formula/RecursionMemory.h"
#include <new>

namespace {

// Emptied lines a set keeps at most.
const size_t MAX_SPARE_LINES = 64;
} // namespace

FormulaLineSet::FormulaLineSet()
    : m_pRecursions(NULL), m_pCallMemo(NULL), m_pPool(NULL), m_nMarkedStamp(0), m_bMarkedAll(false)
{
}

FormulaLineSet::~FormulaLineSet()
{
    for (FormulaLine* pLine : m_lines)
        delete pLine;
    for (FormulaLine* pLine : m_spare)
        delete pLine;
    delete m_pRecursions;
    delete m_pCallMemo;
    delete m_pPool;
}

void FormulaLineSet::Add(FormulaLine* pLine)
{
    if (pLine != NULL)
        m_lines.push_back(pLine);
}

void FormulaLineSet::RemoveAll()
{
    if (m_pPool == NULL)
        m_pPool = new (std::nothrow) FormulaCellPool;
    // A pool the caller installed serves as ever; else the set's own.
    FormulaCellPool* pCurrent = FormulaCellPool::Current();
    // In force until the method returns, so that the cell arrays the lines give up below can go to
    // this pool.
    FormulaCellPoolScope scope(pCurrent != NULL ? pCurrent : m_pPool);
    for (FormulaLine* pLine : m_lines)
        ReleaseLine(pLine);
    m_lines.clear();
    // The accumulators are emptied but the object stays, so a pointer from GetRecursions remains
    // valid.
    if (m_pRecursions != NULL)
        m_pRecursions->Clear();
}

bool FormulaLineSet::MarksFit(LONG nNamesStamp, const CStringArray* pWanted) const
{
    // Stamp 0 means no marks yet, so a request with stamp 0 never fits. The last test keeps marks
    // for all lines apart from marks for a list.
    if (m_nMarkedStamp == 0 || nNamesStamp != m_nMarkedStamp || (pWanted == NULL) != m_bMarkedAll)
        return false;
    if (pWanted == NULL)
        return true;
    if (pWanted->GetSize() != m_markedWanted.GetSize())
        return false;
    // Compared position by position: marks made for MA1, MA2 do not fit a request for MA2, MA1.
    for (INT_PTR i = 0; i < pWanted->GetSize(); i++)
    {
        // The same text (the marks match names as they are written).
        if (pWanted->GetAt(i) != m_markedWanted[i])
            return false;
    }
    return true;
}

void FormulaLineSet::MarksMade(LONG nNamesStamp, const CStringArray* pWanted)
{
    m_nMarkedStamp = nNamesStamp;
    m_bMarkedAll = pWanted == NULL;
    // The plans were worked out from the old marks, so PlansFit has to fail until PlansMade is
    // called again.
    m_bPlansMade = false;
    if (pWanted != NULL)
        m_markedWanted.Copy(*pWanted);
    else
        m_markedWanted.RemoveAll();
}

FormulaCallMemo* FormulaLineSet::GetCallMemo()
{
    if (m_pCallMemo == NULL)
        m_pCallMemo = new FormulaCallMemo;
    return m_pCallMemo;
}

RecursionMemory* FormulaLineSet::GetRecursions()
{
    if (m_pRecursions == NULL)
        m_pRecursions = new RecursionMemory;
    return m_pRecursions;
}

FormulaLine* FormulaLineSet::Find(LPCSTR lpszName) const
{
    for (FormulaLine* pLine : m_lines)
    {
        if (pLine->name.CompareNoCase(lpszName) == 0)
            return pLine;
    }
    return NULL;
}

FormulaLine* FormulaLineSet::NewLine()
{
    FormulaLine* pLine = TakeSpare(NULL);
    if (pLine == NULL)
        return new FormulaLine;
    // TakeSpare may fall back to a line that had another name, so the name is cleared here.
    pLine->name.Empty();
    return pLine;
}

FormulaLine* FormulaLineSet::NewLine(const CString& strName)
{
    FormulaLine* pLine = TakeSpare(&strName);
    if (pLine == NULL)
        pLine = new FormulaLine;
    pLine->name = strName;
    return pLine;
}

FormulaLine* FormulaLineSet::TakeSpare(const CString* pName)
{
    if (m_spare.empty())
        return NULL;
    // The newest kept line of the same name text (without a name, of none),
    // else the newest one.
    size_t nTaken = m_spare.size() - 1;
    for (size_t i = m_spare.size(); i-- > 0;)
    {
        const CString& strKept = m_spare[i]->name;
        // Compares buffer addresses, not characters: a match means both strings share one text.
        // Equal text in another buffer is passed over.
        if (pName != NULL ? (LPCSTR)strKept == (LPCSTR)*pName : strKept.IsEmpty())
        {
            nTaken = i;
            break;
        }
    }
    FormulaLine* pLine = m_spare[nTaken];
    // The last line fills the gap, so nothing is shifted: taking index 1 of 4 moves the line at
    // index 3 to index 1.
    m_spare[nTaken] = m_spare.back();
    m_spare.pop_back();
    return pLine;
}

void FormulaLineSet::ReleaseLine(FormulaLine* pLine)
{
    if (pLine == NULL)
        return;
    if (m_pPool == NULL || m_spare.size() >= MAX_SPARE_LINES)
    {
        delete pLine;
        return;
    }
    pLine->ResetKeepingName();
    // Room for all 64 is taken at once, so later pushes do not reallocate.
    if (m_spare.capacity() == 0)
        m_spare.reserve(MAX_SPARE_LINES);
    m_spare.push_back(pLine);
}
