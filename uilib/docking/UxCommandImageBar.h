// CUxCommandImageBar: a toolbar that is never shown and exists to hand out
// the pictures of its resource's commands. Loading the resource registers
// the pictures in the command profile (as any toolbar does) and keeps them
// as an image list, so that code written for the toolbar common control can
// read them: TB_GETIMAGELIST answers that list, TB_GETBUTTONINFO (by command,
// or by index with TBIF_BYINDEX) the button's command, picture index, style
// and state, -1 when the command has no button.
#pragma once
#include "fw/ImageList.h"
#include "uilib/docking/UxToolControlBar.h"

class CUxCommandImageBar : public CUxToolControlBar
{
    DECLARE_DYNCREATE(CUxCommandImageBar)

public:
    CUxCommandImageBar();
    virtual ~CUxCommandImageBar();

    // The toolbar's buttons and the resource bitmap's pictures.
    BOOL LoadToolBar(UINT nIDResource);
    // The picture index of the button at nIndex (its place among the
    // non-separators); -1 for a separator or a bad index.
    int GetImageIndex(int nIndex) const;
    CImageList m_images;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetButtonInfo(WPARAM wParam, LPARAM lParam, bool bWide);
};
