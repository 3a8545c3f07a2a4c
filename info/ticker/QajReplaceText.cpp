// Fetching a web address into a file and a text.
#include "info/ticker/QajReplaceText.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "fw/HttpConnection.h"
#include "fw/HttpFile.h"
#include "fw/InternetException.h"
#include "fw/InternetSession.h"
#include "fw/MoveInPlace.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

const char ACCEPT_HEADERS[] = "Accept:   */*   User-Agent:HttpClient   ";

void ShowError(BOOL bShow, LPCSTR lpszText)
{
    if (bShow)
        AfxMessageBox(lpszText, MB_OK | MB_ICONWARNING);
}

} // namespace

// Ten digits at most keep _atoi64 from overflowing. "8388608" is just accepted, "8388609" gives
// -1, and so do "+5" and an empty text; "0" is a valid length.
long long CQajReplaceText::ParseContentLength(const CString& strLength)
{
    if (strLength.IsEmpty() || strLength.GetLength() > 10 ||
        strspn(strLength, "0123456789") != (size_t)strLength.GetLength())
        return -1;
    const long long n = _atoi64(strLength);
    return n <= QAJ_FETCH_MAX ? n : -1;
}

namespace {

// Fetches the body into a temporary file, a text or both, and returns an empty text on failure.
// Exceptions from the internet classes pass through to GetFromWeb.
CString Fetch(const CString& strAddress, LPCSTR lpszFile, BOOL bShowErrors, CWnd* pProgress, BOOL bWantText)
{
    DWORD dwService = 0;
    CString strServer, strObject;
    INTERNET_PORT nPort = 0;
    if (!AfxParseURL(strAddress, dwService, strServer, strObject, nPort) || dwService != AFX_INET_SERVICE_HTTP)
    {
        ShowError(bShowErrors, "URL出错!");
        return CString();
    }
    CInternetSession session("HttpClient");
    CHttpConnection* pConnection = session.GetHttpConnection(strServer, nPort);
    // The reload flag asks the server instead of the cache. Without automatic redirects a 301 or
    // 302 arrives as the status itself and so is no download.
    CHttpFile* pFile = pConnection != NULL
                           ? pConnection->OpenRequest(CHttpConnection::HTTP_VERB_GET, strObject, NULL, 1, NULL, NULL,
                                                      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT)
                           : NULL;
    CString strResult;
    HANDLE hTemp = INVALID_HANDLE_VALUE;
    CString strTemp;
    bool bDone = false;
    if (pFile != NULL)
    {
        pFile->AddRequestHeaders(ACCEPT_HEADERS, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        pFile->SendRequest();
        DWORD dwStatus = 0;
        pFile->QueryInfoStatusCode(dwStatus);
        CString strLength;
        // -1 stands for every case without a usable body: a status other than 200, no length, or a
        // length that is refused. Neither the temporary file nor the reading is then started.
        const long long nLength =
            dwStatus != HTTP_STATUS_OK ||
                    !pFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, strLength)
                ? -1
                : CQajReplaceText::ParseContentLength(strLength);
        bool bFileOk = true;
        if (nLength >= 0 && lpszFile != NULL && lpszFile[0] != '\0')
        {
            // The body goes to a file beside the target and replaces it only at the end, so the
            // target keeps its old content until then. CREATE_ALWAYS overwrites a leftover part
            // file.
            strTemp = CString(lpszFile) + ".part";
            hTemp = ::CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (hTemp == INVALID_HANDLE_VALUE)
            {
                ShowError(bShowErrors, "无法创建文件,文件是否打开?");
                bFileOk = false;
            }
        }
        if (nLength >= 0 && bFileOk)
        {
            std::vector<char> text;
            // The total and the bytes so far; both fit an int because the length is at most 8 MB.
            // SendMessage waits for the receiver, so passing a local array works.
            int progress[2] = {(int)nLength, 0};
            if (pProgress != NULL && pProgress->GetSafeHwnd() != NULL)
                pProgress->SendMessage(g_nMsgCommData, QAJ_PROGRESS_MESSAGE, (LPARAM)progress);
            char chunk[QAJ_FETCH_CHUNK];
            bool bWritten = true;
            long long nReceived = 0;
            while (nReceived < nLength)
            {
                // Asks for no more than is still due: a length of 2500 is read as 1023, 1023 and
                // 454 bytes, and anything the server sends beyond that stays unread.
                const UINT nAsk = (UINT)std::min<long long>(sizeof(chunk), nLength - nReceived);
                const UINT nRead = pFile->Read(chunk, nAsk);
                // The server ended early; nReceived stays below nLength, and the check after the
                // loop refuses the result.
                if (nRead == 0)
                    break;
                nReceived += nRead;
                DWORD dwWritten = 0;
                // A failed write does not stop the reading, but it keeps the download from
                // counting as done.
                if (hTemp != INVALID_HANDLE_VALUE && (!::WriteFile(hTemp, chunk, nRead, &dwWritten, NULL) || dwWritten != nRead))
                    bWritten = false;
                if (bWantText)
                    text.insert(text.end(), chunk, chunk + nRead);
                progress[1] = (int)nReceived;
                if (pProgress != NULL && pProgress->GetSafeHwnd() != NULL)
                    pProgress->SendMessage(g_nMsgCommData, QAJ_PROGRESS_MESSAGE, (LPARAM)progress);
            }
            // A body shorter than its claim is no download.
            if (nReceived == nLength && bWritten)
            {
                bDone = true;
                strResult = bWantText ? (text.empty() ? CString() : CString(text.data(), (int)text.size())) : CString("1");
            }
        }
        pFile->Close();
        delete pFile;
    }
    if (pConnection != NULL)
    {
        pConnection->Close();
        delete pConnection;
    }
    session.Close();
    if (hTemp != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(hTemp);
        // The handle is closed before this, because it was opened without sharing and would block
        // the move. A failed move also empties the result, so text is returned only when the file
        // is in place.
        if (!bDone || !AfxMoveFileInPlace(strTemp, lpszFile))
        {
            ::DeleteFileA(strTemp);
            strResult.Empty();
        }
    }
    return strResult;
}

} // namespace

CString CQajReplaceText::GetFromWeb(CString strAddress, LPCSTR lpszFile, BOOL bShowErrors, CWnd* pProgress,
                                    BOOL bWantText)
{
    if (strAddress.GetLength() > 4 && strAddress.Left(4).CompareNoCase("URL:") == 0)
        strAddress = strAddress.Mid(5);
    else if (strAddress.GetLength() <= 4)
    {
        ShowError(bShowErrors, "URL格式错误！");
        return CString();
    }
    try
    {
        return Fetch(strAddress, lpszFile, bShowErrors, pProgress, bWantText);
    }
    catch (CInternetException* pError)
    {
        // MFC exceptions caught by pointer are released with Delete, not with the delete operator.
        // The derived class has to be caught before CException, which would otherwise take it.
        pError->Delete();
    }
    catch (CException* pError)
    {
        pError->Delete();
    }
    CString strLog;
    strLog.Format("CQajReplaceText::GetFromWeb other Exception: %s", strerror((int)::GetLastError()));
    WriteRunLog(strLog);
    return CString();
}
