// Request packets of the information services: information indexes and
// items (0x0501 to 0x0507), the version of a site file (0x0405) and pushed
// files (0x0505). Each builder returns a zero-filled packet made with
// new BYTE[] (the caller deletes it) and its length, or NULL and length 0.
// Text fields are NUL-padded and carry no terminator when full; a text
// that does not fit its field (other than a title) gives no packet.
#pragma once
#include "fw/afx.h"
#include "base/InfoConfig.h"
#include "base/StockKey.h"

enum
{
    INFO_REQUEST_LENGTH = 420,
    INFO_REQUEST_COUNT = 50,
    INFO_REQUEST_RANGE_START = 24,
    INFO_REQUEST_RANGE_END = 28,
    INFO_REQUEST_SOURCE = 36,        // the source text, 128 bytes
    INFO_REQUEST_TITLE = 164,
    INFO_REQUEST_TITLE_SIZE = 64,
    INFO_REQUEST_ADDRESS = 228,      // resolved address or path
    INFO_REQUEST_ADDRESS_SIZE = 192,

    SITE_VERSION_REQUEST_LENGTH = 308,
    SITE_VERSION_REQUEST_COUNT = 35,
    SITE_VERSION_KIND = 20,
    SITE_VERSION_VALUE = 24,
    SITE_VERSION_PATH = 36,
    SITE_VERSION_PATH_SIZE = 256,

    FILE_REQUEST_LENGTH = 436,
    FILE_REQUEST_COUNT = 51,
    FILE_REQUEST_STAMP = 20,
    FILE_REQUEST_STAMP_FLAG = 32,
    FILE_REQUEST_NAME = 228,
    FILE_REQUEST_NAME_SIZE = 192,
};

#define INFO_COMMENTARY_PROVIDER "实时解盘"
#define SITE_VERSION_SECTION "站点公共信息"
#define SITE_VERSION_KEY "当前版本号"

// Index (0x0501, 0x0502), item (0x0503, 0x0507) or user-defined item
// (0x0504, lpszKeyFormat is then the item's path) request. Indexes and
// items are resolved through the provider's settings (ResolveInfoIndexSource,
// ResolveInfoContentSource), which also makes the local folder; a source
// that does not resolve gives NULL.
BYTE* BuildInfoRequest(const StockKey* pKey, BYTE cSerial, int& nLength, WORD wType, LPCSTR lpszKeyFormat,
                       long lRequester, const InfoIndexRecord* pRecord, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                       LPCSTR lpszFileName);
// Site version request for a file (normally Setting\Communication.ini): the
// file kind at 20 and, when bReadVersion is set and the file kind equals
// nVersionKind, the file's [站点公共信息] 当前版本号 (0 when missing) at 24.
// NULL for an empty path.
BYTE* BuildSiteVersionRequest(LPCSTR lpszPath, BYTE cSerial, int& nLength, WORD wFileKind, int nVersionKind,
                              BOOL bReadVersion);
// Pushed-file request: the file name at 228; unless bSkipStamp, the stamp
// of the local copy from its folder's DownLoadCfg.cfg at 20 (zero, and its
// section removed, when the file is missing) and 1 at 32; a non-zero
// lFirstValue replaces the int32 at 20. NULL for a path without a file name.
BYTE* BuildDownloadFileRequest(LPCSTR lpszPath, BYTE cSerial, int& nLength, BOOL bSkipStamp, long lFirstValue);
