// The answers of the data download (0x0403, and the server notice 0x0104)
// read with every count and length checked against the bytes received: an
// answer that claims more than it holds is refused whole.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

#include <string>
#include <vector>

enum
{
    PACKET_DATA_DOWNLOAD = 0x0403,
    PACKET_SERVER_NOTICE = 0x0104,
    // Sub-kinds (int16 at 16) of 0x0403.
    DOWNLOAD_SUB_REPLACE = 1,
    DOWNLOAD_SUB_FILE = 4,
    DOWNLOAD_SUB_MERGE = 8,
    DOWNLOAD_SUB_DELETED = 16,
    DOWNLOAD_SUB_MARKETS = 128,
    DOWNLOAD_SUB_END = 0x1000,
    // Layout.
    DOWNLOAD_LENGTH_OFFSET = 22,
    DOWNLOAD_DATA_OFFSET = 26,
    DOWNLOAD_MARKET_ENTRY_SIZE = 66,
    DOWNLOAD_MARKET_NAME_SIZE = 64,
    DOWNLOAD_FILE_NAME_SIZE = 256,
    DOWNLOAD_FILE_DATA_OFFSET = DOWNLOAD_DATA_OFFSET + DOWNLOAD_FILE_NAME_SIZE,
    KLINE_RECORD_SIZE = 40,
};

enum DownloadAnswerKind
{
    DOWNLOAD_ANSWER_OTHER,       // another type or sub-kind: ignored
    DOWNLOAD_ANSWER_MALFORMED,   // claims more than it holds, or too short
    DOWNLOAD_ANSWER_NOTICE,      // 0x0104 text
    DOWNLOAD_ANSWER_MARKETS,
    DOWNLOAD_ANSWER_BARS,        // sub-kinds 1 and 8
    DOWNLOAD_ANSWER_DELETED,
    DOWNLOAD_ANSWER_FILE,
    DOWNLOAD_ANSWER_END,
};

struct DownloadMarket
{
    WORD wMarketType;
    CString strName;   // the 64 bytes up to their first zero, if any
};

struct DownloadAnswer
{
    DownloadAnswerKind kind = DOWNLOAD_ANSWER_OTHER;
    int nSubKind = 0;
    StockKey key = {};
    long lPeriod = 0;
    // Notice text, or the file name (up to its first zero within 256 bytes).
    CString strText;
    std::vector<DownloadMarket> markets;
    // Bars: whole 40-byte records only (a torn tail is left out); file: all
    // of its bytes. Points into the packet.
    const BYTE* pData = NULL;
    int nDataLength = 0;
};

// Reads one complete, unpacked answer of nLength bytes.
DownloadAnswer ParseDownloadAnswer(const BYTE* pPacket, int nLength);

// Whether a name from the server is a plain file name for the download
// folder: no separator, drive, "..", device name, wildcard or control
// character, trailing dot or blank, and not empty.
BOOL IsPlainDownloadFileName(const CString& strName);

// A file a server sends unasked (0x0506): the packet head, a 256-byte name
// field, the int32 length of the data and the data.
struct ReceivedFileAnswer
{
    CString strName;
    const BYTE* pData = NULL;   // points into the packet
    long lLength = 0;
};

// FALSE for an answer shorter than its fixed part, a name field without a
// zero, a name that is not a plain file name (IsPlainDownloadFileName, no
// ".." either) or a length that is not positive or exceeds the bytes after
// the fixed part.
BOOL ParseReceivedFileAnswer(const BYTE* pPacket, long lBytes, ReceivedFileAnswer& out);
