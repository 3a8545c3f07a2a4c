#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManager.h"
#include "base/BitmapFileReader.h"

void PaintGradientRect(CDC& dc, const RECT& rcIn, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    const int nExtent = bVertical ? rc.Height() : rc.Width();
    int n = (int)(nSteps > (UINT)nExtent ? (UINT)nExtent : nSteps);
    const bool bPalette = CUxPaintManager::GetScreenBitsPerPixel() <= 8;
    if (bPalette && n > 0 && nExtent / n < 4)
        n = nExtent / 4;
    // Bands 0 to n share the extent evenly, so that each is at least one
    // pixel and band n (the to colour) reaches the far edge.
    if (n >= nExtent)
        n = nExtent - 1;
    if (n <= 0)
        return;
    auto channel = [n](UINT from, UINT to, UINT i) { return (BYTE)((to * i + from * (n - i)) / (UINT)n); };
    for (int i = 0; i <= n; i++)
    {
        const COLORREF cr = RGB(channel(GetRValue(crFrom), GetRValue(crTo), i),
            channel(GetGValue(crFrom), GetGValue(crTo), i), channel(GetBValue(crFrom), GetBValue(crTo), i));
        const int nNear = ::MulDiv(i, nExtent, n + 1), nFar = ::MulDiv(i + 1, nExtent, n + 1);
        CRect band = bVertical ? CRect(rc.left, rc.bottom - nFar, rc.right, rc.bottom - nNear)
                               : CRect(rc.left + nNear, rc.top, rc.left + nFar, rc.bottom);
        if (band.IsRectEmpty())
            continue;
        if (!bPalette)
            dc.FillSolidRect(&band, cr);
        else
        {
            CBrush brush;
            brush.CreateSolidBrush(cr);
            dc.FillRect(&band, &brush);
        }
    }
}

COLORREF InvertedColor(CDC& dc, COLORREF cr)
{
    return dc.GetNearestColor(RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr)));
}

void PaintCheckMark(CDC& dc, int x, int y, COLORREF cr)
{
    const COLORREF crInverted = InvertedColor(dc, cr);
    for (int i = 0; i < 3; i++)
    {
        dc.SetPixel(x + i, y + i + 2, cr);
        dc.SetPixel(x + i, y + i + 3, cr);
        dc.SetPixel(x + i, y + i + 4, crInverted);
    }
    for (int i = 0; i < 4; i++)
    {
        dc.SetPixel(x + i + 3, y - i + 3, cr);
        dc.SetPixel(x + i + 3, y - i + 4, cr);
        dc.SetPixel(x + i + 3, y - i + 5, crInverted);
    }
}

void PaintRadioDot(CDC& dc, int x, int y, COLORREF cr)
{
    const COLORREF colors[2] = {InvertedColor(dc, cr), cr};
    for (int k = 0; k < 2; k++)
    {
        CBrush brush;
        brush.CreateSolidBrush(colors[k]);
        CPen pen(PS_SOLID, 1, colors[k]);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        CPen* pOldPen = dc.SelectObject(&pen);
        const int d = 1 - k;
        dc.Ellipse(x + d, y + d, x + d + 6, y + d + 6);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
}

void PaintCutCornerFrame(CDC& dc, int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight)
{
    dc.FillSolidRect(x + 1, y, cx - 2, 1, crTopLeft);
    dc.FillSolidRect(x, y + 1, 1, cy - 2, crTopLeft);
    dc.FillSolidRect(x + cx - 1, y + 1, 1, cy - 2, crBottomRight);
    dc.FillSolidRect(x + 1, y + cy - 1, cx - 2, 1, crBottomRight);
}

CRect GetTextRect(CDC& dc, CFont* pFont, const CString& strText)
{
    CFont* pOld = pFont && pFont->GetSafeHandle() ? dc.SelectObject(pFont) : NULL;
    CRect rc(0, 0, 0, 0);
    dc.DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE);
    if (pOld)
        dc.SelectObject(pOld);
    rc.OffsetRect(-rc.left, -rc.top);
    return rc;
}

int GetTextWidth(CDC& dc, CFont* pFont, const CString& strText)
{
    return GetTextRect(dc, pFont, strText).Width();
}

CString GetProgramDirectory()
{
    static CString s_strDirectory;
    if (s_strDirectory.IsEmpty())
    {
        char szPath[MAX_PATH + 1] = "";
        ::GetModuleFileNameA(AfxGetInstanceHandle(), szPath, MAX_PATH);
        CString strPath(szPath);
        const int nSlash = strPath.ReverseFind('\\');
        s_strDirectory = nSlash >= 0 ? strPath.Left(nSlash + 1) : strPath;
    }
    return s_strDirectory;
}

CString GetFaceDirectory(int nSkin)
{
    CString str;
    str.Format("%sFace\\%i\\", (LPCSTR)GetProgramDirectory(), nSkin);
    return str;
}

CString GetSkinImagePath(const CString& strFile, int nSkin)
{
    CString str;
    str.Format("%simages\\%s", (LPCSTR)GetFaceDirectory(nSkin), (LPCSTR)strFile);
    return str;
}

bool IsSafeSkinFileName(const CString& strFile)
{
    return !strFile.IsEmpty() && strFile.FindOneOf("\\/:") < 0 && strFile.Find("..") < 0;
}

CString SkinFileForText(const CString& strText, const char* pszSuffix)
{
    const int nParen = strText.Find('(');
    CString strName = nParen >= 0 ? strText.Left(nParen) : strText;
    if (strName.IsEmpty())
        return CString();
    return strName + pszSuffix;
}

bool LoadBitmapFile(CBitmap& bitmap, const CString& strPath, CPalette* pPalette)
{
    bitmap.DeleteObject();
    return ReadBitmapFile(&bitmap, strPath, pPalette) != FALSE;
}

bool DrawSkinImage(CDC* pDC, int x, int y, int cx, int cy, const CString& strFile, int nSkin)
{
    if (pDC == NULL || !IsSafeSkinFileName(strFile))
        return false;
    CBitmap bitmap;
    if (!LoadBitmapFile(bitmap, GetSkinImagePath(strFile, nSkin), NULL))
        return false;
    BITMAP bm;
    if (!bitmap.GetBitmap(&bm))
        return false;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return false;
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    pDC->StretchBlt(x, y, cx, cy, &dcMem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    dcMem.SelectObject(pOld);
    return true;
}
