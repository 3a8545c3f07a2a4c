// The request and result records of the calculation library: the request a
// report hands to a batch run, the per-security result record and value
// block the workers send back, and the notice of newly numbered columns.
// They live in memory only and hold pointers.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include <string.h>

class SelectConditionItem;
class ConditionGroupList;
class ReportColumnSet;
class StockEntry;

// Flag word of a request.
enum : WORD
{
    CALC_INTELLIGENT_SELECTION = 0x8000,
    CALC_BLOCK_STATISTICS = 0x4000,
    CALC_BLOCK_REPORT = 0x2000,
    CALC_ALL_BARS = 0x1000,
    CALC_TECH_SORT = 0x0400,
    CALC_GROUP_LIST = 0x0200,
    CALC_SINGLE_CONDITION = 0x0100,
    CALC_END_AT_OR_AFTER = 0x0080,
    CALC_KEEP_MATCHES = 0x0040,
    CALC_READ_FLAG = 0x0020,
};

// "Compile Data" codes the workers send to the requesting window.
enum
{
    CALC_MSG_RESULT = 4,
    CALC_MSG_END = 5,
    CALC_MSG_BLOCK_STATISTICS = 15,
    CALC_MSG_ALARM = 27,
    CALC_MSG_COLUMNS = 30,
};

// The missing value of every formula cell and result.
const double CALC_NO_VALUE = 2147483647.0;

#pragma pack(push, 1)
// The request of a batch run; Clear zero-fills it. Owned by the caller,
// which keeps it alive until the run has ended.
struct GridCalcOptions
{
    WORD flags;
    void* range;                        // the report's range list
    CString* title;
    SelectConditionItem* condition;     // flag CALC_SINGLE_CONDITION
    ConditionGroupList* groups;         // flag CALC_GROUP_LIST
    long date1;                         // end date yyyymmdd
    long date2;                         // begin date yyyymmdd, 0 none
    void* list;                         // first field: the report's column definitions

    GridCalcOptions() { Clear(); }
    void Clear() { memset(this, 0, sizeof(*this)); }
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(GridCalcOptions) == 30, "GridCalcOptions is 30 bytes");

// The current result of one security: the value, the run's list of column
// sets and the security; condition selection adds its selected securities.
struct CalcValueBlock
{
    double value;
    CPtrArray* columnSets;          // ReportColumnSet* of the run
    StockEntry* security;
    CArray<StockEntry*, StockEntry*>* selected;   // condition selection: selected so far

    CalcValueBlock() : value(CALC_NO_VALUE), columnSets(NULL), security(NULL), selected(NULL) {}
};

// lParam of code 4.
struct CalcResultRecord
{
    long reserved[4];
    long selected;                  // selection workers: securities selected so far
    StockEntry* security;           // selection workers: the current security
    long total;                     // securities (blocks) of the run
    long index;                     // 0-based index of the current one
    CalcValueBlock* value;          // null when the security was not selected

    CalcResultRecord() : selected(0), security(NULL), total(0), index(0), value(NULL)
    {
        memset(reserved, 0, sizeof(reserved));
    }
};

// The condition-selection form of the record: the total again, a word
// that carries nothing and the securities selected so far.
struct SelectionResultRecord : CalcResultRecord
{
    long total2;
    long unused;
    CArray<StockEntry*, StockEntry*> selectedList;

    SelectionResultRecord() : total2(0), unused(0) {}
};

// lParam of code 30: the ids [first, last) of new columns (a block report's
// own ids: last is the id of the last column).
struct ColumnNotice
{
    long reserved[6];
    long last;
    long first;
    ReportColumnSet* set;

    ColumnNotice() : last(0), first(0), set(NULL) { memset(reserved, 0, sizeof(reserved)); }
};

// One bar or field that met a condition: date yyyymmdd and bar index, both
// -1 for a data-field condition.
struct ConditionMatch
{
    long date;
    long index;
};

// lParam of code 15: the security's index in the range (the range's size
// + 2 marks the end) and one value per condition, then its capital.
struct BlockStatRecord
{
    long index;
    CArray<double, double> values;

    BlockStatRecord() : index(0) {}
};
