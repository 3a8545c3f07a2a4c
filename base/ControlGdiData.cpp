/*
 * Builds the one shared set of system colours, brushes, fonts and line heights for drawing
 * controls. The constructor's order matters: the colours come first because the brushes are made
 * from them, the colour depth before the halftone brush, and the fonts before their heights are
 * measured. ReplaceFont later swaps fonts and measures again, while CopyStates takes over the
 * state colours of another object or just remembers that object.
 */
#include "base/ControlGdiData.h"
#include "base/GdiHelpers.h"

namespace {

int CALLBACK FindFamilyProc(const LOGFONTA* pLogFont, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    // 0 stops the enumeration: the family was found.
    return lstrcmpiA(pLogFont->lfFaceName, (LPCSTR)lParam) == 0 ? 0 : 1;
}

bool IsFontFamilyInstalled(LPCSTR lpszFace)
{
    HDC hDC = GetDC(NULL);
    // With a null family Windows lists one font of each family and returns the callback's last
    // value, so 0 means it stopped at a match.
    int nResult = EnumFontFamiliesA(hDC, NULL, (FONTENUMPROCA)FindFamilyProc, (LPARAM)lpszFace);
    ReleaseDC(NULL, hDC);
    return nResult == 0;
}

int TextHeightPlus2(CFont& font)
{
    // A font that could not be created gives height 0 instead of the height of the DC's default
    // font.
    if (font.m_hObject == NULL)
        return 0;
    HDC hDC = GetDC(NULL);
    HGDIOBJ hOld = SelectObject(hDC, font.m_hObject);
    TEXTMETRICA tm;
    GetTextMetricsA(hDC, &tm);
    // The font must leave the DC before the DC is released; a font still selected cannot be
    // deleted properly later.
    SelectObject(hDC, hOld);
    ReleaseDC(NULL, hDC);
    return tm.tmHeight + 2;
}

} // namespace

// Built by the program's start-up in its place of the order (or by the
// first caller), destroyed at the run-time exit.
ControlGdiData* GetControlGdiData()
{
    static ControlGdiData s_controlGdiData;
    return &s_controlGdiData;
}

ControlGdiData::ControlGdiData()
{
    // These two brushes belong to the system and must not be deleted, so the destructor leaves
    // them alone.
    m_hbrBtnHighlight = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    m_hbrBtnShadow = GetSysColorBrush(COLOR_BTNSHADOW);
    m_crBtnFace = GetSysColor(COLOR_BTNFACE);
    m_crBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crBtnText = GetSysColor(COLOR_BTNTEXT);
    m_crWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
    m_cr3DDkShadow = GetSysColor(COLOR_3DDKSHADOW);
    m_cr3DLight = GetSysColor(COLOR_3DLIGHT);
    m_crGrayText = GetSysColor(COLOR_GRAYTEXT);
    m_crHighlight = GetSysColor(COLOR_HIGHLIGHT);
    m_crHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);

    m_defaultState.crBack = m_crBtnFace;
    m_defaultState.crText = m_crBtnText;
    m_defaultState.brBack.CreateSolidBrush(m_crBtnFace);
    for (int i = 0; i < 8; i++)
    {
        // State 0 starts with the button face as background, states 1 to 7 with white. Each brush
        // is made from its crBack, and the two must stay in step.
        m_aStates[i].crBack = i == 0 ? m_crBtnFace : RGB(255, 255, 255);
        m_aStates[i].crText = m_crBtnText;
        m_aStates[i].dwStyle = 0;
        m_aStates[i].brBack.CreateSolidBrush(m_aStates[i].crBack);
    }

    HDC hDC = GetDC(NULL);
    m_nBitsPerPixel = GetDeviceCaps(hDC, BITSPIXEL);
    ReleaseDC(NULL, hDC);

    m_brBtnFace.CreateSolidBrush(m_crBtnFace);
    m_brHighlight.CreateSolidBrush(m_crHighlight);
    CreateHalftoneBrush();
    m_br3DDkShadow.CreateSolidBrush(m_cr3DDkShadow);
    // Null marks a free slot. The destructor deletes any handle found here, so a handle stored in
    // the array belongs to this object.
    for (int i = 0; i < 4; i++)
        m_ahExtra[i] = NULL;

    OSVERSIONINFOA vi;
    // GetVersionExA fails unless the size is set first.
    vi.dwOSVersionInfoSize = sizeof(vi);
    // True for Windows NT below version 5: 4.0 counts as old, 5.0 (Windows 2000) does not.
    m_bOldNT = GetVersionExA(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion < 5;
    m_pOtherStates = NULL;
    m_nLineHeight = 0;
    m_nVertLineHeight = 0;
    CreateFonts();
    MeasureLineHeights();
}

