// CUxBarNcAreaButton: a button on a bar's caption (or on the caption of
// the floating frame a bar floats alone in). The bar owns its buttons;
// they hit-test, paint through the paint manager and act on release.
#pragma once
#include "fw/afxwin.h"

class CUxControlBar;

// m_nButtonFlags
enum { UXNB_HOVER = 0x01, UXNB_PRESSED = 0x02, UXNB_DISABLED = 0x04, UXNB_IN_MENU = 0x08 };

class CUxBarNcAreaButton : public CObject
{
    DECLARE_DYNCREATE(CUxBarNcAreaButton)

public:
    explicit CUxBarNcAreaButton(CUxControlBar* pBar = NULL);
    virtual ~CUxBarNcAreaButton() {}

    virtual void Destroy() { delete this; }
    virtual void Reposition(CUxBarNcAreaButton* pPrev);
    virtual bool IsButtonVisible();
    virtual void Paint(CDC&) {}
    virtual UINT HitTest(CPoint ptWindow);
    virtual HCURSOR QueryCursor(CPoint ptWindow);
    virtual bool OnClick(CPoint ptWindow);
    virtual INT_PTR OnToolHitTest(CPoint ptClient, TOOLINFO* pTI);

    // The caption rectangle and window rectangle the button lives on;
    // false when there is no caption.
    bool GetCaptionInfo(CRect& rcCaption, CRect& rcWindow, BOOL& bCaptionAtTop, BOOL& bTextOnCaption);
    bool IsBarActive();

    CUxControlBar* m_pBar;
    CRect m_rc;
    BYTE m_nButtonFlags;

protected:
    // Paints the button with its glyph through the paint manager.
    void PaintWithGlyph(CDC& dc, int nGlyph);
    // Fills the tool information with the tip text.
    INT_PTR FillToolInfo(TOOLINFO* pTI, const char* pszTip);
};
