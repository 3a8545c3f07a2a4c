// What the layers below the formula engine know of its data source: the
// class name, the engine's default data source (the main chart's, used
// when neither an evaluation nor its formula names one) and the main
// window that answers the data source's "Compile Data" requests. The class
// itself is formula/KqDataSource.h.
#pragma once
#include "fw/afx.h"

class CKqDataSource;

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

// The window to which data sources send "Compile Data" (the main frame,
// which relays to the active page frame); set once the program's data are
// initialised, null before.
inline HWND& FormulaDataWindow()
{
    static HWND s_hWnd = NULL;
    return s_hWnd;
}
