// Information requests fetched over HTTP through the download component.
#include "pages/InfoHttpRequest.h"
#include "pages/InfoSite.h"
#include "base/TextField.h"
#include "calc/LetterCoding.h"

namespace {

const char INFO_COMMAND[] = "PimInfoCommand";
const char INFO_PATH[] = "info/Info.dll?";
const int RECORD_TITLE_AT = 16;
const int CLASS_B_TITLE_AT = 23;
const int TITLE_SIZE = 16;

WORD TypeWord(const void* pRecord)
{
    WORD wType = 0;
    memcpy(&wType, pRecord, sizeof(wType));
    return wType;
}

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

} // namespace

int CInfoHttpRequest::Run()
{
    int nRun = 0;
    for (const InfoDownloadEntry& entry : m_entries)
    {
        DownloadFileItem item(*this);
        RunInfoSiteDownload(&item, entry.strAddress);
        nRun++;
    }
    return nRun;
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
    if (!IsUsable(pRequest, pRecord, nLength) || nLength < (int)sizeof(WORD) || MiddleNibble(TypeWord(pRecord)) != 11)
        return 0;
    return AddEntry(pRequest, TitleAt(pRecord, nLength, CLASS_B_TITLE_AT), strPrefix, pRecord, nLength);
}

int BuildInfoHttpRequest(const void* pRecord, int nLength)
{
    if (pRecord == NULL || nLength < (int)sizeof(WORD))
        return 0;
    const WORD wType = TypeWord(pRecord);
    CInfoHttpRequest request;
    CString strPrefix;
    GetInfoSiteUrl(strPrefix, INFO_COMMAND, INFO_PATH);
    if ((wType & 0xF) == 9)
        AddFormulaDownloadEntry(&request, strPrefix, pRecord, nLength);
    else if (MiddleNibble(wType) == 9 || MiddleNibble(wType) == 10)
        AddRecordDownloadEntry(&request, strPrefix, pRecord, nLength);
    else if (MiddleNibble(wType) == 11)
        AddClassBDownloadEntry(&request, strPrefix, pRecord, nLength);
    return request.Run();
}
