// CUxForegroundWatch: lets a modal tracking loop of the library (a drag, a
// splitter, a floating frame's resize) see another application come to the
// front. That change reaches the loop's thread only as sent messages, which
// no look at the queue shows and which need not wake the loop: a timer on
// the tracking window wakes it to look at the foreground window.
#pragma once
#include "fw/afxwin.h"

class CUxForegroundWatch
{
public:
    explicit CUxForegroundWatch(HWND hWnd);
    ~CUxForegroundWatch();

    // A window of another thread is in front.
    static bool IsLost();
    // The message is the watch's own tick: it is taken off the queue.
    bool TakeTick(const MSG& msg) const;

private:
    CUxForegroundWatch(const CUxForegroundWatch&) = delete;
    CUxForegroundWatch& operator=(const CUxForegroundWatch&) = delete;

    HWND m_hWnd;
};
