// The chart data source of the formula engine: supplies a security's data
// to formula evaluation. Only its construction exists so far: the display
// settings embed one (null owner, flags 0x120000).
#pragma once
#include "fw/afx.h"

class CKqDataSource
{
public:
    CKqDataSource(void* pOwner, DWORD dwFlags) : m_pOwner(pOwner), m_dwFlags(dwFlags) {}
    virtual ~CKqDataSource() {}

    void* GetOwner() const { return m_pOwner; }
    DWORD GetFlags() const { return m_dwFlags; }

private:
    CKqDataSource(const CKqDataSource&) = delete;
    CKqDataSource& operator=(const CKqDataSource&) = delete;

    void* m_pOwner;
    DWORD m_dwFlags;
};

// The formula engine's current data source; returns the engine's
// program-wide object pointer (null until the engine builds it). Never fails.
inline CKqDataSource*& FormulaCurrentDataSource()
{
    static CKqDataSource* s_pDataSource = NULL;
    return s_pDataSource;
}
inline void*& FormulaEngineObject()
{
    static void* s_pEngine = NULL;
    return s_pEngine;
}
inline void* SetFormulaDataSource(CKqDataSource* pDataSource)
{
    FormulaCurrentDataSource() = pDataSource;
    return FormulaEngineObject();
}
