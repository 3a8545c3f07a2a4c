// Reads a security's memo index on a thread of its own, so that the window
// that marks the memos on its bars keeps answering while an index of many
// records is read. The owner asks at each recalculation (Refresh); when a
// read ends, its function is called on the thread that asked, and it takes
// the records (TakeRead).
#pragma once
#include "market/MemoIndex.h"

class CMemoIndexReader
{
public:
    typedef void (*ReadEndedFn)(void* pContext);

    // pfnEnded(pContext) runs on the asking thread when a read has ended.
    CMemoIndexReader(ReadEndedFn pfnEnded, void* pContext);
    // A read under way is left to end on its own; its records are freed.
    ~CMemoIndexReader();

    // Starts reading the security's index when it is not the one the stamp
    // tells of and no read of it as it is now is under way. TRUE when a read
    // was started (read here when no thread could be started; its end is
    // still heard of later); FALSE for no key or an unchanged index.
    BOOL Refresh(const StockKey* pKey, const MemoIndexStamp& stamp);
    // The records of the read that ended last (the array's blocks freed and
    // replaced) and what they were read from; FALSE when no read has ended
    // since the last call.
    BOOL TakeRead(CPtrArray& arrRecords, MemoIndexStamp& stamp);
    // Forgets the read under way (its records are freed when it ends).
    void Cancel();
    BOOL IsReading() const;

    struct Job;

private:
    static DWORD WINAPI ReadProc(LPVOID pParam);
    static LRESULT CALLBACK EndedWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    static HWND EndedWindow();

    ReadEndedFn m_pfnEnded;
    void* m_pContext;
    Job* m_pJob;     // the read under way or ended and not taken; NULL: none

    CMemoIndexReader(const CMemoIndexReader&) = delete;
    CMemoIndexReader& operator=(const CMemoIndexReader&) = delete;
};
