// Information requests fetched over HTTP through the download component.
#include "pages/InfoHttpRequest.h"
#include "pages/InfoSite.h"
#include "base/StockKey.h"
#include "base/TextField.h"
#include "calc/LetterCoding.h"

namespace {

// Turns a binary request record into entries of a title and an address, then fetches each distinct
// address through the download component. BuildInfoHttpRequest reads the type word, lets one
// builder append to m_entries, and Run hands the addresses over. The builders put the encoded
// whole record behind a common prefix, so the title plays no part in the fetch and serves for
// looking an entry up afterwards. That lookup needs a request passed in by the caller, as the
// local one is gone on return.
const char INFO_COMMAND[] = "PimInfoCommand";
const char INFO_PATH[] = "info/Info.dll?";
const int RECORD_TITLE_AT = 16;
const int CLASS_B_TITLE_AT = 23;
const int TITLE_SIZE = 16;
const int HEAD_SIZE = 20;
const int KEY_COUNT_AT = 16;

WORD TypeWord(const void* pRecord)
{
    WORD wType = 0;
    memcpy(&wType, pRecord, sizeof(wType));
    return wType;
}

// Bits 4 to 7 of the word: 0x12B2 gives 0xB, that is 11. The high byte plays no part in choosing a
// builder.
int MiddleNibble(WORD wType)
{
    return (wType >> 4) & 0xF;
}

// The title text of the record's bytes from the offset (to the first zero),
// empty where the record is too short.
CString TitleAt(const void* pRecord, int nLength, int nAt)
{
    if (nLength <= nAt)
        return CString();
    // A record that ends inside the title field yields the bytes it has: with 20 bytes and the
    // title at 16, four bytes are read instead of sixteen.
    const int nSize = nLength - nAt < TITLE_SIZE ? nLength - nAt : TITLE_SIZE;
    return TextOfField((const char*)pRecord + nAt, nSize);
}

int AddEntry(CInfoHttpRequest* pRequest, const CString& strTitle, const CString& strPrefix, const void* pRecord,
             int nLength)
{
    pRequest->m_entries.push_back({strTitle, strPrefix + EncodeMarkedLetters(pRecord, nLength)});
    return 1;
}

bool IsUsable(CInfoHttpRequest* pRequest, const void* pRecord, int nLength)
{
    return pRequest != NULL && pRecord != NULL && nLength > 0;
}

// Accepts a low byte of 0x12 or 0x22, whatever the high byte holds.
bool IsStockCodeType(WORD wType)
{
    return (wType & 0xF) == 2 && (MiddleNibble(wType) == 1 || MiddleNibble(wType) == 2);
}

// The code of a key: its six characters to the first zero, padding blanks
// left out.
CString CodeOfKey(const StockKey& key)
{
    CString strCode = TextOfField(key.szCode, sizeof(key.szCode));
    strCode.TrimRight(' ');
    return strCode;
}

} // namespace

int CInfoHttpRequest::Run()
{
    int nRun = 0;
    for (size_t i = 0; i < m_entries.size(); i++)
    {
        const CString& strAddress = m_entries[i].strAddress;
        bool bFetched = false;
        // Looks for the same address among the earlier entries, so the first entry of each address
        // does the fetch. Addresses A, A, B make two fetches.
        for (size_t j = 0; j < i && !bFetched; j++)
            bFetched = m_entries[j].strAddress == strAddress;
        if (bFetched)
            continue;
        // Copies only the base part of the request. RunInfoSiteDownload overwrites texts, flags
        // and owner of the item it gets, and the copy keeps those writes away from the request and
        // from the next fetch.
        DownloadFileItem item(*this);
        RunInfoSiteDownload(&item, strAddress);
        nRun++;
    }
    return nRun;
}

