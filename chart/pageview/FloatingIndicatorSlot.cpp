/*
 * Keeps one window handle and its flags in statics shared by all the methods; a handle whose
 * window is gone is dropped at the next look.
 */
#include "chart/pageview/FloatingIndicatorSlot.h"

namespace {

HWND s_hWnd = NULL;
DWORD s_dwFlags = 0;

} // namespace

void CFloatingIndicatorSlot::Set(HWND hWnd, DWORD dwFlags)
{
    HWND hOld = Get();
    // The new window is stored first, so calls made while the old one is destroyed find the new
    // one.
    s_hWnd = hWnd;
    s_dwFlags = dwFlags;
    if (hOld != NULL && hOld != hWnd)
        ::DestroyWindow(hOld);
}

HWND CFloatingIndicatorSlot::Get()
{
    // A window closed by other means is forgotten.
    if (s_hWnd != NULL && !::IsWindow(s_hWnd))
    {
        s_hWnd = NULL;
        s_dwFlags = 0;
    }
    return s_hWnd;
}

DWORD CFloatingIndicatorSlot::GetFlags()
{
    return Get() != NULL ? s_dwFlags : 0;
}

int CFloatingIndicatorSlot::CloseUnpinned()
{
    HWND hWnd = Get();
    if (hWnd == NULL || (s_dwFlags & FLOATING_INDICATOR_PINNED) != 0)
        return 0;
    s_hWnd = NULL;
    s_dwFlags = 0;
    ::DestroyWindow(hWnd);
    return 1;
}
