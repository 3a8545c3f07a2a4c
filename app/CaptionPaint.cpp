// The caption look.
#include "app/CaptionPaint.h"
#include "app/Resource.h"
#include "toolbars/BandPaint.h"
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
// Width in pixels of the box for the version text to the right of the title block.
const int VERSION_BOX = 100;

// Draws the picture at its own size, unstretched.
void DrawBitmapAt(CDC* pDC, int x, int y, CBitmap* pBitmap)
{
    const CSize size = BandPictureSize(pBitmap);
    StretchBandPicture(pDC, x, y, size.cx, size.cy, pBitmap);
}

// The title and subtitle the band shows when the caller gives none.
void DefaultTitles(CString& strTitle, CString& strSubtitle)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        strTitle = pApp->GetProfileString("CLIENT_TITLE", "POSTFIX_TITLE", "");
    // The profile's title wins; the string resource is used only when the profile has none.
    if (strTitle.IsEmpty())
        strTitle.LoadString(IDS_CLIENT_TITLE_POSTFIX);
    // Without an active page frame the subtitle is left as the caller passed it.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL)
    {
        CString strPage = pFrame->GetTitle();
        // An untitled page shows its page name in the brackets instead.
        if (strPage.IsEmpty())
            strPage = pFrame->GetPageDefineRef().name;
        strSubtitle.Format("[%s]", (LPCSTR)strPage);
    }
}

BOOL SubtitleHidden()
{
    // -1 means not read yet. The setting is kept after the first read, so painting does not go to
    // the profile each time.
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
    // The executable's folder already ends in a backslash: "C:\App\" and face 2 give
    // "C:\App\Face\2\".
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
    StretchBandPicture(pDC, x, y, cx, cy, pBitmap);
}

BOOL StretchFaceImage(CDC* pDC, int x, int y, int cx, int cy, LPCSTR lpszName, int nFace)
{
    CBitmap* pBitmap = CachedBandPicture(GetFaceImagePath(lpszName, nFace));
    if (pBitmap == NULL)
        return FALSE;
    StretchBitmapTo(pDC, x, y, cx, cy, pBitmap);
    return TRUE;
}

void PaintMenuTitleBack(CDC* pDC, const CRect& rect)
{
    StretchBitmapTo(pDC, rect.left, rect.top, rect.Width(), rect.Height(), SettingBandPicture("title_menu.bmp"));
}

void ResetCaptionBitmaps()
{
    ResetBandPictures();
}

void PaintCaptionBar(CDC* pDC, const CRect& rect, LPCSTR lpszTitle, LPCSTR lpszSubtitle)
{
    if (pDC == NULL)
        return;
    // Drawn from x 0 up to the band's right edge, so the strip left of the band is covered too.
    StretchFaceImage(pDC, 0, rect.top, rect.right, rect.Height(), "menu_back.bmp", 2);
    CBitmap* pMid = SettingBandPicture("title_Mid.bmp");
    CBitmap* pEnds = SettingBandPicture("title_LeftRight.bmp");
    CBitmap* pCaption = SettingBandPicture("title_Caption.bmp");
    // Without these two pictures only the background shows. Returning here comes before any change
    // to the device context, so there is nothing to restore.
    if (pMid == NULL || pEnds == NULL)
        return;
    int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    StretchBitmapTo(pDC, rect.left, rect.top, rect.Width(), rect.Height(), pMid);
    int cxEnds = BandPictureSize(pEnds).cx;
    StretchBitmapTo(pDC, rect.left, rect.top, cxEnds, rect.Height(), pEnds);
    StretchBitmapTo(pDC, rect.right - cxEnds, rect.top, cxEnds, rect.Height(), pEnds);

    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    CString strSubtitle = lpszSubtitle != NULL ? lpszSubtitle : "";
    // The defaults apply only when both texts are NULL; if just one is given, the other stays
    // empty.
    if (lpszTitle == NULL && lpszSubtitle == NULL)
        DefaultTitles(strTitle, strSubtitle);
    // A caption picture takes the place of the title text, and no subtitle is shown beside it.
    if (SubtitleHidden() || pCaption != NULL)
        strSubtitle.Empty();

    CFont* pTitleFont = BandItemFont(CAPTION_FONT_ITEM);
    CFont* pSubFont = BandItemFont(SUBTITLE_FONT_ITEM);
    int nOldBk = pDC->SetBkMode(TRANSPARENT);
    int cxTitle = pCaption != NULL ? BandPictureSize(pCaption).cx : BandTextWidth(pDC, pTitleFont, strTitle);
    int cxSub = BandTextWidth(pDC, pSubFont, strSubtitle);
    int cxBand = rect.Width();
    // When both texts do not fit, the subtitle goes first; a title that is still too wide leaves
    // the band without a title block.
    if (cxTitle + cxSub + 2 > cxBand)
        cxSub = 0;
    if (cxTitle + 2 <= cxBand && (cxTitle > 0 || cxSub > 0))
    {
        // In a band from 0 to 600, a title of 100 and a subtitle of 60 make a block of 162
        // starting at 219. The title is drawn at 220, the subtitle at 320, and the block ends at
        // 381.
        int cxBlock = cxTitle + cxSub + 2;
        int xBlock = rect.left + (cxBand - cxBlock) / 2;
        // The end picture is stretched behind the block as its backing, two pixels wider on each
        // side.
        StretchBitmapTo(pDC, xBlock - 2, rect.top, cxBlock + 4, rect.Height(), pEnds);
        int x = xBlock + 1;
        if (pCaption != NULL)
        {
            CSize size = BandPictureSize(pCaption);
            DrawBitmapAt(pDC, x, rect.top + (rect.Height() - size.cy) / 2, pCaption);
        }
        else
            DrawBandText(pDC, pTitleFont, BandMemberColor(CAPTION_COLOR_MEMBER, RGB(0, 0, 255)), strTitle, x, cxTitle,
                         rect);
        if (cxSub > 0)
            DrawBandText(pDC, pSubFont, BandMemberColor(SUBTITLE_COLOR_MEMBER, RGB(255, 0, 0)), strSubtitle,
                         x + cxTitle, cxSub, rect);
        int xBlockEnd = xBlock + cxBlock;
        // The version needs more than 100 free pixels to the right of the block. In the example
        // above 600 - 381 = 219 remain, so it is drawn.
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
    // Only the low word of the style is passed on; the maximise and restore bits 0x2000 and 0x1000
    // lie within it.
    return DrawPaneTitleBand(pDC, &rect, (WORD)dwStyle, lpszTitle != NULL ? lpszTitle : "",
                             lpszSubtitle != NULL ? lpszSubtitle : "");
}
