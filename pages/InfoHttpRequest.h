// CInfoHttpRequest: an information request fetched from the information
// site over HTTP: the download component's item and the entries to fetch
// (a title and an address each). The builders append the entries of a
// request record by its type word; the request runs each entry through the
// download component.
#pragma once
#include "base/DownloadFileItem.h"
#include <vector>

struct InfoDownloadEntry
{
    CString strTitle;
    CString strAddress;
};

class CInfoHttpRequest : public DownloadFileItem
{
public:
    // Hands every entry to the download component (RunInfoSiteDownload with
    // the entry's address); the number handed on.
    int Run();

    std::vector<InfoDownloadEntry> m_entries;
};

// Download entries of a request record (each needs a record and a positive
// length, else 0): the address is the prefix followed by the marked letter
// text of the whole record. 1 when an entry was appended.
// "下载公式": for a type word whose low nibble is 9.
int AddFormulaDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength);
// Titled with the record's 16 bytes from offset 16 (to the first zero):
// for a middle nibble of 9 or 10.
int AddRecordDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength);
// Titled with the record's 16 bytes from offset 23: only for a type word
// whose middle nibble is 11.
int AddClassBDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength);

// The HTTP request of an information request record by its type word (its
// first 16 bits): the entries of the builders above against the address of
// the information site's entry ("PimInfoCommand", "info/Info.dll?"), each
// fetched through the download component. The number of entries fetched;
// 0 for a record of another type word or too short for one.
int BuildInfoHttpRequest(const void* pRecord, int nLength);
