// Support of the built-in function implementations: the data source a call
// reads, the engine's default data source, small numeric helpers and the
// implementations of the built-ins that answer with fixed results.
#pragma once
#include "formula/FormulaFunctionImpl.h"

class CKqDataSource;

// The data source of a call: the context's, else the formula's, else the
// default data source's secondary source, else the default data source
// (may be null).
CKqDataSource* GetCallDataSource(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                                 long* pStatus);

// Sets the default data source and returns the previous one.
CKqDataSource* SwapDefaultDataSource(CKqDataSource* pSource);

// Data array 7 (the bar dates) of the engine's default data source, or null
// when there is no data source or no such array.
FormulaCell* GetGlobalDataColumn7();

// Sets the value of cells 0..n-1 (nothing for null).
void FillCellValues(FormulaCell* pCells, int n, const FormulaCell& value);
// x to the power |n| by repeated squaring; the reciprocal for negative n.
long double IntPower(double x, int n);
FormulaCell MultiplyIntByCell(int n, const FormulaCell* pCell);
// n >= the cell's value.
bool IntNotBelowCell(const FormulaCell* pCell, int n);
// Stores v when *p is 0; returns p.
int* SetIfZero(int* p, int v);
// Raises *pHigh to the largest of the highs and lowers *pLow to the
// smallest of the lows, then limits them to 200000 and 0.001.
void GetHighLowRange(const FormulaCell* pHighs, const FormulaCell* pLows, int n, float* pHigh, float* pLow);
// Stores 2147483647 into n integers.
void FillIntsNoValue(int* p, int n);

// The built-ins answered by fixed results.
FormulaCell FixedNoValue(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);        // HLTCH, HLTHBQ, BUYSELL, FILTER, PARTLINE
FormulaCell FixedArrayMark(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);      // DLLINPUT, PLAYSOUND, DRAWSL, REFX, CM, ANGLELINE
FormulaCell FixedZero(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);           // PKLINE, DRAWGBK, DISPSRVDATA
FormulaCell FixedNoValueFrom2(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);   // DRAWBKBMP
FormulaCell FixedNoValueFrom4(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);   // DRAWNUMBER
FormulaCell FixedNoValueFrom3(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);   // FILLRGN
FormulaCell FixedNoValueFrom1(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*);   // VERTLINE
