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
    // Hands the entries to the download component (RunInfoSiteDownload with
    // the entry's address); entries that share an address (the codes of one
    // record of stock keys) share one fetch. The number of fetches.
    int Run();
    // The entry titled with the stock code (compared without regard to
    // case) copied out; 1 when there is one, else 0 and the out entry as it
    // was.
    int FindStockInInfoAnswer(LPCSTR lpszCode, InfoDownloadEntry* pEntry) const;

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

// A record of stock keys (type words whose low nibble is 2 and middle
// nibble 1 or 2): the 20-byte packet head with the number of keys at 16,
// then the keys, 8 bytes each. One entry per key with a code, within the
// record's length: titled with the code ("%s" of its six characters), its
// address the given text followed by the record's marked letter text (the
// same address for every key of the record). The number of entries added;
// 0 for no request, no record or a record shorter than its head.
int AddStockCodeParameters(CInfoHttpRequest* pRequest, const CString& strText, const void* pRecord, int nLength);

// The HTTP request of an information request record by its type word (its
// first 16 bits): the entries of the builders above against the address of
// the information site's entry ("PimInfoCommand", "info/Info.dll?"),
// fetched through the download component. The number of fetches; 0 for a
// record of another type word or too short for one. The given request, when
// there is one, holds the record's entries afterwards (its earlier ones are
// dropped), for FindStockInInfoAnswer.
int BuildInfoHttpRequest(const void* pRecord, int nLength, CInfoHttpRequest* pRequest = NULL);
