// FinanceMap: the program-wide table of every security's latest finance
// figures, installed from Setting\curfinance.fin.
//
// curfinance.fin: an 8-byte zero header, then 166-byte FinanceFileRecord
// records; the count is (length - 8) / 166 rounded down.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "datastore/FinanceRecord.h"
#include <vector>

class FinanceMap
{
public:
    explicit FinanceMap(UINT nHashSize);
    ~FinanceMap();

    // The record of a security: the one filed under its market, else one of
    // a file that named no market; NULL when none.
    FinanceRecord* Find(const StockKey& key) const;
    // Adds a copy of the values under the market slot and code; FALSE when
    // the code is already there (the first record wins).
    BOOL Add(WORD wMarketSlot, LPCSTR lpszCode, const float* pValues);
    void RemoveAll();
    void TakeFrom(FinanceMap& other);
    int GetCount() const { return (int)m_map.GetCount(); }

    // The bytes of a finance file of the map.
    void BuildFile(std::vector<BYTE>& data) const;

private:
    FinanceMap(const FinanceMap&) = delete;
    FinanceMap& operator=(const FinanceMap&) = delete;

    CMapStringToPtr m_map;   // MakeSecurityDataKey -> FinanceRecord*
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
// The record of the key's security; NULL for a NULL key, no record or no table.
FinanceRecord* FindFinanceData(const StockKey* pKey);
// Frees every record; with bDeleteMap also the table. Returns 0.
int FreeFinanceData(BOOL bDeleteMap);

// Parses the bytes of a finance file into the map; FALSE when shorter than
// its header.
BOOL ParseFinanceFile(const BYTE* pData, int nSize, FinanceMap& map);
