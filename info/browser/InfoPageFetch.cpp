/*
 * Fetches a text page over HTTP, splits such a page into news items with their texts, and hands a
 * fetched text to a browser window. One fetch runs at a time: BeginInfoPageFetch claims the
 * address and EndInfoPageFetch frees it. DeliverInfoPageText stores the text and posts a message,
 * on which the window calls TakeInfoPageText. The running address, the waiting window and its text
 * are shared state, touched only under one lock. Fetching and parsing themselves take no lock.
 */
#include "info/browser/InfoPageFetch.h"
#include "fw/HttpFile.h"
#include "fw/InternetException.h"
#include "fw/InternetSession.h"
#include <stdlib.h>
#include <string.h>

namespace {

const char NEWS_END[] = "<!--NewsEnd-->";

CRITICAL_SECTION& FetchLock()
{
    static CRITICAL_SECTION s_lock;
    // The static initialiser runs once, on first use, so the lock is ready for whichever caller
    // comes first. The comma expression lets the initialisation call run as part of it.
    static bool s_bReady = (::InitializeCriticalSection(&s_lock), true);
    (void)s_bReady;
    return s_lock;
}

// Holds the lock for a scope, so every return path releases it.
struct FetchGuard
{
    FetchGuard() { ::EnterCriticalSection(&FetchLock()); }
    ~FetchGuard() { ::LeaveCriticalSection(&FetchLock()); }
};

CString s_strFetchAddress;   // the address of the running fetch, empty when none
HWND s_hTextFor = NULL;      // the window a fetched text waits for, null when none
CString s_strText;           // that text

// Appends what the file gives, at most nLimit + 1 bytes in all (one more
// tells that the body is longer than the limit).
ULONGLONG ReadBody(CStdioFile* pFile, ULONGLONG nWanted, std::vector<char>& body)
{
    char buffer[16384];
    while ((ULONGLONG)body.size() < nWanted)
    {
        const ULONGLONG nLeft = nWanted - body.size();
        // Never asks for more than is still wanted: 20000 bytes are read as 16384 and then at most
        // 3616.
        const UINT nAsk = nLeft < sizeof(buffer) ? (UINT)nLeft : (UINT)sizeof(buffer);
        const UINT nRead = pFile->Read(buffer, nAsk);
        if (nRead == 0)
            break;
        body.insert(body.end(), buffer, buffer + nRead);
    }
    return body.size();
}

BOOL ReadPage(CInternetSession& session, const CString& strAddress, CString& strText)
{
    // The page is taken from the server, not from the cache. Redirects are not followed, so a
    // redirect answer fails the test for status 200 below.
    const DWORD dwFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_TRANSFER_ASCII |
                          INTERNET_FLAG_NO_AUTO_REDIRECT;
    CStdioFile* pFile = session.OpenURL(strAddress, 1, dwFlags);
    CHttpFile* pHttp = pFile != NULL ? DYNAMIC_DOWNCAST(CHttpFile, pFile) : NULL;
    BOOL bDone = FALSE;
    DWORD dwStatus = 0;
    if (pHttp != NULL && pHttp->QueryInfoStatusCode(dwStatus) && dwStatus == HTTP_STATUS_OK)
    {
        std::vector<char> body;
        CString strLength;
        if (pHttp->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, strLength) && !strLength.IsEmpty())
        {
            // A claim must be a plain number within the cap, and be met.
            char* pEnd = NULL;
            const unsigned long long nClaim = strtoull(strLength, &pEnd, 10);
            // strtoull alone would also take leading blanks or a sign, and "-1" would turn into a
            // huge number; strspn insists on digits throughout.
            const bool bNumber = pEnd != NULL && *pEnd == '\0' && strspn(strLength, "0123456789") == (size_t)strLength.GetLength();
            // A body shorter than its stated length is a failure, not a partial page. Bytes beyond
            // that length are not read.
            if (bNumber && nClaim <= INFO_PAGE_FETCH_MAX && ReadBody(pHttp, nClaim, body) == nClaim)
                bDone = TRUE;
        }
        else if (ReadBody(pHttp, (ULONGLONG)INFO_PAGE_FETCH_MAX + 1, body) <= INFO_PAGE_FETCH_MAX)
        {
            // No length was stated, so ReadBody was allowed one byte over the cap: a body of
            // exactly the cap passes, one byte more fails.
            bDone = TRUE;
        }
        if (bDone)
            strText = body.empty() ? CString() : CString(body.data(), (int)body.size());
    }
    if (pFile != NULL)
    {
        pFile->Close();
        delete pFile;
    }
    return bDone;
}

} // namespace

BOOL FetchInfoPageText(const CString& strAddress, CString& strText)
{
    BOOL bDone = FALSE;
    try
    {
        CInternetSession session("HttpClient");
        bDone = ReadPage(session, strAddress, strText);
        session.Close();
    }
    catch (CInternetException* pError)
    {
        pError->Delete();
        // The exception may come after ReadPage has succeeded, as from Close, so the result is
        // reset.
        bDone = FALSE;
    }
    return bDone;
}

