// The arithmetic of the block indexes ("888nnn" securities made from a block
// of Shanghai and Shenzhen shares weighted by their tradable shares): the
// next free index code of the index folder, the members an index takes,
// the definition file (name and base date, one line per member) and the
// index's day bars computed from the members' day histories.
#pragma once
#include "fw/afx.h"
#include "base/KLineRecord.h"
#include <string>
#include <vector>

// One member line of a definition file: "code,base close,shares,market type".
struct BlockIndexMemberLine
{
    CString strCode;
    long lBaseClose;       // price x 1000, 0 when not found
    double dShares;        // tradable shares
    WORD wMarketType;
};

struct BlockIndexDefinition
{
    CString strName;
    long lBaseDate;        // yyyymmdd
    std::vector<BlockIndexMemberLine> members;
};

// One member's part in the bars: its weight, its base close and its day
// history in date order (not owned).
struct BlockIndexSeries
{
    double dShares;
    double dBaseClose;
    const KLineRecord* pRecords;
    int nCount;
};

enum
{
    BLOCK_INDEX_BASE_POINTS = 100000,   // the index at the base close
};

// "888%03i" of one more than the largest number of the six-character
// definition files' titles in the folder (1 in an empty folder); empty
// when that number passes 999.
CString NextBlockIndexCode(LPCSTR lpszFolder);
// Shanghai and Shenzhen securities but their indexes (kinds 0 and 0xE).
bool IsBlockIndexMemberType(WORD wMarketType);
// The definition file's text, lines ending in "\r\n".
std::string FormatBlockIndexDefinition(const BlockIndexDefinition& definition);
// The text read back; FALSE when the first line is no "name,date" (the
// name runs to the line's last comma, so it may hold commas). Member
// lines with fewer than four fields are passed over.
BOOL ParseBlockIndexDefinition(const char* pText, size_t nLength, BlockIndexDefinition& definition);
// The base record of a history: the second record on or after the base
// date (the first one is passed over); -1 when there is none.
int FindBlockIndexBaseRecord(const KLineRecord* pRecords, int nCount, long lBaseDate);
// The index's bars over the calendar's days: each member's history is
// walked by its own cursor. A day is written when some member with a
// positive base close and positive shares has a record of exactly that
// date with non-zero date and prices; the prices are the weighted sums
// over the weighted base closes times BLOCK_INDEX_BASE_POINTS.
void ComputeBlockIndexBars(const std::vector<BlockIndexSeries>& members, const KLineRecord* pCalendar, int nDays,
                           std::vector<KLineRecord>& bars);
// An index code as the code edit may give it: exactly six digits (it names
// the definition file and the day file).
bool IsBlockIndexCode(LPCSTR lpszCode);
