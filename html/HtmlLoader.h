// CHtmlLoader: fetches a page and its pictures and parses it, on a worker
// thread: http and https over the framework's internet session (at most
// MAX_REDIRECTS redirects, at most MAX_BYTES bytes a body, gzip bodies
// inflated), res://<module>/<name> (the HTML resources of a loaded module,
// or of a module file in the program's folder read as data), file
// addresses and paths, and about:blank. The result is posted to the window
// that asked; a window gone by then leaves it to be freed here. Nothing a
// page names is ever written or run.
#pragma once
#include <windows.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CHtmlDocument;

class CHtmlLoader
{
public:
    enum
    {
        MAX_REDIRECTS = 5,
        MAX_BYTES = 8 * 1024 * 1024,
        MAX_IMAGES = 256,
    };
    // The errors of a navigation, as the browser control gives them.
    static const long ERR_BAD_ADDRESS = (long)0x800C0002;
    static const long ERR_CANNOT_CONNECT = (long)0x800C0004;
    static const long ERR_NO_SERVER = (long)0x800C0005;
    static const long ERR_NOT_FOUND = (long)0x800C0006;

    // What stops a load: set once, from any thread; the worker's waits for
    // a server end at once and it returns.
    class StopSignal
    {
    public:
        StopSignal() : m_hEvent(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_bSet(false) {}
        ~StopSignal()
        {
            if (m_hEvent != NULL)
                ::CloseHandle(m_hEvent);
        }
        StopSignal(const StopSignal&) = delete;
        StopSignal& operator=(const StopSignal&) = delete;
        void Set()
        {
            m_bSet = true;
            if (m_hEvent != NULL)
                ::SetEvent(m_hEvent);
        }
        bool IsSet() const { return m_bSet; }
        HANDLE Event() const { return m_hEvent; }

    private:
        HANDLE m_hEvent;
        std::atomic<bool> m_bSet;
    };

    struct Request
    {
        std::string strUrl;
        std::string strVerb = "GET";
        std::vector<BYTE> post;
        std::string strHeaders;
        std::string strCharset;     // the caller's charset; empty: the page's
        bool bOffline = false;      // offline: only local addresses load
        std::shared_ptr<StopSignal> pStop;   // set: the load ends at once
    };

    struct Result
    {
        std::string strUrl;          // the address loaded (after redirects)
        long nError = 0;             // 0, an HTTP status of 400 or more, or ERR_*
        std::vector<BYTE> body;
        std::unique_ptr<CHtmlDocument> pDocument;
        Result();
        ~Result();
    };

    // Starts a load; hWnd gets nMessage with wParam nCookie and lParam the
    // Result*, which it then owns.
    static void Start(HWND hWnd, UINT nMessage, WPARAM nCookie, const Request& request);
    // Loads the page, its pictures included, on this thread.
    static void Load(const Request& request, Result& result);
    // Reads the bytes at the address; nError as in Result.
    static long Fetch(const Request& request, std::vector<BYTE>& body, std::string& strFinalUrl,
                      std::string& strCharset);
    // Inflates a gzip body within MAX_BYTES; false when it is damaged.
    static bool Gunzip(const std::vector<BYTE>& in, std::vector<BYTE>& out);
};
