// The title band of a chart pane.
#include "toolbars/PaneTitleBand.h"
#include "base/BitmapFileReader.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/SysPath.h"
#include "fw/afxcoll.h"

namespace {

const int CAPTION_COLOR_MEMBER = 129;      // 主标题条主文本
const int SUBTITLE_COLOR_MEMBER = 131;     // 主标题条副文本
const short CAPTION_FONT_ITEM = 2004;      // 名称标题文本
const short SUBTITLE_FONT_ITEM = 2008;     // Tab标签文本
const int ZOOM_BOX = 32;

// Name -> CBitmap* (null when unreadable), read once.
CMapStringToPtr& Pictures()
{
    static CMapStringToPtr* s_pPictures = new CMapStringToPtr;
    return *s_pPictures;
}

CBitmap* Picture(LPCSTR lpszName)
{
    void* p = NULL;
    if (Pictures().Lookup(lpszName, p))
        return (CBitmap*)p;
    CBitmap* pBitmap = new CBitmap;
    if (!ReadBitmapFile(pBitmap, GetSysPath(SYSPATH_SETTING) + lpszName, NULL))
    {
        delete pBitmap;
        pBitmap = NULL;
    }
    Pictures().SetAt(lpszName, pBitmap);
    return pBitmap;
}

CSize PictureSize(CBitmap* pBitmap)
{
    BITMAP bm;
    memset(&bm, 0, sizeof(bm));
    if (pBitmap != NULL)
        pBitmap->GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void StretchPicture(CDC* pDC, int x, int y, int cx, int cy, CBitmap* pBitmap)
{
    if (pBitmap == NULL || pBitmap->GetSafeHandle() == NULL || cx <= 0 || cy <= 0)
        return;
    const CSize size = PictureSize(pBitmap);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    pDC->StretchBlt(x, y, cx, cy, &memDC, 0, 0, size.cx, size.cy, SRCCOPY);
    memDC.SelectObject(pOld);
}

CFont* ItemFont(short nId)
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nId);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? pFont : CPublicData::GetFallbackFont();
}

COLORREF MemberColor(int nPlace, COLORREF crDefault)
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

int TextWidth(CDC* pDC, CFont* pFont, const CString& strText)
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
    pDC->SetTextColor(crColor);
    CRect rc(x, band.top, x + cx, band.bottom);
    pDC->DrawText(strText, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}

} // namespace

int DrawPaneTitleBand(CDC* pDC, const RECT* pRect, WORD wStyle, CString strTitle, CString strSubtitle)
{
    CBitmap* pBack = Picture("title_Chart.bmp");
    if (pDC == NULL || pRect == NULL || pBack == NULL)
        return 0;
    const CRect rect(*pRect);
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    StretchPicture(pDC, rect.left, rect.top, rect.Width(), rect.Height(), pBack);
    CBitmap* pZoom = NULL;
    if (wStyle & PANE_BAND_ZOOM_MAX)
        pZoom = Picture("title_Chart_Max.bmp");
    else if (wStyle & PANE_BAND_ZOOM_NORMAL)
        pZoom = Picture("title_Chart_Normal.bmp");
    if (pZoom != NULL)
    {
        const CSize size = PictureSize(pZoom);
        StretchPicture(pDC, rect.right - ZOOM_BOX + (ZOOM_BOX - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2,
                       size.cx, size.cy, pZoom);
    }
    CFont* pTitleFont = ItemFont(CAPTION_FONT_ITEM);
    CFont* pSubFont = ItemFont(SUBTITLE_FONT_ITEM);
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    const int cxTitle = TextWidth(pDC, pTitleFont, strTitle);
    const int cxSub = TextWidth(pDC, pSubFont, strSubtitle);
    const int cxRoom = rect.Width() - 1;
    if (cxTitle > 0 && cxTitle <= cxRoom)
    {
        DrawBandText(pDC, pTitleFont, MemberColor(CAPTION_COLOR_MEMBER, RGB(0, 0, 255)), strTitle, rect.left + 1,
                     cxTitle, rect);
        if (cxSub > 0 && cxTitle + cxSub <= cxRoom)
            DrawBandText(pDC, pSubFont, MemberColor(SUBTITLE_COLOR_MEMBER, RGB(255, 0, 0)), strSubtitle,
                         rect.left + 1 + cxTitle, cxSub, rect);
    }
    pDC->SetBkMode(nOldBk);
    pDC->SetStretchBltMode(nOldMode);
    return 1;
}

void ResetPaneTitleBandPictures()
{
    CMapStringToPtr& pictures = Pictures();
    for (POSITION pos = pictures.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        pictures.GetNextAssoc(pos, strKey, p);
        delete (CBitmap*)p;
    }
    pictures.RemoveAll();
}
