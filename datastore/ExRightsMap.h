// ExRightsMap: the program-wide table of every security's ex-rights events,
// installed from Setting\default.PWR (downloaded as "exright.dat").
//
// default.PWR: 12 zero bytes; per security a 16-byte stock header (the
// security's market word at bytes 0-1, 0 in files that name none; the code
// as a NUL-terminated text from byte 2), its 20-byte events, then the int32
// -1; the data ends, or an int32 -1 stands where a header would begin.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "datastore/ExRights.h"
#include "datastore/SecurityDataTable.h"
#include "base/StockKey.h"
#include <vector>

// The events of one security in file order; the array owns them.
class ExRightsEventArray : public CPtrArray
{
public:
    ~ExRightsEventArray();
};

// Lookups, adding and handing over as SecurityDataTable gives them.
class ExRightsMap : public SecurityDataTable<ExRightsEventArray>
{
public:
    explicit ExRightsMap(UINT nHashSize) : SecurityDataTable<ExRightsEventArray>(nHashSize) {}
};

// The program-wide table; NULL until the first install.
ExRightsMap* GetExRightsMap();
// The path of Setting\default.PWR.
CString GetExRightsFilePath();

// Another path (an empty one means default.PWR): reads and checks the file,
// replaces the table's events with it, copies a file other than default.PWR
// into default.PWR and notes the latest event date in the profile (section
// "LastUpdated", key "exright.dat"). A missing, empty or damaged file leaves
// the table and default.PWR as they were and gives 0 (a damaged file is
// reported in the run log). Returns the number of securities.
// The path of default.PWR itself: writes the table to default.PWR (when it
// holds securities) and returns 0.
int InstallExRightsFile(LPCSTR lpszPath);
// Makes a table parsed elsewhere (a downloaded file) the program-wide one:
// the program-wide table is made when missing, takes the parsed events (its
// own are freed) and is written to default.PWR. The number of securities.
int InstallExRightsTable(ExRightsMap& parsed);
// Copies the security's event pointers into the array (emptied first); the
// events stay owned by the table. Adds an empty array for the security when
// it has none. 0 for a NULL key or no table.
int GetExRightsRecords(const StockKey* pKey, CPtrArray& arrEvents);
// The security's array, added empty when absent; NULL for a NULL key or no
// table.
CPtrArray* GetOrAddExRightsArray(const StockKey* pKey);
// Frees every event and array; with bDeleteMap also the table. Returns 0.
int FreeExRightsData(BOOL bDeleteMap);

// Parses the bytes of an ex-rights file into the map. FALSE for a file that
// is shorter than its header or ends inside a stock header or an event.
// *plLatestTime receives the latest event time (0 when none).
BOOL ParseExRightsFile(const BYTE* pData, int nSize, ExRightsMap& map, long* plLatestTime);
// The bytes of an ex-rights file of the map.
BOOL BuildExRightsFile(const ExRightsMap& map, std::vector<BYTE>& data);
