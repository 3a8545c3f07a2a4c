// CDockState: the docking layout of a frame's control bars (one
// CControlBarInfo each), read with CFrameWnd::GetDockState and applied with
// SetDockState; kept in an archive (Serialize) or in the application
// profile (SaveState, LoadState). Positions saved on a screen of another
// size are scaled to the current one when loaded, and kept on the screen.
#pragma once
#include "fw/Object.h"
#include "fw/PtrArray.h"
#include "fw/Point.h"
#include "fw/Size.h"
#include "fw/Rect.h"

class CArchive;

class CDockState : public CObject
{
    DECLARE_SERIAL(CDockState)
public:
    CDockState();
    virtual ~CDockState();

    CPtrArray m_arrBarInfo;   // CControlBarInfo*, owned

    virtual void Serialize(CArchive& ar);
    void LoadState(LPCTSTR lpszProfileName);
    void SaveState(LPCTSTR lpszProfileName);
    void Clear();             // deletes the bar records
    DWORD GetVersion() const { return m_dwVersion; }

    // The screen the positions were saved on; loading positions of another
    // screen size scales them.
    CSize GetScreenSize() const { return m_sizeDevice; }
    void SetScreenSize(CSize& size);
    void ScalePoint(CPoint& pt);
    void ScaleRectPos(CRect& rect);

    DWORD m_dwVersion;        // 2: with the screen size and MRU fields
    BOOL m_bScaling;          // positions read are scaled
    CRect m_rectDevice;       // the current screen
    CRect m_rectClip;         // points are kept up to its right and bottom
    CSize m_sizeDevice;       // the screen the state was saved on
};
