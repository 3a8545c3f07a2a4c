// The server monitor's files and packets: the sample history "EveryReport"
// read and written as ServerStatusRecords, the folding of samples into
// intervals, the 0x0404 request for the server's file and the reading of
// its answer, and the texts of a chosen point.
#pragma once
#include "features/dormant/ServerStatusRecord.h"
#include "fw/afx.h"
#include <vector>

// The working directory's "\EveryReport" (the program's client folder).
CString GetServerHistoryPath();

// Reads whole records of the file (an empty path: the history file); a
// trailing partial record is ignored. 1 when the file was opened and was
// not empty, else 0 (records left empty).
int ReadServerStatusFile(LPCSTR lpszPath, std::vector<ServerStatusRecord>& records);
// The whole records of nBytes bytes held in memory, as ReadServerStatusFile
// takes them from the file: 1 when there were bytes and no more than a
// history file may hold, else 0 (records left empty).
int ServerStatusRecordsOf(const BYTE* pBytes, long long nBytes, std::vector<ServerStatusRecord>& records);
// Writes the records in order (an empty path: "\EveryReport.tmp" of the
// working directory). FALSE when the file cannot be created or written.
BOOL SaveServerStatusFile(const std::vector<ServerStatusRecord>& records, LPCSTR lpszPath);

// Folds the records into groups of nMinutes minutes: averages of the load,
// connections and memory, sums of the byte amounts, the group's start time;
// the group still open at the end is not emitted. Nothing for 0 minutes or
// fewer.
void FoldServerStatusRecords(const std::vector<ServerStatusRecord>& records,
                             std::vector<ServerStatusRecord>& folded, int nMinutes);

// The 292-byte request of type 0x0404 for a server file: requester, kind
// and at most nNameLength bytes of the name (at most 252).
void BuildServerFileRequest(BYTE* pPacket, long lRequester, int nKind, LPCSTR lpszName, int nNameLength);

// The file's bytes in an answer of nLength bytes: *pnCount receives the
// stated count and the result points at the data, of *pnBytes bytes, never
// more than the packet holds. NULL when the packet is too short to hold the
// count.
const BYTE* ServerFileAnswerBytes(const BYTE* pPacket, int nLength, int* pnCount, int* pnBytes);

// Writes the answer's bytes as the history file, replacing the previous
// one; FALSE when it cannot be created or written.
BOOL StoreServerHistory(const BYTE* pBytes, int nBytes);

// The texts of a chosen point: the group box's "%d-%d-%d %d:%d:%d 状态" of
// the local time, the covered time (nStyle 0: " [%d:%d:%d]", 1:
// " [%02d:%02d:%02d]" with " [%d:%2d]"), and a byte amount with its K or M
// and the covered time behind it.
CString FormatPointTime(long lTime);
CString FormatCoveredTime(long lSeconds, int nStyle);
CString FormatByteAmount(LPCSTR lpszFormat, long lValue, const CString& strCovered);
