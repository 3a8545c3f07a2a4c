/*
 * Keeps one process-wide map from window handle to frame and closes the mapped frames by walking a
 * snapshot of its handles.
 */
#include "app/FrameWindowMap.h"
#include "fw/afxcoll.h"

CMapPtrToPtr& FrameWindowMap::Map()
{
    // Built on the first call, so code running during static initialisation can use it too.
    static CMapPtrToPtr s_map;
    return s_map;
}

void FrameWindowMap::Add(HWND hWnd, CFrameWnd* pFrame)
{
    if (hWnd != NULL && pFrame != NULL)
        Map().SetAt(hWnd, pFrame);
}

BOOL FrameWindowMap::Remove(HWND hWnd)
{
    return Map().RemoveKey(hWnd);
}

BOOL FrameWindowMap::IsEmpty()
{
    return Map().IsEmpty();
}

int FrameWindowMap::GetCount()
{
    return (int)Map().GetCount();
}

void FrameWindowMap::GetWindows(CPtrArray& windows)
{
    windows.RemoveAll();
    POSITION pos = Map().GetStartPosition();
    while (pos != NULL)
    {
        void* hWnd = NULL;
        void* pFrame = NULL;
        Map().GetNextAssoc(pos, hWnd, pFrame);
        windows.Add(hWnd);
    }
}

int CloseAllMappedFrames()
{
    // Handles only: a frame may delete another one while it closes.
    CPtrArray windows;
    FrameWindowMap::GetWindows(windows);
    int nClosed = 0;
    for (INT_PTR i = 0; i < windows.GetSize(); i++)
    {
        const HWND hWnd = (HWND)windows[i];
        // Removal comes first: a handle that an earlier close already took out is skipped, and a
        // dead window loses its entry without being counted.
        if (!FrameWindowMap::Remove(hWnd) || !::IsWindow(hWnd))
            continue;
        ::ShowWindow(hWnd, SW_HIDE);
        ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
        ++nClosed;
    }
    return nClosed;
}
