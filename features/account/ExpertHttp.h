// The expert question bar's two HTTP exchanges with the information site's
// web server: the question POST on a plain socket and the GET of the
// published answer list through WinInet, both on worker threads, and the
// texts they are built from.
#pragma once
#include "fw/afx.h"
#include <string>

// The object paths on the information site's web server.
#define EXPERT_SUBMIT_PATH "/zjjp/kq_info/ques_deal.asp"
#define EXPERT_LIST_PATH "/zjjp/kq_info/ques_list.asp"

// A form value percent-encoded as its GBK bytes stand: letters, digits and
// "-_.~" kept, a blank as "+", every other byte "%XX".
CString EncodeFormValue(LPCSTR lpszValue);
// "http://server[:port]/path" split; port 80 unless named. FALSE for
// another scheme or no server.
BOOL SplitHttpUrl(LPCSTR lpszUrl, CString& strServer, CString& strObject, int& nPort);
// The whole POST request: the head lines, a blank line and the body.
std::string BuildPostRequest(LPCSTR lpszObject, LPCSTR lpszServer, int nPort, const CString& strBody);

// What the question thread posts to the window (WM_USER+3001): wParam 1 with
// lParam 1 confirmed, lParam -1 refused; wParam 0 with a system error the
// transport failed; wParam -1 no answer.
enum { EXPERT_SEND_RESULT = WM_USER + 3001, EXPERT_LIST_PAGE = WM_USER + 3000 };

// The question thread's work: the request sent to server and port, the reply
// read until its head is whole and it names the result. The result posted
// to hWnd; pnState is -1 while it runs and 0 after.
void RunQuestionExchange(HWND hWnd, const CString& strServer, int nPort, const std::string& strRequest,
                         volatile long* pnState);
// The answer list fetched (connect and receive time-outs of lnTimeoutMs):
// when its Content-Length is above nLastSize that many bytes are read and
// sent to hWnd with EXPERT_LIST_PAGE (wParam the count, lParam the bytes).
// Stops between steps when *pnStop is set.
void FetchQuestionList(HWND hWnd, const CString& strServer, int nPort, const CString& strObject, DWORD nLastSize,
                       DWORD nTimeoutMs, volatile long* pnStop);
