// CHtmlHttp: one HTTP exchange of the page loader over a socket of its
// own (http addresses; WinInet keeps https). Every wait for the server -
// the name, the connection, the request going out, each part of the answer -
// is also a wait for the load's stop signal, so a stopped load's worker
// returns at once instead of waiting for a slow server. The answer's body
// is read whole: by its length, in chunks, or to the connection's end, at
// most CHtmlLoader::MAX_BYTES; the connection is closed after it.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "html/HtmlLoader.h"

class CHtmlHttp
{
public:
    enum { WAIT_MS = 60000 };   // the longest wait for the server

    struct Answer
    {
        DWORD dwStatus = 0;
        std::string strLocation, strContentType, strContentEncoding;
        std::vector<BYTE> body;
    };

    // Sends the request to the address and reads the answer (redirects are
    // the caller's); 0, or CHtmlLoader's ERR_*. A stopped exchange returns
    // 0 with what it has read.
    static long Exchange(const std::string& strUrl, const std::string& strVerb, const std::vector<BYTE>& post,
                         const std::string& strHeaders, const std::shared_ptr<CHtmlLoader::StopSignal>& pStop,
                         Answer& answer);
    // Splits an answer's head (status line and header lines); false when it
    // is not one.
    static bool ParseHead(const std::string& strHead, Answer& answer, long long& nLength, bool& bChunked);
};
