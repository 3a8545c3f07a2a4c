// A formula table of the formula engine: formulas by key (kind character
// and name) and, once built, in order. Only construction and release exist
// so far.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CFormulaTable
{
public:
    CFormulaTable() : m_pOrdered(NULL) {}
    virtual ~CFormulaTable() { delete m_pOrdered; }

    CMapStringToPtr& GetMap() { return m_map; }

private:
    CFormulaTable(const CFormulaTable&) = delete;
    CFormulaTable& operator=(const CFormulaTable&) = delete;

    CMapStringToPtr m_map;   // key: kind character + name
    CPtrArray* m_pOrdered;   // not yet created
};