int CInfoHttpRequest::FindStockInInfoAnswer(LPCSTR lpszCode, InfoDownloadEntry* pEntry) const
{
    if (lpszCode == NULL || *lpszCode == 0)
        return 0;
    for (const InfoDownloadEntry& entry : m_entries)
    {
        // The first entry in order wins when several carry the same title.
        if (entry.strTitle.CompareNoCase(lpszCode) != 0)
            continue;
        if (pEntry != NULL)
            *pEntry = entry;
        return 1;
    }
    return 0;
}

int AddFormulaDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength)
{
    return IsUsable(pRequest, pRecord, nLength) ? AddEntry(pRequest, "下载公式", strPrefix, pRecord, nLength) : 0;
}

int AddRecordDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength)
{
    if (!IsUsable(pRequest, pRecord, nLength))
        return 0;
    return AddEntry(pRequest, TitleAt(pRecord, nLength, RECORD_TITLE_AT), strPrefix, pRecord, nLength);
}

int AddClassBDownloadEntry(CInfoHttpRequest* pRequest, const CString& strPrefix, const void* pRecord, int nLength)
{
    // The length test has to stand before TypeWord, which reads two bytes: a record of one byte
    // passes IsUsable.
    if (!IsUsable(pRequest, pRecord, nLength) || nLength < (int)sizeof(WORD) || MiddleNibble(TypeWord(pRecord)) != 11)
        return 0;
    return AddEntry(pRequest, TitleAt(pRecord, nLength, CLASS_B_TITLE_AT), strPrefix, pRecord, nLength);
}

int AddStockCodeParameters(CInfoHttpRequest* pRequest, const CString& strText, const void* pRecord, int nLength)
{
    if (!IsUsable(pRequest, pRecord, nLength) || nLength < HEAD_SIZE)
        return 0;
    WORD wCount = 0;
    memcpy(&wCount, (const char*)pRecord + KEY_COUNT_AT, sizeof(wCount));
    // Whole keys that fit behind the head; the division drops a partial last key. A record of 41
    // bytes has room for (41 - 20) / 8 = 2 keys, so a stated count of 100 still reads two.
    const int nRoom = (nLength - HEAD_SIZE) / (int)sizeof(StockKey);
    const int nKeys = wCount < nRoom ? wCount : nRoom;
    const CString strAddress = strText + EncodeMarkedLetters(pRecord, nLength);
    int nAdded = 0;
    for (int i = 0; i < nKeys; i++)
    {
        StockKey key;
        memcpy(&key, (const char*)pRecord + HEAD_SIZE + i * (int)sizeof(StockKey), sizeof(key));
        const CString strCode = CodeOfKey(key);
        if (strCode.IsEmpty())
            continue;
        CString strTitle;
        strTitle.Format("%s", (LPCSTR)strCode);
        pRequest->m_entries.push_back({strTitle, strAddress});
        nAdded++;
    }
    return nAdded;
}

int BuildInfoHttpRequest(const void* pRecord, int nLength, CInfoHttpRequest* pRequest)
{
    if (pRecord == NULL || nLength < (int)sizeof(WORD))
        return 0;
    const WORD wType = TypeWord(pRecord);
    CInfoHttpRequest local;
    CInfoHttpRequest& request = pRequest != NULL ? *pRequest : local;
    request.m_entries.clear();
    CString strPrefix;
    GetInfoSiteUrl(strPrefix, INFO_COMMAND, INFO_PATH);
    // The low nibble is tested first, so 0x99 and 0xB9 both go to the formula builder although
    // their middle nibbles are 9 and 11.
    if ((wType & 0xF) == 9)
        AddFormulaDownloadEntry(&request, strPrefix, pRecord, nLength);
    else if (MiddleNibble(wType) == 9 || MiddleNibble(wType) == 10)
        AddRecordDownloadEntry(&request, strPrefix, pRecord, nLength);
    else if (MiddleNibble(wType) == 11)
        AddClassBDownloadEntry(&request, strPrefix, pRecord, nLength);
    else if (IsStockCodeType(wType))
        AddStockCodeParameters(&request, strPrefix, pRecord, nLength);
    return request.Run();
}
