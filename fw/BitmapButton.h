// CBitmapButton: an owner-drawn push button showing up to four bitmaps:
// normal, pressed, focused and disabled (only the first is required).
#pragma once
#include "fw/Button.h"
#include "fw/Bitmap.h"

class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() {}
    virtual ~CBitmapButton();

    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = NULL,
                     LPCTSTR lpszBitmapResourceFocus = NULL,
                     LPCTSTR lpszBitmapResourceDisabled = NULL);
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0,
                     UINT nIDBitmapResourceFocus = 0, UINT nIDBitmapResourceDisabled = 0);
    // Subclasses the dialog's button nID (which must be BS_OWNERDRAW) and
    // loads the bitmaps named after its caption with the suffixes U, D, F
    // and X; the button is sized to the bitmap.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    void SizeToContent();

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
