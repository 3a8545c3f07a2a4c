// FormulaLineSet: the lines one calculation of a formula produced, in the
// order of the formula's outputs; it owns them, and the accumulators of the
// formula's recursive averages that a tail calculation goes on from.
// A set that is emptied (RemoveAll) and computed into again, as a screen
// over the market does from one security to the next, keeps what the
// calculations used: the lines, their cell arrays and the temporary
// arrays of the evaluation are taken again by the next calculation into
// the set, which then allocates nothing once the first securities are done,
// at any length of series up to the pool's bound (2M cells: the lines and
// temporaries of an indicator over 100,000 bars); it holds no more than
// one calculation released.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <vector>

class FormulaCellPool;
class FormulaLine;
class FormulaCallMemo;
class RecursionMemory;

class FormulaLineSet
{
public:
    FormulaLineSet();
    ~FormulaLineSet();

    // Takes the line (owned from now on).
    void Add(FormulaLine* pLine);
    // Deletes the lines and forgets the accumulators. From then on the set
    // keeps the lines and arrays that leave it for the next calculation.
    void RemoveAll();
    int GetCount() const { return (int)m_lines.size(); }
    FormulaLine* GetAt(int i) const { return i >= 0 && i < (int)m_lines.size() ? m_lines[(size_t)i] : NULL; }
    // The line of that name (key form), or null.
    FormulaLine* Find(LPCSTR lpszName) const;
    // The accumulators kept with the lines (made on first use).
    RecursionMemory* GetRecursions();
    // The calculation's shared calls (made on first use, kept).
    FormulaCallMemo* GetCallMemo();

    // The calculation's side. A new empty line without a name: a kept one
    // when the set holds one, else a new one.
    FormulaLine* NewLine();
    // The same, named strName: a kept line that had the same name text
    // (the same shared text: the name is not copied again) when there is
    // one.
    FormulaLine* NewLine(const CString& strName);
    // Takes back a line NewLine gave that did not go into the set: kept
    // (with its name) for the next calculation once the set keeps lines,
    // else deleted.
    void ReleaseLine(FormulaLine* pLine);
    // The pool the calculation's cell arrays come from and go to, or null
    // while the set has never been emptied (a set computed once frees
    // everything as it goes).
    FormulaCellPool* GetPool() const { return m_pPool; }
    // Scratch lists of a calculation, kept with their room.
    std::vector<BYTE>& EntryMarks() { return m_marks; }
    // The entry marks were worked out for the formula whose names table
    // had that stamp and for these wanted lines (null: every line): true
    // when the calculation asks the same again, so that the marks stand
    // as they are. A screen computes the same lines of one formula for
    // every security.
    bool MarksFit(LONG nNamesStamp, const CStringArray* pWanted) const;
    void MarksMade(LONG nNamesStamp, const CStringArray* pWanted);
    // Made with the marks and standing as long as they do: each entry of
    // the order as a formula value (null for any other object) and its
    // name in the names table.
    std::vector<void*>& EntryValues() { return m_entryValues; }
    std::vector<CString>& EntryNames() { return m_entryNames; }
    std::vector<void*>& WalkedEntries() { return m_walked; }
    // What the calculation works out of the entries' trees and names (the
    // lines that run side by side): its room, and whether what it holds was
    // made for the entries as they stand (the marks, no name table changed
    // since nNamesStamp, no node released since nReleases).
    std::vector<BYTE>& EntryPlans() { return m_plans; }
    bool PlansFit(LONG nNamesStamp, unsigned long nReleases) const
    {
        return m_bPlansMade && nNamesStamp == m_nPlanStamp && nReleases == m_nPlanReleases;
    }
    void PlansMade(LONG nNamesStamp, unsigned long nReleases)
    {
        m_bPlansMade = true;
        m_nPlanStamp = nNamesStamp;
        m_nPlanReleases = nReleases;
    }
    std::vector<FormulaLine*>& ScratchLines() { return m_scratch; }

private:
    FormulaLineSet(const FormulaLineSet&) = delete;
    // A kept line out of the spare ones (see NewLine; null: for a line
    // without a name), or null.
    FormulaLine* TakeSpare(const CString* pName);
    FormulaLineSet& operator=(const FormulaLineSet&) = delete;

    std::vector<FormulaLine*> m_lines;
    RecursionMemory* m_pRecursions;
    FormulaCallMemo* m_pCallMemo;
    FormulaCellPool* m_pPool;             // made by the first RemoveAll
    std::vector<FormulaLine*> m_spare;    // emptied lines kept for NewLine
    std::vector<BYTE> m_marks;
    LONG m_nMarkedStamp;           // 0: the marks fit nothing
    bool m_bMarkedAll;
    CStringArray m_markedWanted;
    std::vector<void*> m_entryValues;
    std::vector<CString> m_entryNames;
    std::vector<void*> m_walked;
    std::vector<BYTE> m_plans;
    bool m_bPlansMade = false;     // false: made for no entries (the marks changed since)
    LONG m_nPlanStamp = 0;
    unsigned long m_nPlanReleases = 0;
    std::vector<FormulaLine*> m_scratch;
};
