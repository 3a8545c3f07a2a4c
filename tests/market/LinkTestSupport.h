// Test support of the server link: a private settings folder, the test
// quote server (tools/quote-server/quote_server.py, started through Wine's
// Unix path support and driven over its control connection), a raw window
// that hands "PIM Comm Data" to the program-wide connection manager with a
// recording sink, a counter of the connection timer's ticks and a message
// pump that acts after the timer's ticks.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include "base/RegisteredMessages.h"
#include "market/CommDataManager.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/FrameLinkSink.h"
#include "support/TestFiles.h"
#include <climits>
#include <cstdio>
#include "support/Waits.h"
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace linktest {

// Communication.ini and Torquelin.ini of a private folder for the program-
// wide paths; only the quote entry is switched on.
class LinkSettings
{
public:
    LinkSettings()
    {
        m_strFolder = testsupport::MakeTempFolder("link");
        m_strCommIni = m_strFolder + "Communication.ini";
        m_strOptions = m_strFolder + "Torquelin.ini";
        SetCommIniPath(m_strCommIni.c_str());
        SetMainOptionFilePath(m_strOptions.c_str());
        for (const char* lpszKind : { "资讯", "期货", "外汇", "港股", "外盘" })
            WritePrivateProfileStringA(COMM_SWITCH_SECTION, lpszKind, "0", m_strOptions.c_str());
    }
    ~LinkSettings() { testsupport::RemoveFolderTree(m_strFolder); }

    // A server record of 127.0.0.1 with the password saved (protected).
    void AddServer(const char* lpszName, int nPort, const char* lpszUser, const char* lpszPassword)
    {
        ServerConfigBlock block;
        memset(&block, 0, sizeof(block));
        strcpy(block.szServerName, lpszName);
        strcpy(block.szAddress, "127.0.0.1");
        strcpy(block.szUserId, lpszUser);
        strcpy(block.szPassword, lpszPassword);
        block.cSavePassword = 1;
        block.wPort = (WORD)nPort;
        CCommSiteConfig config;
        config.SaveServerRecord(&block, m_strCommIni.c_str());
    }
    // The site block: the current quote server, auto-connect on.
    void SetSite(const char* lpszCurrentQuoteServer, BOOL bAutoConnect = TRUE)
    {
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        strcpy(site.szCurrentServer[0], lpszCurrentQuoteServer);
        site.cAutoConnect = bAutoConnect ? 1 : 0;
        site.cServerKinds[0] = 1;
        site.lLogin2Present = 1;
        CCommSiteConfig config;
        config.SaveSiteInfo(&site, m_strCommIni.c_str());
    }

    std::string m_strFolder;
    std::string m_strCommIni;
    std::string m_strOptions;
};

// ------------------------------------------------------------ quote server

// The Unix path of a Windows path (Wine's own conversion), or "".
inline std::string UnixPath(const std::string& strWindowsPath)
{
    typedef char*(CDECL * PFN_UnixName)(LPCWSTR);
    PFN_UnixName pfn = (PFN_UnixName)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (pfn == NULL)
        return "";
    WCHAR wszPath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, strWindowsPath.c_str(), -1, wszPath, MAX_PATH);
    char* pszUnix = pfn(wszPath);
    if (pszUnix == NULL)
        return "";
    std::string strUnix = pszUnix;
    HeapFree(GetProcessHeap(), 0, pszUnix);
    return strUnix;
}

