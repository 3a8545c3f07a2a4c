// The process data of the registry's performance data: the indexes of the
// object "Process" and of its counter "ID Process" in the counter names
// (perflib\009 "Counters"), and the processes of a performance data block.
// Every offset and length of the block is held to its size.
#pragma once
#include "fw/afx.h"
#include <string>
#include <utility>
#include <vector>

// The counter names: zero-terminated texts alternating index and name. The
// object's index text and the counter's index; FALSE when either is missing.
BOOL FindPerfProcessIndexes(const char* pNames, size_t nSize, CString& strObjectIndex, DWORD& dwIdIndex);

// The processes of the block's first object: (id, instance name + ".exe"),
// instances whose id is 0 left out. FALSE for a block that does not begin
// with "PERF" or whose object has no counter with the id index.
BOOL ReadPerfProcesses(const BYTE* pData, size_t nSize, DWORD dwIdIndex,
                       std::vector<std::pair<DWORD, std::string>>& processes);
