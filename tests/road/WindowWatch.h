// A watch on the running program, from the test's side: how long its main
// window takes to answer and how many private bytes it holds.
#pragma once
#include <windows.h>
#include <algorithm>

namespace road {

struct MemoryCounters
{
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
};

// The private (committed) bytes of a process; 0 when unknown.
inline SIZE_T PrivateBytes(HANDLE hProcess)
{
    typedef BOOL(WINAPI * PFN)(HANDLE, MemoryCounters*, DWORD);
    static PFN s_pfn = (PFN)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo");
    MemoryCounters counters = {sizeof(counters)};
    if (s_pfn == NULL || !s_pfn(hProcess, &counters, sizeof(counters)))
        return 0;
    return counters.PagefileUsage;
}

inline double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    static LARGE_INTEGER s_frequency = {};
    if (s_frequency.QuadPart == 0)
        QueryPerformanceFrequency(&s_frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / s_frequency.QuadPart;
}

// Watches the running program from a thread of its own: every period the
// main window is sent a message that does nothing and the time of its
// answer taken (an answer later than the bound counts as none), and the
// private bytes read.
class Watch
{
public:
    Watch(HWND hMain, DWORD dwProcessId, DWORD dwPeriodMs, DWORD dwBoundMs)
        : m_hMain(hMain), m_dwPeriodMs(dwPeriodMs), m_dwBoundMs(dwBoundMs)
    {
        m_hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId);
        m_hStop = CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hThread = CreateThread(NULL, 0, Run, this, 0, NULL);
    }
    ~Watch()
    {
        Stop();
        CloseHandle(m_hThread);
        CloseHandle(m_hStop);
        if (m_hProcess != NULL)
            CloseHandle(m_hProcess);
    }
    void Stop()
    {
        SetEvent(m_hStop);
        WaitForSingleObject(m_hThread, INFINITE);
    }

    double dLongestMs = 0;
    int nUnanswered = 0;
    volatile LONG nProbes = 0;
    SIZE_T nPeakPrivate = 0;

private:
    static DWORD WINAPI Run(LPVOID pParam)
    {
        Watch* pThis = (Watch*)pParam;
        do
        {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            DWORD_PTR dwResult = 0;
            const BOOL bAnswered =
                SendMessageTimeoutA(pThis->m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, pThis->m_dwBoundMs, &dwResult) != 0;
            QueryPerformanceCounter(&end);
            pThis->dLongestMs = std::max(pThis->dLongestMs, Milliseconds(start, end));
            pThis->nUnanswered += bAnswered ? 0 : 1;
            InterlockedIncrement(&pThis->nProbes);
            if (pThis->m_hProcess != NULL)
                pThis->nPeakPrivate = std::max(pThis->nPeakPrivate, PrivateBytes(pThis->m_hProcess));
        } while (WaitForSingleObject(pThis->m_hStop, pThis->m_dwPeriodMs) == WAIT_TIMEOUT);
        return 0;
    }

    HWND m_hMain;
    DWORD m_dwPeriodMs, m_dwBoundMs;
    HANDLE m_hProcess = NULL, m_hStop = NULL, m_hThread = NULL;
};

} // namespace road
