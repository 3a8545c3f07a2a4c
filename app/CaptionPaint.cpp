// The caption look.
#include "app/CaptionPaint.h"
#include "app/Resource.h"
#include "toolbars/PaneTitleBand.h"
#include "base/BitmapFileReader.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/afxcoll.h"

namespace {

// Colour members and font items of the caption texts.
const int CAPTION_COLOR_MEMBER = 129;      // 主标题条主文本
const int SUBTITLE_COLOR_MEMBER = 131;     // 主标题条副文本
const short CAPTION_FONT_ITEM = 2004;      // 名称标题文本
const short SUBTITLE_FONT_ITEM = 2008;     // Tab标签文本
const int VERSION_BOX = 100;

// Path -> CBitmap* (null when unreadable), read once; kept to the end.
CMapStringToPtr& BitmapCache()
{
    static CMapStringToPtr* s_pCache = new CMapStringToPtr;
    return *s_pCache;
}

CBitmap* CachedBitmap(const CString& strPath)
{
    void* p = NULL;
    if (BitmapCache().Lookup(strPath, p))
        return (CBitmap*)p;
    CBitmap* pBitmap = new CBitmap;
    if (!ReadBmpFileToBitmap(pBitmap, strPath, NULL))
    {
        delete pBitmap;
        pBitmap = NULL;
    }
    BitmapCache().SetAt(strPath, pBitmap);
    return pBitmap;
}

CBitmap* SettingBitmap(LPCSTR lpszName)
{
    return CachedBitmap(GetSysPath(SYSPATH_SETTING) + lpszName);
}

CSize BitmapSize(CBitmap* pBitmap)
{
    BITMAP bm;
    memset(&bm, 0, sizeof(bm));
    if (pBitmap != NULL)
        pBitmap->GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void DrawBitmapAt(CDC* pDC, int x, int y, CBitmap* pBitmap)
{
    CSize size = BitmapSize(pBitmap);
    StretchBitmapTo(pDC, x, y, size.cx, size.cy, pBitmap);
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
    int cx = pDC->GetTextExtent(strText).cx;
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

// The title and subtitle the band shows when the caller gives none.
void DefaultTitles(CString& strTitle, CString& strSubtitle)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        strTitle = pApp->GetProfileString("CLIENT_TITLE", "POSTFIX_TITLE", "");
    if (strTitle.IsEmpty())
        strTitle.LoadString(IDS_CLIENT_TITLE_POSTFIX);
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL)
    {
        CString strPage = pFrame->GetTitle();
        if (strPage.IsEmpty())
            strPage = pFrame->GetPageDefineRef().name;
        strSubtitle.Format("[%s]", (LPCSTR)strPage);
    }
}

BOOL SubtitleHidden()
{
    static int s_nHidden = -1;
    if (s_nHidden < 0)
    {
        CWinApp* pApp = AfxGetApp();
        s_nHidden = pApp != NULL ? (int)pApp->GetProfileInt("system", "子标题不显示", 0) : 0;
    }
    return s_nHidden != 0;
}

} // namespace

CString GetExeFolder()
{
    return GetAppDir();
}

CString GetFaceFolder(int nFace)
{
    CString strFolder;
    strFolder.Format("%sFace\\%i\\", (LPCSTR)GetExeFolder(), nFace);
    return strFolder;
}

CString GetFaceImagePath(LPCSTR lpszName, int nFace)
{
    CString strPath;
    strPath.Format("%simages\\%s", (LPCSTR)GetFaceFolder(nFace), lpszName);
    return strPath;
}

BOOL ReadBmpFileToBitmap(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette)
{
    return pBitmap != NULL && lpszPath != NULL && ReadBitmapFile(pBitmap, lpszPath, pPalette);
}

void StretchBitmapTo(CDC* pDC, int x, int y, int cx, int cy, CBitmap* pBitmap)
{
    if (pDC == NULL || pBitmap == NULL || pBitmap->GetSafeHandle() == NULL || cx <= 0 || cy <= 0)
        return;
    CSize size = BitmapSize(pBitmap);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    pDC->StretchBlt(x, y, cx, cy, &memDC, 0, 0, size.cx, size.cy, SRCCOPY);
    memDC.SelectObject(pOld);
}

BOOL StretchFaceImage(CDC* pDC, int x, int y, int cx, int cy, LPCSTR lpszName, int nFace)
{
    CBitmap* pBitmap = CachedBitmap(GetFaceImagePath(lpszName, nFace));
    if (pBitmap == NULL)
        return FALSE;
    StretchBitmapTo(pDC, x, y, cx, cy, pBitmap);
    return TRUE;
}

