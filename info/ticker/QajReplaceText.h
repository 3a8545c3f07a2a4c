// CQajReplaceText: fetching one web address over HTTP into a file and/or a
// text. Only a page the server answers with status 200 is a download (an
// error page is no text); its body must announce its length
// (Content-Length) and may hold at most 8 MB; the file is written through a temporary file beside it, so a
// failed fetch never leaves half a file.
#pragma once
#include "fw/afxwin.h"

enum
{
    QAJ_FETCH_MAX = 8 * 1024 * 1024,
    QAJ_FETCH_CHUNK = 1023,
    QAJ_PROGRESS_MESSAGE = 144,   // "PIM Comm Data" wParam to the progress window
};

class CQajReplaceText
{
public:
    // Downloads the address ("URL:" before it is dropped). The body text
    // when bWantText, else "1" once the download completed; an empty text
    // on every failure (a message box tells it when bShowErrors). The
    // progress window, when given, gets "PIM Comm Data" with wParam 144 and
    // lParam a pair {length, bytes so far}.
    static CString GetFromWeb(CString strAddress, LPCSTR lpszFile, BOOL bShowErrors, CWnd* pProgress,
                              BOOL bWantText);
    // A Content-Length value: a plain decimal number of at most 8 MB, else -1.
    static long long ParseContentLength(const CString& strLength);
};