// An entry is "date;time;title;text" followed by the end marker. Each entry used adds one item and
// one text, so both lists grow together. What follows the last marker is ignored.
void ParseInfoNewsTexts(const CString& strPage, std::vector<InfoItem>& items, CStringArray& texts)
{
    CString strRest = strPage;
    int nAt;
    while ((nAt = strRest.Find(NEWS_END)) >= 0)
    {
        const CString strEntry = strRest.Left(nAt);
        // The marker and the line end after it go with the entry.
        const int nCut = nAt + (int)strlen(NEWS_END) + 2;
        strRest = nCut < strRest.GetLength() ? strRest.Mid(nCut) : CString();
        // A row keeps its text's index in its (signed) state byte.
        if (strEntry.IsEmpty() || texts.GetSize() >= INFO_NEWS_ENTRIES_MAX)
            continue;
        CString strFields[3];
        int nStart = 0;
        int nField = 0;
        // Only the first three semicolons separate fields, so the text may contain more of them.
        for (; nField < 3; ++nField)
        {
            const int nSemi = strEntry.Find(';', nStart);
            if (nSemi < 0)
                break;
            strFields[nField] = strEntry.Mid(nStart, nSemi - nStart);
            nStart = nSemi + 1;
        }
        // An entry with fewer than three semicolons has no text; its last piece goes to the next
        // field. "a;b" gives "a" as date, "b" as time and an empty title.
        const CString strText = nField == 3 ? strEntry.Mid(nStart) : CString();
        if (nField < 3)
            strFields[nField] = strEntry.Mid(nStart);
        InfoItem item;
        memset(&item, 0, sizeof(item));
        item.lGroup = -1;
        item.lDate = atol(strFields[0].Left(8));
        item.lTime = atol(strFields[1].Right(6));
        // At most 63 bytes, never half a double-byte character.
        const CString& strTitle = strFields[2];
        int nTitle = 0;
        while (nTitle < strTitle.GetLength() && nTitle < INFO_NEWS_TITLE_MAX)
        {
            // Code page 936 tells which bytes start a two-byte character. At 62 bytes such a
            // character would reach 64, over the limit of 63, so it is left out whole.
            const int nStep = ::IsDBCSLeadByteEx(936, (BYTE)strTitle[nTitle]) && nTitle + 1 < strTitle.GetLength() ? 2 : 1;
            if (nTitle + nStep > INFO_NEWS_TITLE_MAX)
                break;
            nTitle += nStep;
        }
        memcpy(item.szTitle, (LPCSTR)strTitle, nTitle);
        // The index is taken before the text is added, so it is the position that text gets below.
        // Adding or removing a text alone would break the link.
        item.cState = (BYTE)(texts.GetSize() & 0xFF);
        items.push_back(item);
        texts.Add(strText);
    }
}

CString FormatInfoNewsRow(const InfoItem& item)
{
    CString strRow;
    // Date and time are decimal digits packed into one number: lTime 93005 gives 9, 30 and 5,
    // shown as 09:30:05.
    strRow.Format("%04d年%02d月%02d日 %02d:%02d:%02d   %s", (int)(item.lDate / 10000), (int)(item.lDate / 100 % 100),
                  (int)(item.lDate % 100), (int)(item.lTime / 10000), (int)(item.lTime / 100 % 100),
                  (int)(item.lTime % 100), (LPCSTR)item.GetTitle());
    return strRow;
}

BOOL BeginInfoPageFetch(const CString& strAddress)
{
    FetchGuard guard;
    // Test and claim happen under one lock, so two callers cannot both start. An empty address is
    // refused because empty means that no fetch runs.
    if (!s_strFetchAddress.IsEmpty() || strAddress.IsEmpty())
        return FALSE;
    s_strFetchAddress = strAddress;
    return TRUE;
}

CString GetInfoPageFetchAddress()
{
    FetchGuard guard;
    // Built from the characters while the lock is held, so the result does not depend on the
    // shared string afterwards.
    return CString((LPCSTR)s_strFetchAddress);
}

// Each successful BeginInfoPageFetch needs this call, also after a failed fetch; until then
// further fetches are refused.
void EndInfoPageFetch()
{
    FetchGuard guard;
    s_strFetchAddress.Empty();
}

BOOL IsInfoPageFetchRunning()
{
    FetchGuard guard;
    return !s_strFetchAddress.IsEmpty();
}

BOOL DeliverInfoPageText(HWND hBrowser, UINT nMessage, const CString& strText)
{
    {
        // The text is stored before the message is posted, so the window finds it on arrival. The
        // inner scope frees the lock before posting. There is room for one text: a new delivery
        // replaces one not yet taken.
        FetchGuard guard;
        s_hTextFor = hBrowser;
        s_strText = strText;
    }
    if (hBrowser != NULL && ::PostMessageA(hBrowser, nMessage, 0, 0))
        return TRUE;
    // The message could not be posted, so nobody would collect the text. If another window's text
    // has been stored meanwhile, DropInfoPageText leaves it.
    DropInfoPageText(hBrowser);
    return FALSE;
}

BOOL TakeInfoPageText(HWND hBrowser, CString& strText)
{
    FetchGuard guard;
    // Only the window the text was meant for gets it. Taking it empties the store, so a second
    // call returns FALSE.
    if (s_hTextFor == NULL || s_hTextFor != hBrowser)
        return FALSE;
    strText = s_strText;
    s_strText.Empty();
    s_hTextFor = NULL;
    return TRUE;
}

// For a window that will not collect its text, as when posting failed; a text waiting for another
// window stays.
void DropInfoPageText(HWND hBrowser)
{
    FetchGuard guard;
    if (s_hTextFor == NULL || s_hTextFor != hBrowser)
        return;
    s_strText.Empty();
    s_hTextFor = NULL;
}

BOOL IsInfoPageTextWaiting()
{
    FetchGuard guard;
    // The window handle is the sign, not the text, so an empty page text also counts as waiting.
    return s_hTextFor != NULL;
}
