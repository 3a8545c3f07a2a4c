// CFont.
#include "fw/Font.h"
#include "fw/DC.h"

// Wraps a GDI font handle: the plain creators pass a new HFONT to Attach and return its result.
// CreatePointFont fills a LOGFONT with the point size in lfHeight, and CreatePointFontIndirect
// turns that into a logical height before calling CreateFontIndirect.
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return (CFont*)CGdiObject::FromHandle(hFont);
}

CFont::CFont()
{
}

CFont::~CFont()
{
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation,
    int nWeight, BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
    BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight,
        bItalic, bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
        nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT logFont;
    memset(&logFont, 0, sizeof(LOGFONT));
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = nPointSize;
    if (lpszFaceName != NULL)
        lstrcpyn(logFont.lfFaceName, lpszFaceName, _countof(logFont.lfFaceName));
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);

    // Tenths of a point to device pixels, then to logical units of the DC.
    LOGFONT logFont = *lpLogFont;
    POINT pt;
    pt.x = 0;
    // A point is 1/72 inch, so tenths are divided by 720: size 120 at 96 dots per inch gives 96 *
    // 120 / 720 = 16 pixels.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720);
    ::DPtoLP(hDC, &pt, 1);
    POINT ptOrg = { 0, 0 };
    ::DPtoLP(hDC, &ptOrg, 1);
    // Subtracting the converted origin removes the DC's window and viewport offsets. The minus
    // sign asks for character height instead of cell height, so 16 under MM_TEXT becomes -16.
    logFont.lfHeight = -abs(pt.y - ptOrg.y);

    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont)
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont);
}
