/*
 * Puts failures of the data files into words: error codes become fixed texts, and the exception
 * reports add their cause and pass through ReportDataError, where the line for the run log is
 * formatted and written.
 */
#include "datastore/DataError.h"
#include "base/RunLog.h"

LPCSTR DescribeDataFileError(int nError)
{
    switch (nError)
    {
    case DATAFILE_OK: return "no error";
    case DATAFILE_NOT_OPEN: return "file not open";
    case DATAFILE_OPEN_FAILED: return "file cannot be opened";
    case DATAFILE_TOO_SHORT: return "file too short";
    case DATAFILE_BAD_HEADER: return "file header of another kind";
    case DATAFILE_DAMAGED: return "file damaged";
    case DATAFILE_IO_ERROR: return "file read or write failed";
    case DATAFILE_NO_MEMORY: return "out of memory";
    case DATAFILE_BAD_ARGUMENT: return "bad argument";
    case DATAFILE_NO_ROOM: return "data larger than its room";
    case DATAFILE_NOT_FOUND: return "not found";
    // A value outside the enumeration still gets a text, so the result is never NULL and can go
    // straight into a message.
    default: return "unknown error";
    }
}

void ReportDataError(LPCSTR lpszSourceFile, int nLine, LPCSTR lpszDescription)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_RIZIRADIR, lpszSourceFile, nLine, lpszDescription));
}

void ReportFileException(LPCSTR lpszSourceFile, int nLine, const CFileException* pEx)
{
    ReportDataError(lpszSourceFile, nLine, DescribeFileException(pEx));
}

void ReportMemoryException(LPCSTR lpszSourceFile, int nLine)
{
    ReportDataError(lpszSourceFile, nLine, RUNLOG_MEMORY_EXCEPTION);
}
