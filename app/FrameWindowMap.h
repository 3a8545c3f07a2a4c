// FrameWindowMap: the process-wide map from a frame's window handle to the
// frame. Nothing in this program adds to it; the routines that walk it
// find it empty.
#pragma once
#include "fw/afxwin.h"
#include "fw/MapPtrToPtr.h"

class FrameWindowMap
{
public:
    static void Add(HWND hWnd, CFrameWnd* pFrame);
    // FALSE when the window was not in the map.
    static BOOL Remove(HWND hWnd);
    static BOOL IsEmpty();
    static int GetCount();
    // The window handles of the map, in no particular order.
    static void GetWindows(CPtrArray& windows);
private:
    static CMapPtrToPtr& Map();
};

// Hides every frame of the map, takes it out and closes it (WM_CLOSE); an
// entry whose window is gone is only taken out. The number of frames closed.
int CloseAllMappedFrames();