inline bool UnixFileExists(const std::string& strUnix)
{
    std::string strDos = "Z:" + strUnix;
    for (char& c : strDos)
        if (c == '/')
            c = '\\';
    return GetFileAttributesA(strDos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The server script: TORQU_QUOTE_SERVER, else found from the test's source
// folder (TORQU_TEST_DATA, set by CTest).
inline std::string FindServerScript()
{
    char szValue[1024];
    if (GetEnvironmentVariableA("TORQU_QUOTE_SERVER", szValue, sizeof(szValue)) > 0)
        return szValue;
    if (GetEnvironmentVariableA("TORQU_TEST_DATA", szValue, sizeof(szValue)) > 0)
    {
        // The test's source folder is tests/<area>/<group> or tests/<group>.
        for (const char* pszUp : {"/../../../", "/../../"})
        {
            std::string strPath = std::string(szValue) + pszUp + "tools/quote-server/quote_server.py";
            if (UnixFileExists(strPath))
                return strPath;
        }
    }
    return "";
}

class QuoteServer
{
public:
    QuoteServer() : m_listen(INVALID_SOCKET), m_control(INVALID_SOCKET)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~QuoteServer()
    {
        if (m_control != INVALID_SOCKET)
        {
            Command("STOP");
            closesocket(m_control);
        }
        if (m_listen != INVALID_SOCKET)
            closesocket(m_listen);
    }

    // Starts the server and waits (bounded) for its control connection.
    bool Start(std::string& strError, const std::string& strOptions = "")
    {
        std::string strScript = FindServerScript();
        if (strScript.empty())
        {
            strError = "quote_server.py not found";
            return false;
        }
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listen, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(m_listen, 1) != 0)
        {
            strError = "no control port";
            return false;
        }
        int nLength = sizeof(addr);
        getsockname(m_listen, (sockaddr*)&addr, &nLength);
        char szPython[MAX_PATH] = "Z:\\usr\\bin\\python3";
        GetEnvironmentVariableA("TORQU_PYTHON", szPython, sizeof(szPython));
        std::ostringstream command;
        command << szPython << " " << strScript << " --control 127.0.0.1:" << ntohs(addr.sin_port) << " "
                << strOptions;
        std::string strCommand = command.str();
        STARTUPINFOA si = { sizeof(si) };
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(NULL, &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        {
            strError = "cannot start " + strCommand;
            return false;
        }
        // Wine starts a Unix program without a Windows process: the process
        // handle comes back NULL and the rest is left as it was inside
        // Wine, a thread handle of whatever value lay there (closing it
        // closed a handle of this program's, and no window could be made
        // after it). Only a program with a process has handles to close.
        if (pi.hProcess != NULL)
        {
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listen, &readable);
        timeval wait = { (long)(testsupport::WAIT_DEADLINE / 1000), 0 };
        if (select(0, &readable, NULL, NULL, &wait) != 1)
        {
            strError = "the quote server did not call back: " + strCommand;
            return false;
        }
        m_control = accept(m_listen, NULL, NULL);
        SetAnswerTimeout(ANSWER_TIMEOUT);
        std::string strReady = ReadLine();
        if (strReady != "READY")
        {
            strError = "unexpected greeting: " + strReady;
            return false;
        }
        return true;
    }

    // One command line; the first answer line.
    std::string Command(const std::string& strLine)
    {
        std::string strSend = strLine + "\n";
        send(m_control, strSend.data(), (int)strSend.size(), 0);
        return ReadLine();
    }
    // A new listening site; its port (0 on failure).
    int OpenSite(const std::string& strName)
    {
        std::string strAnswer = Command("SITE " + strName);
        return strAnswer.compare(0, 3, "OK ") == 0 ? atoi(strAnswer.c_str() + 3) : 0;
    }
    // The composite parts the site received, each as its fields "site conn
    // type length byte2 requester timed" (a sorted page 0203 adds its market).
    std::vector<std::vector<std::string>> Parts(const std::string& strSite)
    {
        std::string strAnswer = Command("PARTS " + strSite);
        std::vector<std::vector<std::string>> parts;
        size_t nAt = strAnswer.find(' ', 6);
        if (nAt == std::string::npos)
            return parts;
        std::stringstream items(strAnswer.substr(nAt + 1));
        std::string strItem;
        while (std::getline(items, strItem, '|'))
        {
            std::stringstream words(strItem);
            std::vector<std::string> fields;
            for (std::string strWord; words >> strWord;)
                fields.push_back(strWord);
            if (fields.size() >= 7)
                parts.push_back(fields);
        }
        return parts;
    }
    // Waits (bounded) for count log lines of an event; the count reached.
    int Wait(const std::string& strEvent, int nCount, DWORD dwDeadline = testsupport::WAIT_DEADLINE,
             const std::string& strSite = "")
    {
        std::ostringstream command;
        command << "WAIT " << strEvent << " " << nCount << " " << dwDeadline;
        if (!strSite.empty())
            command << " " << strSite;
        // The server answers once the count is reached or the time is up.
        SetAnswerTimeout(dwDeadline + ANSWER_TIMEOUT);
        std::string strAnswer = Command(command.str());
        SetAnswerTimeout(ANSWER_TIMEOUT);
        size_t nSpace = strAnswer.find(' ');
        return nSpace == std::string::npos ? -1 : atoi(strAnswer.c_str() + nSpace + 1);
    }

    struct LogLine
    {
        int nSeq;
        std::string strSite;
        int nConn;
        std::string strEvent;
        unsigned nType;
        int nLength;
        long lRequester;
        std::string strNote;   // the rest of the line (GBK), when the event has one
    };
    std::vector<LogLine> Log()
    {
        std::vector<LogLine> lines;
        std::string strHead = Command("LOG");
        int n = strHead.compare(0, 4, "LOG ") == 0 ? atoi(strHead.c_str() + 4) : 0;
        for (int i = 0; i < n; i++)
        {
            std::istringstream in(ReadLine());
            LogLine line = {};
            in >> line.nSeq >> line.strSite >> line.nConn >> line.strEvent >> std::hex >> line.nType >> std::dec >>
                line.nLength >> line.lRequester;
            std::getline(in, line.strNote);
            if (!line.strNote.empty() && line.strNote[0] == ' ')
                line.strNote.erase(0, 1);
            lines.push_back(line);
        }
        return lines;
    }
    int CountLog(const std::string& strEvent, const std::string& strSite = "")
    {
        int n = 0;
        for (const LogLine& line : Log())
            if (line.strEvent == strEvent && (strSite.empty() || line.strSite == strSite))
                n++;
        return n;
    }

    // A figure of the market model's quote at the server clock ("MODEL QUOTE
    // type code": field "last", "prev", "volume", ...); LONG_MIN when the
    // answer lacks it.
    long ModelQuote(const std::string& strType, const std::string& strCode, const std::string& strField)
    {
        std::istringstream words(Command("MODEL QUOTE " + strType + " " + strCode));
        const std::string strWanted = strField + "=";
        for (std::string strWord; words >> strWord;)
            if (strWord.compare(0, strWanted.size(), strWanted) == 0)
                return atol(strWord.c_str() + strWanted.size());
        return LONG_MIN;
    }
    // The items of a model answer "NAME n a,b,c|d,e,f" (MODEL MINUTES, TICKS,
    // BARS) as numbers; a clock time "hh:mm:ss" reads as seconds since midnight.
    std::vector<std::vector<long>> ModelItems(const std::string& strCommand)
    {
        std::vector<std::vector<long>> items;
        std::istringstream words(Command(strCommand));
        std::string strName, strList;
        int nCount = 0;
        if (!(words >> strName >> nCount) || nCount <= 0 || !(words >> strList))
            return items;
        std::istringstream list(strList);
        for (std::string strItem; std::getline(list, strItem, '|');)
        {
            std::vector<long> values;
            std::istringstream fields(strItem);
            for (std::string strField; std::getline(fields, strField, ',');)
            {
                int h = 0, m = 0, s = 0;
                if (sscanf(strField.c_str(), "%d:%d:%d", &h, &m, &s) == 3)
                    values.push_back(h * 3600L + m * 60L + s);
                else
                    values.push_back(atol(strField.c_str()));
            }
            items.push_back(values);
        }
        return items;
    }

private:
    // How long a command's answer may take to come.
    static const DWORD ANSWER_TIMEOUT = testsupport::WAIT_DEADLINE;

    void SetAnswerTimeout(DWORD dwMilliseconds)
    {
        setsockopt(m_control, SOL_SOCKET, SO_RCVTIMEO, (const char*)&dwMilliseconds, sizeof(dwMilliseconds));
    }
    std::string ReadLine()
    {
        for (;;)
        {
            size_t nEnd = m_strBuffer.find('\n');
            if (nEnd != std::string::npos)
            {
                std::string strLine = m_strBuffer.substr(0, nEnd);
                m_strBuffer.erase(0, nEnd + 1);
                return strLine;
            }
            char buffer[4096];
            int n = recv(m_control, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return "";
            m_strBuffer.append(buffer, n);
        }
    }

    SOCKET m_listen;
    SOCKET m_control;
    std::string m_strBuffer;
};

// ------------------------------------------------------------ link window

struct LinkEvent
{
    long lEvent;
    long lValue;
    long lTotal;
    long lReceived;
    long lLinkId;
    int nTick;          // connection timer ticks counted when it arrived
    int nPort;          // port of the entry's block when it arrived
    bool bHasDetail;
    std::string strText;  // failed: error text; status: the status text
    WORD wType;         // data: packet type
};

// Counts the WM_TIMER messages of one timer id taken from this thread's
// queue (by any pump).
class TickCounter
{
public:
    static TickCounter*& Current()
    {
        static TickCounter* s_pCurrent = NULL;
        return s_pCurrent;
    }
    explicit TickCounter(UINT_PTR nTimerId) : m_nTimerId(nTimerId), m_nTicks(0)
    {
        Current() = this;
        m_hHook = SetWindowsHookExA(WH_GETMESSAGE, HookProc, NULL, GetCurrentThreadId());
    }
    ~TickCounter()
    {
        UnhookWindowsHookEx(m_hHook);
        Current() = NULL;
    }
    int Ticks() const { return m_nTicks; }

private:
    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        TickCounter* pThis = Current();
        if (nCode == HC_ACTION && wParam == PM_REMOVE && pThis != NULL)
        {
            const MSG* pMsg = (const MSG*)lParam;
            if (pMsg->message == WM_TIMER && pMsg->wParam == pThis->m_nTimerId)
                pThis->m_nTicks++;
        }
        return CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    UINT_PTR m_nTimerId;
    int m_nTicks;
    HHOOK m_hHook;
};

// The page frame's link handling with every event recorded.
class RecordingSink : public CFrameLinkSink
{
public:
    virtual int OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord)
    {
        if (pRecord != NULL)
        {
            LinkEvent event = {};
            event.lEvent = pRecord->lEvent;
            event.lValue = pRecord->lValue;
            event.lTotal = pRecord->lTotal;
            event.lReceived = pRecord->lReceived;
            event.lLinkId = pRecord->lLinkId;
            event.nTick = TickCounter::Current() != NULL ? TickCounter::Current()->Ticks() : 0;
            CommThreadData* pEntry = NULL;
            CCommConnection* pLink = GetCommDataManager()->FindConnectionByHandle(pRecord->lLink, NULL, &pEntry);
            event.nPort = pLink != NULL ? pLink->GetBlock().wPort : 0;
            if (pRecord->lEvent == COMM_EVENT_LOGIN_FAILED && pRecord->lDetail != 0)
            {
                event.bHasDetail = true;
                event.strText = (const char*)(INT_PTR)pRecord->lDetail;
            }
            if (pRecord->lEvent == COMM_EVENT_STATUS_TEXT && pRecord->lValue != 0)
                event.strText = (const char*)(INT_PTR)pRecord->lValue;
            if (pRecord->lEvent == COMM_EVENT_DATA && pRecord->pPacket != NULL && pRecord->lReceived >= 2)
                memcpy(&event.wType, pRecord->pPacket, 2);
            m_events.push_back(event);
        }
        return CFrameLinkSink::OnMarketLinkEvent(wParam, pRecord);
    }

    int Count(long lEvent) const
    {
        int n = 0;
        for (const LinkEvent& event : m_events)
            n += event.lEvent == lEvent;
        return n;
    }
    std::vector<LinkEvent> Of(long lEvent) const
    {
        std::vector<LinkEvent> events;
        for (const LinkEvent& event : m_events)
            if (event.lEvent == lEvent)
                events.push_back(event);
        return events;
    }

    std::vector<LinkEvent> m_events;
    std::vector<WORD> m_answerTypes;     // complete answers handed on
    std::vector<std::string> m_prompts;  // ShowPrompt texts
    std::vector<std::string> m_failures; // ShowLoginFailure texts
    // Called with every complete answer handed on (a test's receiver).
    std::function<void(const CommEventRecord&)> m_onAnswer;

protected:
    virtual void OnLinkAnswer(CommThreadData*, const CommEventRecord& answer)
    {
        WORD wType = 0;
        memcpy(&wType, answer.pPacket, 2);
        m_answerTypes.push_back(wType);
        if (m_onAnswer)
            m_onAnswer(answer);
    }
    virtual void ShowPrompt(LPCSTR lpszText) { m_prompts.push_back(lpszText); }
    virtual void ShowLoginFailure(CommThreadData*, LPCSTR lpszMessage) { m_failures.push_back(lpszMessage); }
};

// A raw top-level window (never shown) that relays "PIM Comm Data" to the
// program-wide manager with its sink.
class LinkWindow
{
public:
    LinkWindow() : m_hWnd(NULL)
    {
        static ATOM s_atom = 0;
        if (s_atom == 0)
        {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = WndProc;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "TorquLinkTestWindow";
            s_atom = RegisterClassA(&wc);
        }
        m_hWnd = CreateWindowA("TorquLinkTestWindow", "link", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)&m_sink);
    }
    ~LinkWindow()
    {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    RecordingSink& Sink() { return m_sink; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == g_nMsgCommData)
        {
            RecordingSink* pSink = (RecordingSink*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
            return GetCommDataManager()->OnCommNotify(pSink, wParam, lParam);
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    HWND m_hWnd;
    RecordingSink m_sink;
};

// Pumps this thread's messages until the condition holds, running
// pfnAfterTimer after each WM_TIMER it dispatched (other waits use
// testsupport::PumpUntil). Success, or a failure naming what it waited for.
inline testing::AssertionResult PumpTimersUntil(const std::function<bool()>& condition, const std::string& strWhat,
                                                const std::function<void(const MSG&)>& pfnAfterTimer)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.message == WM_TIMER)
                pfnAfterTimer(msg);
            if (condition())
                return testing::AssertionSuccess();
        }
        if (condition())
            return testing::AssertionSuccess();
        const DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= testsupport::WAIT_DEADLINE)
            return testing::AssertionFailure() << "waited " << dwElapsed << " ms for " << strWhat;
        MsgWaitForMultipleObjects(0, NULL, FALSE, std::min<DWORD>(20, testsupport::WAIT_DEADLINE - dwElapsed),
                                  QS_ALLINPUT);
    }
}

} // namespace linktest