void PaintMenuTitleBack(CDC* pDC, const CRect& rect)
{
    StretchBitmapTo(pDC, rect.left, rect.top, rect.Width(), rect.Height(), SettingBitmap("title_menu.bmp"));
}

void ResetCaptionBitmaps()
{
    CMapStringToPtr& cache = BitmapCache();
    for (POSITION pos = cache.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        cache.GetNextAssoc(pos, strKey, p);
        delete (CBitmap*)p;
    }
    cache.RemoveAll();
    ResetPaneTitleBandPictures();
}

void PaintCaptionBar(CDC* pDC, const CRect& rect, LPCSTR lpszTitle, LPCSTR lpszSubtitle)
{
    if (pDC == NULL)
        return;
    StretchFaceImage(pDC, 0, rect.top, rect.right, rect.Height(), "menu_back.bmp", 2);
    CBitmap* pMid = SettingBitmap("title_Mid.bmp");
    CBitmap* pEnds = SettingBitmap("title_LeftRight.bmp");
    CBitmap* pCaption = SettingBitmap("title_Caption.bmp");
    if (pMid == NULL || pEnds == NULL)
        return;
    int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    StretchBitmapTo(pDC, rect.left, rect.top, rect.Width(), rect.Height(), pMid);
    int cxEnds = BitmapSize(pEnds).cx;
    StretchBitmapTo(pDC, rect.left, rect.top, cxEnds, rect.Height(), pEnds);
    StretchBitmapTo(pDC, rect.right - cxEnds, rect.top, cxEnds, rect.Height(), pEnds);

    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    CString strSubtitle = lpszSubtitle != NULL ? lpszSubtitle : "";
    if (lpszTitle == NULL && lpszSubtitle == NULL)
        DefaultTitles(strTitle, strSubtitle);
    if (SubtitleHidden() || pCaption != NULL)
        strSubtitle.Empty();

    CFont* pTitleFont = ItemFont(CAPTION_FONT_ITEM);
    CFont* pSubFont = ItemFont(SUBTITLE_FONT_ITEM);
    int nOldBk = pDC->SetBkMode(TRANSPARENT);
    int cxTitle = pCaption != NULL ? BitmapSize(pCaption).cx : TextWidth(pDC, pTitleFont, strTitle);
    int cxSub = TextWidth(pDC, pSubFont, strSubtitle);
    int cxBand = rect.Width();
    if (cxTitle + cxSub + 2 > cxBand)
        cxSub = 0;
    if (cxTitle + 2 <= cxBand && (cxTitle > 0 || cxSub > 0))
    {
        int cxBlock = cxTitle + cxSub + 2;
        int xBlock = rect.left + (cxBand - cxBlock) / 2;
        StretchBitmapTo(pDC, xBlock - 2, rect.top, cxBlock + 4, rect.Height(), pEnds);
        int x = xBlock + 1;
        if (pCaption != NULL)
        {
            CSize size = BitmapSize(pCaption);
            DrawBitmapAt(pDC, x, rect.top + (rect.Height() - size.cy) / 2, pCaption);
        }
        else
            DrawBandText(pDC, pTitleFont, MemberColor(CAPTION_COLOR_MEMBER, RGB(0, 0, 255)), strTitle, x, cxTitle,
                         rect);
        if (cxSub > 0)
            DrawBandText(pDC, pSubFont, MemberColor(SUBTITLE_COLOR_MEMBER, RGB(255, 0, 0)), strSubtitle,
                         x + cxTitle, cxSub, rect);
        int xBlockEnd = xBlock + cxBlock;
        if (rect.right - xBlockEnd > VERSION_BOX)
        {
            CString strVersion;
            strVersion.LoadString(IDS_VERSION_TEXT);
            DrawBandText(pDC, pSubFont, RGB(0, 0, 0), strVersion, xBlockEnd, VERSION_BOX, rect);
        }
    }
    pDC->SetBkMode(nOldBk);
    pDC->SetStretchBltMode(nOldMode);
}

int PaintChartTitleBar(CDC* pDC, const CRect& rect, DWORD dwStyle, LPCSTR lpszTitle, LPCSTR lpszSubtitle)
{
    return DrawPaneTitleBand(pDC, &rect, (WORD)dwStyle, lpszTitle != NULL ? lpszTitle : "",
                             lpszSubtitle != NULL ? lpszSubtitle : "");
}
