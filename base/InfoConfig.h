// Information-service configuration: the current information provider, the
// information category of a market type, address templates, the local
// information folders, information index files and the special sections of
// the information tree files.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

#define INFO_PROVIDER_SECTION "资讯商配置"
#define INFO_PATH_FILE "infopath.ini"
#define INFO_DETAILED_PROVIDER "明细资讯"
#define INFO_TREE_FILE "InfoTree.ini"
#define SERVICE_TREE_FILE "ServiceTree.ini"
#define INFO_SECRET_TREE_FILE "secrettree.ini"
#define INFO_BASE_TREE_FILE "baseinfotree.ini"

enum { INFO_INDEX_RECORD_SIZE = 256, INFO_FILE_HEADER_SIZE = 16 };

// The 256-byte record of one information item.
#pragma pack(push, 1)
struct InfoIndexRecord
{
    BYTE reserved0[3];
    long lDate;             // yyyymmdd; 0 = undated
    long lSecondId;
    char szTitle[64];
    char szFile[80];        // file name or path of the content
    long lContentOffset;
    long lContentLength;
    BYTE reserved1[91];
    short nConnectionId;    // 258 quote ... 267 information
};
#pragma pack(pop)
static_assert(sizeof(InfoIndexRecord) == INFO_INDEX_RECORD_SIZE, "information index record");

// True when the text may stand as one folder or file name below the client
// directory: not empty, not "." or "..", no device name (base/DeviceNames.h),
// no control character and none of \ / : * ? " < > |. Provider names and
// path keys that come from a server pass this check before they name
// anything on disk.
bool IsSafeNameComponent(LPCSTR lpszName);
// The number of leading bytes of a GBK text, at most nMax, that ends on a
// whole character.
int FitWholeChars(LPCSTR lpszText, int nMax);
// The file-name part of a path (after its last \ or /).
CString GetFileNamePart(const CString& strPath);
// The name with every character that a file name cannot hold (control
// characters and \ / : * ? " < > |) replaced by '-', GBK characters kept
// whole; empty when the result could not stand as a file name ("", ".",
// "..").
CString MakeValidInfoFileName(const CString& strName);
// The local file name of an information item: the title and the file-name
// part of its path joined by '_' (the path's part alone when there is no
// title), made valid; at most 200 characters; empty when nothing usable.
CString BuildInfoFileName(LPCSTR lpszPath, LPCSTR lpszTitle);

// The current provider (may be empty). Safe from any thread.
CString GetCurrentInfoProvider();
// Sets the cached name; with bStore also writes it to the profile under the
// current quote site's name.
void SetCurrentInfoProvider(LPCSTR lpszName, BOOL bStore);

CString GetInfoMarketCategory(WORD wMarketType);
// The template lower-cased with $jys and $code replaced (unchanged without
// a key). Everything is substituted literally.
CString BuildInfoUrl(LPCSTR lpszTemplate, const StockKey* pKey);
// Replaces the first "%s" of the text by the value, literally; other '%'
// characters stay as they are.
CString ReplaceFirstPercentS(const CString& strText, LPCSTR lpszValue);
// The address of one item (or one attachment of it) from its source's item
// address: the file name fills the first "%s"; an address without one gets
// the file name as its last part ("list" and "11" give "list/11"), so that
// each item and attachment is named by its own address.
CString NameInfoItemAddress(const CString& strAddress, const CString& strFile);

BOOL ResolveInfoIndexSource(const StockKey* pKey, LPCSTR lpszKeyFormat, CString* pIndexUrl, CString* pLocalDir,
                            LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CString* pFileType);
BOOL ResolveInfoContentSource(const StockKey* pKey, const InfoIndexRecord* pRecord, LPCSTR lpszKeyFormat,
                              CString* pItemUrl, CString* pLocalDir, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                              LPCSTR lpszFileName, CString* pFileType);
// The first 256-byte record of an information index and the record count;
// null when the size does not fit the format.
const InfoIndexRecord* GetInfoFileRecords(const void* pData, int nSize, int& nCount);

CString GetUserInfoDir();
CString GetInfoSearchDir();
bool IsSpecialInfoTreeSection(LPCSTR lpszSection);
