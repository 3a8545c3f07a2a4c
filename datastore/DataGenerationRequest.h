// The request of a data generation: which days of which source folders go
// into one .qel file. The data tools' worker fills it from an export job.
#pragma once
#include "fw/afx.h"

enum : long
{
    GENERATION_ALL_HISTORY = 0,          // days: every date the source files hold
    GENERATION_END_DATE_FROM = 10000000, // days at or above: an end date yyyymmdd
};

struct DataGenerationRequest
{
    long lStartDate;        // yyyymmdd
    long lDays;             // 0 all history; 1..9999999 calendar days from the start; else the end date
    CString strOutputPath;  // the file to write
    long lRecordMode;       // 0 day records, 1 five-minute records
    long lFolderKind;       // 0 the day folders, 1 the minute folders
};
