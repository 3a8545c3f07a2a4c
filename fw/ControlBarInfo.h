// CControlBarInfo: the saved state of one control bar of a frame (its
// identifier, visibility, floating, place and most recently used docking
// and floating positions; for a dock bar the identifiers of its entries).
// CDockState keeps one per bar.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Point.h"
#include "fw/Rect.h"
#include "fw/PtrArray.h"

class CArchive;
class CControlBar;
class CDockState;

class CControlBarInfo
{
public:
    CControlBarInfo();

    UINT m_nBarID;        // control identifier of the bar
    BOOL m_bVisible;      // visible (a pending delayed show or hide counts)
    BOOL m_bFloating;     // a dock bar of a mini frame
    BOOL m_bHorz;         // a dock bar aligned at the top or bottom
    BOOL m_bDockBar;      // the bar is a dock bar (not archived)
    CPoint m_pointPos;    // top-left in its dock bar; a floating dock bar: on the screen
    UINT m_nMRUWidth;     // most recently used width (32767 until set)
    BOOL m_bDocking;      // the bar has a dock context (the MRU fields below)
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;
    // A dock bar's entries: 0 ends a row, a bar's identifier, or a kept
    // place (placeholder) as identifier | 0x10000.
    CPtrArray m_arrBarID;
    CControlBar* m_pBar;  // the bar while the state is applied (not archived)

    void Serialize(CArchive& ar, CDockState* pDockState);
    // Profile section "<name>-Bar<nIndex>"; SaveState writes nothing for a
    // docked dock bar without bars and then answers FALSE.
    BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
    BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState);
};
