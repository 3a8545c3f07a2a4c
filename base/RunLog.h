// The run log Setting\runlog.dat: one time-stamped line per call, shared by
// every module and thread; and the one error-report format of the program.
#pragma once
#include "fw/afx.h"

// Appends "%04d-%02d-%02d %02d:%02d:%02d\t%s\r\n" (local time, the text
// unchanged) to the run log. A file longer than 10 MiB is first kept as
// runlog.old (the one before goes) and a new one begun. A line equal to
// the one before is only counted; the count goes out as a line of its own
// ("上一行又重复了 N 次") before the next other line, and after every
// 10,000 repeats. nReserved has no effect. Lines of concurrent callers
// never mix.
void WriteRunLog(CString strText, int nReserved = 0);
// TRUE once the first line has fixed the run log's path for the process.
BOOL HasRunLogPath();

// Where the run log's lines go instead of the file, each whole line as it
// would be written (time stamp, text, CR LF; repeats counted as for the
// file); NULL for the file again. For programs that check the run log's
// writers in memory (the fuzz program). The sink before is returned.
typedef void (*RunLogSinkFn)(const CString& strLine);
RunLogSinkFn SetRunLogSink(RunLogSinkFn pfnSink);

// Builds the error-report text
// "模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s".
CString FormatErrorReport(LPCSTR lpszModule, LPCSTR lpszFile, int nLine, LPCSTR lpszDescription);

// Module names of the error reports.
#define RUNLOG_MODULE_VELMORAN     "Velmoran"
#define RUNLOG_MODULE_DRAWBASELIB  "DrawBaseLib"
#define RUNLOG_MODULE_VAVIRER      "VaVirer"
#define RUNLOG_MODULE_RIZIRADIR    "RiZiraDir"
#define RUNLOG_MODULE_FORMULABASE  "FormulaBase"
#define RUNLOG_MODULE_ZEDORUVOVODA "ZedoruvOvoda"

// Descriptions of caught framework exceptions: "File:%s, cause:%d,
// Oserror:%d" for a file exception, "MemoryException" for a memory
// exception, and the message text of other exceptions.
CString DescribeFileException(const CFileException* pEx);
#define RUNLOG_MEMORY_EXCEPTION "MemoryException"
