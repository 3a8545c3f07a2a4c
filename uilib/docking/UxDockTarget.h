// DockTarget: where a dragged bar would go if the mouse were released now.
// The process keeps two of them (UxGlobals::DockTargetShown, the one whose
// outline is on the screen, and UxGlobals::DockTargetCurrent, the one the
// latest mouse position gives); a drag step draws a new outline only when
// the two differ.
#pragma once
#include "fw/afxwin.h"

class CUxControlBar;

// nKind
enum
{
    UXDT_FLOAT = 0,
    UXDT_ABOVE = 1, UXDT_BELOW = 2, UXDT_LEFT_OF = 3, UXDT_RIGHT_OF = 4,
    UXDT_RING_TOP = 5, UXDT_RING_BOTTOM = 6, UXDT_RING_LEFT = 7, UXDT_RING_RIGHT = 8,
    UXDT_EDGE_TOP = 9, UXDT_EDGE_BOTTOM = 10, UXDT_EDGE_LEFT = 11, UXDT_EDGE_RIGHT = 12,
    UXDT_NOTHING = 13,
};

struct DockTarget
{
    BYTE bNone : 1;     // no target (after a drag ends)
    BYTE bNested : 1;   // the bar nests with pTargetBar in a container
    int nKind;
    // The cursor of a fixed-mode bar shifted in its row: 1 the horizontal
    // sizing cursor, 2 the vertical one, else the four-way move cursor.
    int nCursorHint;
    int nRing;
    // Docking kinds: screen coordinates; kind 0: the floating frame
    // shifted by the dock site's window origin.
    RECT rcTarget;
    CUxControlBar* pBar;
    CUxControlBar* pTargetBar;

    DockTarget() { Reset(); pBar = NULL; }
    // No target bar, kind 0, cursor hint 0, empty rectangle, no target.
    void Reset();
    // Equal when every field but the cursor hint agrees.
    bool operator==(const DockTarget& o) const;
    bool operator!=(const DockTarget& o) const { return !(*this == o); }
};
