// The latest finance figures of one security: a valid flag and 39 values,
// read by report column id or by position.
#pragma once
#include "fw/FwDefs.h"
#include "base/StockKey.h"
#include "formula/FormulaCell.h"

// A figure that is not there reads as the formula engine's
// FORMULA_NO_VALUE_LOW.
inline bool IsMissingFinanceValue(double d)
{
    return d == FORMULA_NO_VALUE_LOW;
}

#pragma pack(push, 1)
struct FinanceRecord
{
    long lValid;         // 1 once made
    float fValues[39];   // elements 1..39

    // Element k (1..39).
    double Element(int k) const { return fValues[k - 1]; }
    // A value cell without side data: columns 11151..11159 read elements
    // 3..11, 11172..11199 elements 12..39; every other id gives
    // FORMULA_NO_VALUE_LOW.
    FormulaCell GetValue(int nColumnId) const;
    // Positions -1..37 read elements 1..39; others FORMULA_NO_VALUE_LOW.
    FormulaCell GetValueAt(int nPosition) const;
    // Tradable shares: column 11155 for B shares, 0 for exchange indexes,
    // column 11157 for the rest, times 100; FORMULA_NO_VALUE_LOW unscaled,
    // and for a NULL key.
    double GetTradableShares(const StockKey* pKey) const;
};

// One record of a finance file (curfinance.fin): after the file's 8-byte
// header, records back to back.
struct FinanceFileRecord
{
    WORD wMarket;        // class and exchange of the security; 0 in files that name none
    WORD wReserved;
    char szCode[6];      // NUL-padded
    float fValues[39];
};
#pragma pack(pop)
static_assert(sizeof(FinanceRecord) == 160, "the in-memory finance record");
static_assert(sizeof(FinanceFileRecord) == 166, "file record");