ControlGdiData::~ControlGdiData()
{
    for (int i = 0; i < 4; i++)
    {
        if (m_ahExtra[i] != NULL)
            DeleteObject(m_ahExtra[i]);
        m_ahExtra[i] = NULL;
    }
}

void ControlGdiData::CreateHalftoneBrush()
{
    // With 256 colours or fewer the mixed shade may not be available, so it is imitated by
    // alternating pixels; deeper displays get a solid brush.
    if (m_nBitsPerPixel <= 8)
    {
        // An 8 x 8 checkerboard of face and highlight.
        static const BYTE s_aRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        // A colour pattern, so that its two colours do not depend on the
        // text and background colours of the target.
        HDC hScreen = GetDC(NULL);
        // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
        // monochrome.
        HBITMAP hColor = CreateCompatibleBitmap(hScreen, 8, 8);
        ReleaseDC(NULL, hScreen);
        HDC hDC = CreateCompatibleDC(NULL);
        HGDIOBJ hOld = SelectObject(hDC, hColor);
        // The highest bit is the leftmost pixel: row 0 is 0xAA, so x = 0 tests bit 7 (set,
        // highlight) and x = 1 tests bit 6 (clear, face). Row 1, 0x55, starts with face.
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                SetPixel(hDC, x, y, ((s_aRows[y] >> (7 - x)) & 1) ? m_crBtnHighlight : m_crBtnFace);
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
        // The bitmap is out of the DC by now, and the brush keeps its own copy of the pattern, so
        // the bitmap can be deleted next.
        m_brHalftone.Attach(CreatePatternBrush(hColor));
        DeleteObject(hColor);
    }
    else
    {
        // The midpoint of each channel: face 240 and highlight 255 give 240 + 15 / 2 = 247. The
        // difference is a signed int, so a highlight darker than the face works too.
        int r = GetRValue(m_crBtnFace) + (GetRValue(m_crBtnHighlight) - GetRValue(m_crBtnFace)) / 2;
        int g = GetGValue(m_crBtnFace) + (GetGValue(m_crBtnHighlight) - GetGValue(m_crBtnFace)) / 2;
        int b = GetBValue(m_crBtnFace) + (GetBValue(m_crBtnHighlight) - GetBValue(m_crBtnFace)) / 2;
        m_brHalftone.CreateSolidBrush(RGB(r, g, b));
    }
}

void ControlGdiData::SetNormalFont(const LOGFONTA& lf)
{
    // The old fonts go first, since each CFont can hold only one handle.
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontUnderline.DeleteObject();
    LOGFONTA lfCopy = lf;
    m_fontNormal.CreateFontIndirect(&lfCopy);
    lfCopy.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lfCopy);
    // Starts again from the given font, so that the underlined font does not inherit the bold
    // weight.
    lfCopy = lf;
    lfCopy.lfUnderline = TRUE;
    m_fontUnderline.CreateFontIndirect(&lfCopy);
}

