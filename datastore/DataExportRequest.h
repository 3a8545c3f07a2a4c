// The job record of a data export (the "生成数据" page): the page frame's
// data worker runs the data generation with it.
#pragma once
#include "fw/afx.h"

enum : WORD
{
    DATA_JOB_EXPORT = 0x0800,
    DATA_JOB_TAKING = 0x0010,     // set while the worker copies the record
};

struct DataExportRequest
{
    WORD wFlags;            // DATA_JOB_EXPORT
    HWND hNotifyWnd;        // null: the page frame fills in its own window
    long lStartDate;        // yyyymmdd
    long lEndOrDays;        // range: the end date yyyymmdd; days mode: N
    CString strOutputPath;
    long lReserved;         // 0
    long lDataKind;         // 0 day lines, 1 five-minute lines
};
