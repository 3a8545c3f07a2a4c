// Failures of the local data files: the error codes their classes keep for
// the caller, and the error reports they write to the run log (module
// RiZiraDir).
#pragma once
#include "fw/afx.h"

enum DataFileError
{
    DATAFILE_OK = 0,
    DATAFILE_NOT_OPEN,        // no file is open
    DATAFILE_OPEN_FAILED,     // the file cannot be opened or created
    DATAFILE_TOO_SHORT,       // the file ends before its header, index or records
    DATAFILE_BAD_HEADER,      // the header is not of this kind of file
    DATAFILE_DAMAGED,         // offsets, counts or lengths point outside the file
    DATAFILE_IO_ERROR,        // reading or writing failed
    DATAFILE_NO_MEMORY,
    DATAFILE_BAD_ARGUMENT,
    DATAFILE_NO_ROOM,         // the data does not fit the room reserved for it
    DATAFILE_NOT_FOUND,       // no such security, day or record
};

// A short English text of an error code.
LPCSTR DescribeDataFileError(int nError);

// One error report "模块：RiZiraDir  文件：<source> 行：<line> ..." in the run log.
void ReportDataError(LPCSTR lpszSourceFile, int nLine, LPCSTR lpszDescription);
// The same with "File:%s, cause:%d, Oserror:%d" of the exception.
void ReportFileException(LPCSTR lpszSourceFile, int nLine, const CFileException* pEx);
// The same with "MemoryException".
void ReportMemoryException(LPCSTR lpszSourceFile, int nLine);
