#include "market/MemoIndexReader.h"

// One read: made by the owner, run by the reading thread, handed back on
// the owner's thread by the message the thread posts. The owner and the
// thread hold it; the last to let go frees it.
struct CMemoIndexReader::Job
{
    StockKey key;
    MemoIndexStamp stamp;       // the index asked for (owner's thread only)
    MemoIndexStamp read;        // what the records were read from (the thread's until it ends)
    CPtrArray records;          // the thread's until it ends
    CMemoIndexReader* pReader;  // NULL once the owner has let go (owner's thread only)
    BOOL bEnded;                // owner's thread only
    BOOL bTaken;                // owner's thread only
    LONG nRefs;

    void Release()
    {
        if (::InterlockedDecrement(&nRefs) == 0)
        {
            FreeMemoIndex(records);
            delete this;
        }
    }
};

namespace {

const char ENDED_WINDOW_CLASS[] = "TorquMemoIndexRead";
const UINT WM_MEMO_INDEX_READ = WM_APP + 1;

} // namespace

CMemoIndexReader::CMemoIndexReader(ReadEndedFn pfnEnded, void* pContext)
    : m_pfnEnded(pfnEnded), m_pContext(pContext), m_pJob(NULL)
{
}

CMemoIndexReader::~CMemoIndexReader()
{
    Cancel();
}

void CMemoIndexReader::Cancel()
{
    if (m_pJob == NULL)
        return;
    m_pJob->pReader = NULL;
    m_pJob->Release();
    m_pJob = NULL;
}

BOOL CMemoIndexReader::IsReading() const
{
    return m_pJob != NULL && !m_pJob->bEnded;
}

HWND CMemoIndexReader::EndedWindow()
{
    // One message-only window per thread that asks (the window's thread).
    static thread_local HWND s_hWnd = NULL;
    if (s_hWnd != NULL && ::IsWindow(s_hWnd))
        return s_hWnd;
    HINSTANCE hInstance = ::GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    if (!::GetClassInfoA(hInstance, ENDED_WINDOW_CLASS, &wc))
    {
        wc.lpfnWndProc = EndedWindowProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = ENDED_WINDOW_CLASS;
        ::RegisterClassA(&wc);
    }
    s_hWnd = ::CreateWindowExA(0, ENDED_WINDOW_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, hInstance, NULL);
    return s_hWnd;
}

struct ReadStart
{
    CMemoIndexReader::Job* pJob;
    HWND hEnded;
};

BOOL CMemoIndexReader::Refresh(const StockKey* pKey, const MemoIndexStamp& stamp)
{
    const MemoIndexStamp now = CurrentMemoIndexStamp(pKey);
    if (now.strPath.IsEmpty() || IsSameMemoIndexStamp(now, stamp))
        return FALSE;
    if (m_pJob != NULL && IsSameMemoIndexStamp(now, m_pJob->stamp))
        return FALSE;   // read or being read as it is now
    Cancel();
    Job* pJob = new Job;
    pJob->key = *pKey;
    pJob->stamp = now;
    pJob->pReader = this;
    pJob->bEnded = FALSE;
    pJob->bTaken = FALSE;
    pJob->nRefs = 2;   // the owner's and the thread's
    m_pJob = pJob;
    HWND hEnded = EndedWindow();
    if (hEnded == NULL)
    {
        // Nowhere to hear of the end: no read, no memos marked.
        pJob->Release();   // the thread's
        Cancel();
        return FALSE;
    }
    ReadStart* pStart = new ReadStart{ pJob, hEnded };
    DWORD dwId = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, ReadProc, pStart, 0, &dwId);
    if (hThread != NULL)
        ::CloseHandle(hThread);
    else
        ReadProc(pStart);   // no thread: read here, its end heard of as from a thread
    return TRUE;
}

DWORD WINAPI CMemoIndexReader::ReadProc(LPVOID pParam)
{
    ReadStart* pStart = static_cast<ReadStart*>(pParam);
    Job* pJob = pStart->pJob;
    HWND hEnded = pStart->hEnded;
    delete pStart;
    // The stamp is taken again just before the read: a write meanwhile is
    // read at the next recalculation.
    RefreshMemoIndex(&pJob->key, pJob->records, pJob->read);
    // The thread's hold goes with the message; without a window to take it
    // (the program ending) the job is let go here.
    if (!::PostMessageA(hEnded, WM_MEMO_INDEX_READ, 0, (LPARAM)pJob))
        pJob->Release();
    return 0;
}

LRESULT CALLBACK CMemoIndexReader::EndedWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != WM_MEMO_INDEX_READ || lParam == 0)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    Job* pJob = reinterpret_cast<Job*>(lParam);
    pJob->bEnded = TRUE;
    CMemoIndexReader* pReader = pJob->pReader;
    pJob->Release();   // the thread's
    if (pReader != NULL && pReader->m_pJob == pJob && pReader->m_pfnEnded != NULL)
        pReader->m_pfnEnded(pReader->m_pContext);
    return 0;
}

BOOL CMemoIndexReader::TakeRead(CPtrArray& arrRecords, MemoIndexStamp& stamp)
{
    if (m_pJob == NULL || !m_pJob->bEnded || m_pJob->bTaken)
        return FALSE;
    FreeMemoIndex(arrRecords);
    arrRecords.Append(m_pJob->records);
    m_pJob->records.RemoveAll();
    m_pJob->bTaken = TRUE;
    stamp = m_pJob->read;
    // The job stays as the record of what was read: the same index is not
    // asked for again while it is unchanged.
    return TRUE;
}