void ControlGdiData::CreateFonts()
{
    NONCLIENTMETRICSA ncm;
    // If the query below fails, the zeros remain: height 0 asks for the default size, and
    // character set 0 leads to the Tahoma branch.
    memset(&ncm, 0, sizeof(ncm));
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);

    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = ncm.lfMenuFont.lfHeight;
    lf.lfWeight = ncm.lfMenuFont.lfWeight;
    lf.lfItalic = ncm.lfMenuFont.lfItalic;
    lf.lfCharSet = DEFAULT_CHARSET;
    BYTE nMenuCharset = ncm.lfMenuFont.lfCharSet;
    // Character sets 0 to 2 are ANSI, default and symbol. Any other, such as a Chinese one, keeps
    // the menu's own face, which can show its characters.
    if (nMenuCharset <= 2)
        lstrcpynA(lf.lfFaceName, IsFontFamilyInstalled("Tahoma") ? "Tahoma" : "MS Sans Serif", LF_FACESIZE);
    else
        lstrcpynA(lf.lfFaceName, ncm.lfMenuFont.lfFaceName, LF_FACESIZE);
    SetNormalFont(lf);

    LOGFONTA lfVert;
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lfVert), &lfVert) != 0)
    {
        lfVert.lfHeight = ncm.lfMenuFont.lfHeight;
        lfVert.lfWeight = ncm.lfMenuFont.lfWeight;
        lfVert.lfItalic = ncm.lfMenuFont.lfItalic;
        lstrcpynA(lfVert.lfFaceName, "Arial", LF_FACESIZE);
        lfVert.lfOrientation = 900;
        // Angles are in tenths of a degree, counter-clockwise: 2700 makes the text run down, 900
        // makes it run up. In the default graphics mode the escapement turns the characters as
        // well.
        lfVert.lfEscapement = 2700;
        m_fontVertDown.CreateFontIndirect(&lfVert);
        lfVert.lfEscapement = 900;
        m_fontVertUp.CreateFontIndirect(&lfVert);
    }
}

void ControlGdiData::MeasureLineHeights()
{
    m_nLineHeight = TextHeightPlus2(m_fontNormal);
    m_nVertLineHeight = TextHeightPlus2(m_fontVertDown);
}

// A non-zero nWhich rebuilds the normal, bold and underlined fonts from one description; 0
// replaces only the downward font and leaves the upward one. The old fonts are deleted, so handles
// fetched earlier must not be used afterwards.
BOOL ControlGdiData::ReplaceFont(const LOGFONTA* pLogFont, int nWhich)
{
    if (pLogFont == NULL)
        return FALSE;
    BOOL bDone;
    if (nWhich != 0)
    {
        SetNormalFont(*pLogFont);
        bDone = m_fontNormal.m_hObject != NULL && m_fontBold.m_hObject != NULL && m_fontUnderline.m_hObject != NULL;
    }
    else
    {
        m_fontVertDown.DeleteObject();
        LOGFONTA lf = *pLogFont;
        bDone = m_fontVertDown.CreateFontIndirect(&lf);
    }
    // Measured even after a failure; a missing font then gives height 0.
    MeasureLineHeights();
    return bDone;
}

void ControlGdiData::CopyStates(int nWhich, ControlGdiData* pOther)
{
    // Only the pointer is kept here, null included. The destructor does not delete it, so the
    // other object stays its owner's and must outlive its use.
    if (nWhich == 1)
    {
        m_pOtherStates = pOther;
        return;
    }
    if (pOther == NULL || pOther == this)
        return;
    m_defaultState.crBack = pOther->m_defaultState.crBack;
    m_defaultState.crText = pOther->m_defaultState.crText;
    // The colour is copied but not the brush handle: each object keeps and frees its own brushes.
    SetBrushColor(&m_defaultState.brBack, m_defaultState.crBack);
    for (int i = 0; i < 8; i++)
    {
        m_aStates[i].crBack = pOther->m_aStates[i].crBack;
        m_aStates[i].crText = pOther->m_aStates[i].crText;
        m_aStates[i].dwStyle = pOther->m_aStates[i].dwStyle;
        SetBrushColor(&m_aStates[i].brBack, m_aStates[i].crBack);
    }
}
