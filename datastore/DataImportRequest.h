// The job record of a data import (the "安装数据" page, and file lists of
// other senders): the page frame's data worker installs its source.
#pragma once
#include "fw/afx.h"

enum : WORD
{
    DATA_JOB_IMPORT = 0x0008,
    DATA_JOB_FORMAT_0 = 0x0020,
    DATA_JOB_FORMAT_1 = 0x0040,
    DATA_JOB_FINANCE = 0x8000,
    DATA_JOB_FILE_LIST = 0x2000,  // the source holds file names separated by ';'
};

struct DataImportRequest
{
    WORD wFlags;            // DATA_JOB_IMPORT plus the format's flag
    HWND hNotifyWnd;        // null: the page frame fills in its own window
    CString strSource;      // a file (formats 0 and 2) or a folder (format 1)
    BYTE nFormat;           // 0, 1 or 3 (format 2)
    BYTE nByte1;
    BYTE nByte2;
    BYTE nEndMark;          // 255
    long lValue1;
    long lValue2;
};
