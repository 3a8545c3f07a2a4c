// CMainFrameToolBar: the main frame's first toolbar. The frame keeps one but
// makes no window for it (the FilterMenu.cfg toolbar filter finds nothing
// to remove). Its pictures come from the command profile like any toolbar of
// the library; a click on one of its buttons, while the active page frame
// shows no page view and has a toolbar of its own, becomes that button's
// command to the page frame's toolbar.
#pragma once
#include "uilib/docking/UxToolControlBar.h"

class CToolBar;
class CImageList;

class CMainFrameToolBar : public CUxToolControlBar
{
public:
    CMainFrameToolBar();
    virtual ~CMainFrameToolBar();

    // The program-wide default button size.
    virtual void GetButtonDefaultSize(CSize* pSize);
    // Never large pictures.
    virtual bool IsLargeIcons() const;

    // The active page frame's own toolbar (a framework toolbar among its
    // control bars, with a window) while the frame shows no live page view;
    // else null.
    static CToolBar* GetPageToolBarToServe();

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
};

// The picture strips of a framework toolbar: for the strips 24211, 24212,
// 24213 and 24215 the strip becomes the bar's pictures and 24206, 24207,
// 24208 and 24209 respectively its hot pictures (16 x 16, magenta
// transparent). The caller keeps both lists for as long as the bar lives.
// FALSE for another id, a bar without a window or a strip that does not
// load (the bar is then left as it was).
BOOL LoadToolBarImageLists(CToolBar* pBar, UINT nBitmapId, CImageList& images, CImageList& hotImages);
