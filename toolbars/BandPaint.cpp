/*
 * Reads and caches the pictures of painted bands, stretches them into place, and measures and
 * draws band texts with the fonts and colours of the display settings. SettingBandPicture builds
 * the path and goes through CachedBandPicture, which fills the one shared map. The map owns the
 * bitmaps: callers borrow the pointers, which stay valid until ResetBandPictures deletes them.
 */
#include "toolbars/BandPaint.h"
#include "base/BitmapFileReader.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "fw/afxcoll.h"

namespace {

// Path -> CBitmap* (null when unreadable); kept to the end.
CMapStringToPtr& Pictures()
{
    static CMapStringToPtr* s_pPictures = new CMapStringToPtr;
    return *s_pPictures;
}

} // namespace

CBitmap* CachedBandPicture(const CString& strPath)
{
    void* p = NULL;
    // A file that could not be read is also a hit here and gives null at once; it is not tried
    // again until a reset.
    if (Pictures().Lookup(strPath, p))
        return (CBitmap*)p;
    CBitmap* pBitmap = new CBitmap;
    if (!ReadBitmapFile(pBitmap, strPath, NULL))
    {
        delete pBitmap;
        pBitmap = NULL;
    }
    Pictures().SetAt(strPath, pBitmap);
    return pBitmap;
}

CBitmap* SettingBandPicture(LPCSTR lpszName)
{
    return CachedBandPicture(GetSysPath(SYSPATH_SETTING) + lpszName);
}

CSize BandPictureSize(CBitmap* pBitmap)
{
    BITMAP bm;
    // Zeroed first, so a null bitmap gives 0 by 0.
    memset(&bm, 0, sizeof(bm));
    if (pBitmap != NULL)
        pBitmap->GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void StretchBandPicture(CDC* pDC, int x, int y, int cx, int cy, CBitmap* pBitmap)
{
    if (pDC == NULL || pBitmap == NULL || pBitmap->GetSafeHandle() == NULL || cx <= 0 || cy <= 0)
        return;
    const CSize size = BandPictureSize(pBitmap);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    pDC->StretchBlt(x, y, cx, cy, &memDC, 0, 0, size.cx, size.cy, SRCCOPY);
    // The cached bitmap must leave the memory DC, since a bitmap can be selected into only one DC
    // at a time.
    memDC.SelectObject(pOld);
}

void ResetBandPictures()
{
    CMapStringToPtr& pictures = Pictures();
    for (POSITION pos = pictures.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        pictures.GetNextAssoc(pos, strKey, p);
        delete (CBitmap*)p;
    }
    // The entries point to deleted bitmaps after the loop, so the map is emptied before anyone can
    // look them up.
    pictures.RemoveAll();
}

CFont* BandItemFont(short nId)
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nId);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? pFont : CPublicData::GetFallbackFont();
}

COLORREF BandMemberColor(int nPlace, COLORREF crDefault)
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

int BandTextWidth(CDC* pDC, CFont* pFont, const CString& strText)
{
    if (strText.IsEmpty())
        return 0;
    CFont* pOld = pDC->SelectObject(pFont);
    const int cx = pDC->GetTextExtent(strText).cx;
    pDC->SelectObject(pOld);
    return cx;
}

void DrawBandText(CDC* pDC, CFont* pFont, COLORREF crColor, const CString& strText, int x, int cx, const CRect& band)
{
    CFont* pOld = pDC->SelectObject(pFont);
    // The new text colour stays in the DC after the call; only the font is put back.
    pDC->SetTextColor(crColor);
    CRect rc(x, band.top, x + cx, band.bottom);
    pDC->DrawText(strText, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}
