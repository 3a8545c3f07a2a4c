// CHoverTracker: tells a window when the mouse enters and leaves it (through
// TrackMouseEvent) and repaints or re-frames the owner on both.
#pragma once
#include "fw/afxwin.h"

// Options of Init.
enum
{
    HOVER_REPAINT = 0x1,      // repaint the owner (no erase)
    HOVER_FRAMECHANGE = 0x2,  // make the owner recompute its frame
};

struct CHoverTracker
{
    HWND m_hOwner;
    HWND m_hTracked;
    BYTE m_nOptions;
    BYTE m_bHover;

    CHoverTracker() : m_hOwner(NULL), m_hTracked(NULL), m_nOptions(0), m_bHover(0) {}
    void Init(HWND hOwner, BYTE nOptions)
    {
        m_hOwner = hOwner;
        m_nOptions = nOptions;
    }
    void Reset() { m_bHover = 0; }
    bool IsHover() const { return m_bHover != 0; }
    // True when hovering starts.
    bool OnMouseMove(HWND hWnd = NULL);
    // True when hovering ends (only for the tracked window).
    bool OnMouseLeave(HWND hWnd = NULL);

private:
    void ApplyOptions();
    static void RequestLeave(HWND hWnd, bool bCancel);
};
