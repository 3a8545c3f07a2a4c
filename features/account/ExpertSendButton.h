// CExpertSendButton: the expert bar's flat "发送" button. It draws as the
// skinned push button does, but with the caption in the button's own font
// and its rectangle framed in the bar's pane frame colour.
#pragma once
#include "controls/PimShadeButton.h"

class CExpertSendButton : public CPimShadeButton
{
public:
    CExpertSendButton();

    COLORREF m_crFrame;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Fills by state (1 window colour; 2 tip background unless the mouse is
    // tracked; other states button face) and frames in the frame colour.
    virtual BOOL DrawBackground(HDC hDC, RECT rc, int nState);
};
