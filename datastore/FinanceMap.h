// FinanceMap: the program-wide table of every security's latest finance
// figures, installed from Setting\curfinance.fin.
//
// curfinance.fin: an 8-byte zero header, then 166-byte FinanceFileRecord
// records; the count is (length - 8) / 166 rounded down.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "formula/FinanceRecord.h"
#include "datastore/SecurityDataTable.h"
#include <vector>

// Lookups, adding and handing over as SecurityDataTable gives them.
class FinanceMap : public SecurityDataTable<FinanceRecord>
{
public:
    explicit FinanceMap(UINT nHashSize) : SecurityDataTable<FinanceRecord>(nHashSize) {}

    // Adds a valid record of the values under the market slot and code;
    // FALSE when the code is already there (the first record wins).
    BOOL Add(WORD wMarketSlot, LPCSTR lpszCode, const float* pValues);
    // The bytes of a finance file of the map.
    void BuildFile(std::vector<BYTE>& data) const;
};

// The program-wide table; NULL until the first install.
FinanceMap* GetFinanceMap();
CString GetFinanceFilePath();

// Another path (an empty one means curfinance.fin): reads the file, replaces
// the table with its records and copies a file other than curfinance.fin
// into curfinance.fin; a missing, empty or too short file leaves the table
// and curfinance.fin as they were and gives 0. Returns the number of
// securities. The path of curfinance.fin itself: writes the table to it
// (when it holds securities) and returns 0.
int InstallFinanceFile(LPCSTR lpszPath);
// Makes a table parsed elsewhere (a downloaded file) the program-wide one:
// the program-wide table is made when missing, takes the parsed records
// (its own are freed) and is written to curfinance.fin. The number of
// securities.
int InstallFinanceTable(FinanceMap& parsed);
// The record of the key's security; NULL for a NULL key, no record or no table.
FinanceRecord* FindFinanceData(const StockKey* pKey);
// Frees every record; with bDeleteMap also the table. Returns 0.
int FreeFinanceData(BOOL bDeleteMap);

// Parses the bytes of a finance file into the map; FALSE when shorter than
// its header.
BOOL ParseFinanceFile(const BYTE* pData, int nSize, FinanceMap& map);
