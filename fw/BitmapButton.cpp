// CBitmapButton: loading the state bitmaps and drawing the current one.
#include "fw/BitmapButton.h"
#include "fw/String.h"

// Loads up to four bitmaps for an owner-drawn button and paints the one that fits the item state.
// AutoLoad ties the steps together: it subclasses the dialog control, derives the resource names
// from the caption, loads the images and resizes the window. DrawItem later chooses among whatever
// was loaded, so a missing optional image only narrows the choice.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::~CBitmapButton()
{
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus,
                                LPCTSTR lpszBitmapResourceDisabled)
{
    // All four go first, so an image omitted from this call cannot linger from an earlier one. If
    // the normal image then fails to load, the button is left with none.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();

    if (lpszBitmapResource == NULL || !m_bitmap.LoadBitmap(lpszBitmapResource))
        return FALSE;   // the normal image is required
    // A missing optional image makes the result FALSE, yet the images that did load stay in use.
    BOOL bAllLoaded = TRUE;
    if (lpszBitmapResourceSel != NULL && !m_bitmapSel.LoadBitmap(lpszBitmapResourceSel))
        bAllLoaded = FALSE;
    if (lpszBitmapResourceFocus != NULL && !m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus))
        bAllLoaded = FALSE;
    if (lpszBitmapResourceDisabled != NULL &&
        !m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled))
        bAllLoaded = FALSE;
    return bAllLoaded;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled)
{
    return LoadBitmaps(MAKEINTRESOURCE(nIDBitmapResource),
                       nIDBitmapResourceSel ? MAKEINTRESOURCE(nIDBitmapResourceSel) : NULL,
                       nIDBitmapResourceFocus ? MAKEINTRESOURCE(nIDBitmapResourceFocus) : NULL,
                       nIDBitmapResourceDisabled ? MAKEINTRESOURCE(nIDBitmapResourceDisabled) : NULL);
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    // A caption of "OK" leads to the resources OKU, OKD, OKF and OKX.
    CString strName;
    GetWindowText(strName);
    if (strName.IsEmpty())
        return FALSE;
    // The normal image is required; the others are used when present.
    LoadBitmaps(strName + _T("U"), strName + _T("D"), strName + _T("F"), strName + _T("X"));
    // The handle is tested instead of the result of LoadBitmaps, which is also FALSE when just an
    // optional image is missing.
    if (m_bitmap.GetSafeHandle() == NULL)
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm;
    if (m_bitmap.GetSafeHandle() == NULL || !m_bitmap.GetObject(sizeof(bm), &bm))
        return;
    ::SetWindowPos(m_hWnd, NULL, -1, -1, bm.bmWidth, bm.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CBitmap* pBitmap = &m_bitmap;
    UINT state = lpDIS->itemState;
    // Pressed wins over focused, and focused over disabled. A state without an image falls through
    // to the next test and finally to the normal image.
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != NULL)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != NULL)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != NULL)
        pBitmap = &m_bitmapDisabled;
    if (pBitmap->GetSafeHandle() == NULL)
        return;

    HDC hMemDC = ::CreateCompatibleDC(lpDIS->hDC);
    if (hMemDC == NULL)
        return;
    // The old bitmap is put back before the DC is deleted, because a bitmap can be selected into
    // only one DC at a time.
    HGDIOBJ hOld = ::SelectObject(hMemDC, pBitmap->GetSafeHandle());
    const RECT& rc = lpDIS->rcItem;
    ::BitBlt(lpDIS->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
             hMemDC, 0, 0, SRCCOPY);
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
}
