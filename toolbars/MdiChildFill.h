// CMdiChildFill: the fill toggle of an MDI child frame. The first toggle
// remembers the frame's place in its MDI client and lays the frame over the
// client's whole area; the next one puts the frame back.
#pragma once
#include "fw/afxwin.h"

class CMdiChildFill
{
public:
    CMdiChildFill() : m_bFilled(FALSE), m_rcBefore(0, 0, 0, 0) {}

    // Fills or gives back; nothing for a frame without a window or parent.
    void Toggle(CWnd* pFrame);
    BOOL IsFilled() const { return m_bFilled; }
    // The place remembered by the last fill (MDI-client coordinates).
    const CRect& GetPlaceBefore() const { return m_rcBefore; }

private:
    BOOL m_bFilled;
    CRect m_rcBefore;
};
