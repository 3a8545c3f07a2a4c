// CMassDataFile: the mass data file of a market (OTHER\901.MSS in the
// market's folder): the 24-byte mass-data records of the market's trading
// day behind a 16-byte header {20031005, trading date, 2003, 0}. A file of
// another trading date, or with a header of another kind, is emptied when it
// is opened. The 16-bit market type of a record's security stands at record
// byte 4.
#pragma once
#include "fw/afx.h"

class CDiskBuffer;
class CFile;

class CMassDataFile
{
public:
    enum
    {
        RECORD_SIZE = 24,
        HEADER_SIZE = 16,
        TYPE_CODE = 20031005,
        VERSION = 2003,
        // The most record bytes one file gives: an answer of them stays
        // far below the packet limit.
        MAX_DATA_SIZE = 64 * 1024 * 1024,
    };

    // The path of a market's file; the folder is created when missing.
    static CString GetPath(WORD wMarketType);
    // Opens the market's file for reading and writing (created when missing,
    // never truncated here); with bForce, or when the stored trading date,
    // type code or version is not the current one, it is emptied and gets a
    // fresh header; a partial record at its end is cut off. FALSE without a market table of the type or when the
    // file cannot be opened; file errors are reported in the run log.
    static BOOL Open(CFile& file, WORD wMarketType, BOOL bForce);
    // The market's records (a partial record at the end is left out). The
    // number of bytes read, 0 when there are none or on an error.
    static int Read(CDiskBuffer& records, WORD wMarketType);
    // Files received records by the market of each (its kinds share one
    // file): the first run of a market in one call empties its file, the
    // following runs of the same market are appended. Records of a market
    // without a market table are skipped. FALSE when a market's file could
    // not be opened (the other markets are still written) or a file error
    // stopped the writing.
    static BOOL Write(const void* pRecords, int nCount);
};
