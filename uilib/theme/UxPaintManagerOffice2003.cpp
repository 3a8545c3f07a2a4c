/*
 * Derives the colours of the Office 2003 look and renders its three gradient pictures. A rebuild
 * drops the old slots and pictures, reloads the theme state, lets the XP look fill the colour map,
 * and then adds the shades 3000 to 3025 from the taskband colours or, without them, from system
 * colours. The pictures come last, because their pixels are blended from slots 3000 and 3001. A
 * new object has no pictures until RebuildColorMap has run, and at 8 bits per pixel or less it
 * makes none, so painters must test the bitmap handle before they use one.
 */
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxHls.h"
#include "uilib/UxGlobals.h"

#include <math.h>
#include <vector>

IMPLEMENT_DYNCREATE(CUxPaintManagerOffice2003, CUxPaintManagerXP)

namespace {

const int N = CUxPaintManagerOffice2003::BITMAP_EXTENT;

// The factors are in thousandths and the result is cut, not rounded: 200,100,50 scaled by 857
// gives 171,85,42. Factors up to 1000 keep the channels within a byte.
COLORREF Scale(COLORREF cr, int r, int g, int b)
{
    return RGB(GetRValue(cr) * r / 1000, GetGValue(cr) * g / 1000, GetBValue(cr) * b / 1000);
}

// The menu background of the flat look, from a base colour.
COLORREF MenuBackgroundOf(COLORREF crBase)
{
    const COLORREF X1 = AdjustHLS(crBase, 0, 0.95, -0.05);
    const int r = GetRValue(X1), g = GetGValue(X1);
    // Red moves 40 percent and green 20 percent of the way to 255 while blue stays, which warms
    // the shade: 200,200,200 becomes 222,211,200.
    const COLORREF X2 = RGB((BYTE)(r + ::MulDiv(255 - r, 40, 100)), (BYTE)(g + ::MulDiv(255 - g, 20, 100)),
        GetBValue(X1));
    return AdjustHLS(X2, 0, 0.06, 0.05);
}

double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// v is the weight of crA: 0.25 between channel values 200 and 100 gives 125. It must lie between 0
// and 1, or the cast to BYTE could wrap; callers clamp it first.
COLORREF Blend(COLORREF crA, COLORREF crB, double v)
{
    auto ch = [v](int a, int b) { return (BYTE)(int)(v * a + (1 - v) * b); };
    return RGB(ch(GetRValue(crA), GetRValue(crB)), ch(GetGValue(crA), GetGValue(crB)),
        ch(GetBValue(crA), GetBValue(crB)));
}

} // namespace

CUxPaintManagerOffice2003::CUxPaintManagerOffice2003()
    : m_szMenuIcon(16, 16), m_nToolbarEdge(-1), m_szRoundCorner(4, 4), m_crBase((COLORREF)-1),
      m_crAccent((COLORREF)-1)
{
    m_nLookFlags = LOOK_2003_CHEVRON;
    // These are slot numbers in the colour map, not colours, so they stay valid when
    // RebuildColorMap fills the slots anew.
    m_nIconColumn[0] = 3015;
    m_nIconColumn[1] = 3016;
    m_nIconColumn[2] = 3017;
    m_nIconColumn[3] = 3018;
    m_pGlyphArrow = &UxGlobals::CustomizeArrow();
    m_pGlyphChevron = &UxGlobals::SmallChevron();
    m_pGlyphArrowTurned = &UxGlobals::CustomizeArrowCcw();
    m_pGlyphChevronTurned = &UxGlobals::SmallChevronCw();
    for (CSize& size : m_szBitmaps)
        size = CSize(0, 0);
    // A 16 by 16 square with its corners cut off by 4 pixels.
    const POINT octagon[] = {{4, 0}, {11, 0}, {15, 4}, {15, 11}, {11, 15}, {4, 15}, {0, 11}, {0, 4}};
    m_rgnOctagon.CreatePolygonRgn(const_cast<POINT*>(octagon), 8, ALTERNATE);
}

CUxPaintManagerOffice2003::~CUxPaintManagerOffice2003() {}

COLORREF CUxPaintManagerOffice2003::GetMenuShadowColor()
{
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    // The value -1 stands for no colour when the taskband colours could not be read.
    return holder.HasTaskbandColors() ? holder.GetTaskbandColor(UXTB_FILL_HINT) : (COLORREF)-1;
}

void CUxPaintManagerOffice2003::RebuildColorMap()
{
    // Slots from an earlier rebuild must not survive, since the system colour branch sets neither
    // these nor the toolbar edge.
    for (int& n : m_nButtonGradient)
        n = -1;
    m_nToolbarEdge = -1;
    m_crBase = m_crAccent = (COLORREF)-1;
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    // The state is cleared before the load so that the theme is read again, and both happen before
    // the base class builds its map.
    holder.ClearThemeState(UXTHEME_FUNCTIONS | UXTHEME_TASKBAND);
    holder.LoadThemeApi();
    CUxPaintManagerXP::RebuildColorMap();
    for (int i = 0; i < BITMAP_COUNT; i++)
    {
        // MakeBitmap attaches to an empty CBitmap, so the old handle has to go first. This also
        // leaves no outdated picture behind when the low colour case returns early.
        m_bitmaps[i].DeleteObject();
        m_szBitmaps[i] = CSize(0, 0);
    }

    if (GetScreenBitsPerPixel() <= 8)
    {
        AddMappedColor(UXC_2003_PANE_BORDER, GetColor(COLOR_BTNSHADOW));
        return;
    }

    const bool bTaskband = holder.HasTaskbandColors();
    if (bTaskband)
    {
        // F: hue and saturation of the fill hint, lightness between the
        // light and shadow edges; ACC: the accent hint.
        UxHls hls = UxRgbToHls(holder.GetTaskbandColor(UXTB_FILL_HINT));
        hls.l = (UxRgbToHls(holder.GetTaskbandColor(UXTB_EDGE_LIGHT)).l
                    + UxRgbToHls(holder.GetTaskbandColor(UXTB_EDGE_SHADOW)).l) / 2;
        const COLORREF F = UxHlsToRgb(hls);
        const COLORREF ACC = holder.GetTaskbandColor(UXTB_ACCENT_HINT);
        m_crBase = F;
        m_crAccent = ACC;

        AddMappedColor(UXC_FACE, AdjustHLS(F, 0, 0.2, 0));
        AddMappedColor(UXC_FACE_HOT, AdjustHLS(ACC, 0, 0.6, 0.45));
        MapColor(UXC_XP_DARK_FACE, COLOR_BTNFACE);
        // The edge colours share this one slot, so they change together.
        const int nEdges = InstallColor(AdjustHLS(F, 0, -0.25, 0));
        for (int n = UXC_LIGHT; n <= UXC_DKSHADOW_PUSHED; n++)
            MapColor(n, nEdges);
        for (int n : {2002, 2004, 2006, 2008})
            MapColor(n, nEdges);
        MapColor(UXC_TEXT, COLOR_BTNTEXT);
        MapColor(UXC_TEXT_PUSHED, COLOR_BTNTEXT);
        MapColor(UXC_XP_DISABLED_TEXT, COLOR_BTNSHADOW);
        MapColor(UXC_XP_HOT_PUSHED_TEXT, COLOR_BTNTEXT);
        AddMappedColor(UXC_XP_DARK_FACE, AdjustHLS(F, 0, 0.2, 0));
        AddMappedColor(UXC_XP_MENU_BK, MenuBackgroundOf(F));
        AddMappedColor(UXC_XP_SEPARATOR, Scale(F, 857, 857, 857));
        AddMappedColor(UXC_XP_PUSHED, AdjustHLS(ACC, 0, -0.3, 0.45));
        AddMappedColor(UXC_XP_HOT_BORDER,
            AdjustHLS(AdjustHLS(AdjustHLS(F, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0));
        AddMappedColor(UXC_XP_RARE_COLUMN, Scale(F, 999, 995, 995));
        AddMappedColor(UXC_XP_MENU_BORDER, AdjustHLS(F, 0, -0.68, 0));
        AddMappedColor(UXC_XP_FLOAT_BK2, AdjustHLS(F, 0, 0.5, 0));

        // The table reads UXC_XP_MENU_BK and UXC_XP_DARK_FACE while it is being built, so both
        // must have been mapped above.
        const struct { int n; COLORREF cr; } table[] = {
            {3000, AdjustHLS(F, 0, 0.3, 0)}, {3001, AdjustHLS(F, 0, 0, 0.1)},
            {3010, AdjustHLS(F, 0, 0.98, 0)}, {3011, AdjustHLS(F, 0, -0.45, 0)},
            {3003, AdjustHLS(F, 0, -0.6, 0)}, {3002, AdjustHLS(F, 0, 0.95, 0)},
            {3004, AdjustHLS(F, 0, -0.1, 0)}, {3005, AdjustHLS(F, 0, -0.6, 0)},
            {3006, AdjustHLS(ACC, 0, 0.85, 0)}, {3007, AdjustHLS(ACC, 0, -0.05, 0)},
            {3008, AdjustHLS(ACC, 0, 0.3, 0)}, {3009, AdjustHLS(ACC, 0, -0.3, 0)},
            {3012, AdjustHLS(F, 0, 0.97, 0)}, {3013, AdjustHLS(F, 0, -0.97, 0)},
            {3014, AdjustHLS(GetColor(UXC_XP_MENU_BK), 0, -0.05, 0)}, {3015, AdjustHLS(F, 0, 0.75, 0)},
            {3016, AdjustHLS(GetColor(UXC_XP_DARK_FACE), 0, -0.1, 0)}, {3017, AdjustHLS(F, 0, 0.3, 0)},
            {3018, AdjustHLS(F, 0, -0.25, 0)},
            {3019, AdjustHLS(ACC, 0, 0.8, 0)}, {3020, AdjustHLS(ACC, 0, 0.2, 0)},
            {3021, AdjustHLS(ACC, 0, 0.4, 0)}, {3022, AdjustHLS(ACC, 0, -0.05, 0)},
            {3023, AdjustHLS(ACC, 0, -0.3, 0.75)}, {3024, AdjustHLS(ACC, 0, 0.5, 0)},
        };
        for (const auto& entry : table)
            AddMappedColor(entry.n, entry.cr);
        for (int i = 0; i < 6; i++)
            m_nButtonGradient[i] = 3019 + i;
        // A slot of 0 or more also tells PaintChevronButton to run its gradient over the whole
        // button.
        m_nToolbarEdge = UXC_2003_TOOLBAR_EDGE;
        AddMappedColor(3025, AdjustHLS(F, 0, 0.77, 0));

        // The system entries take the look's shades (the brushes stay).
        InstallColor(F, COLOR_BTNFACE);
        InstallColor(AdjustHLS(F, 0, 0.45, 0.1), COLOR_3DLIGHT);
        InstallColor(AdjustHLS(F, 0, 0.75, 0), COLOR_BTNHIGHLIGHT);
        InstallColor(AdjustHLS(F, 0, -0.45, 0.1), COLOR_BTNSHADOW);
        InstallColor(AdjustHLS(F, 0, -0.75, 0), COLOR_3DDKSHADOW);
    }
    else
    {
        for (int n : {3000, 3010, 3002, 3012, 3015, 3025})
            MapColor(n, COLOR_WINDOW);
        MapColor(3001, COLOR_BTNFACE);
        MapColor(3018, COLOR_BTNFACE);
        MapColor(3013, COLOR_3DDKSHADOW);
        const COLORREF crShadow = GetColor(COLOR_BTNSHADOW), crPushed = GetColor(UXC_XP_PUSHED);
        // Read before UXC_XP_MENU_BK is replaced at the end of this branch, so 3014 and 3017
        // derive from the shade that the base class left.
        const COLORREF crMenu = GetColor(UXC_XP_MENU_BK);
        AddMappedColor(3011, AdjustHLS(GetColor(COLOR_BTNFACE), 0, -0.2, 0));
        AddMappedColor(3003, AdjustHLS(crShadow, 0, 0.2, 0));
        AddMappedColor(3004, AdjustHLS(crShadow, 0, 0.25, 0));
        AddMappedColor(3005, AdjustHLS(crShadow, 0, -0.1, 0));
        // 3006 shares the slot just added for 3007, so a gradient between the two is a flat colour
        // here. The same goes for 3008 and 3009.
        MapColor(3006, AddMappedColor(3007, AdjustHLS(crPushed, 0, 0.3, 0)));
        MapColor(3008, AddMappedColor(3009, AdjustHLS(crPushed, 0, 0.6, 0)));
        AddMappedColor(3014, AdjustHLS(crMenu, 0, -0.05, 0));
        AddMappedColor(3016, GetColor(UXC_XP_DARK_FACE));
        AddMappedColor(3017, crMenu);
        AddMappedColor(UXC_XP_MENU_BK, AdjustHLS(crMenu, 0, 0.3, 0));
    }
    BuildBitmaps(bTaskband);
}

void CUxPaintManagerOffice2003::ComputeBarPixels(COLORREF crA, COLORREF crB, bool bTaskband, bool bVerticalBar,
    COLORREF* pPixels)
{
    // The root of 131072 is the diagonal of a 256 by 256 square, about 362. With dNorm about 381,
    // the root taken for s below never gets a negative argument.
    const double dRoot = sqrt(131072.0);
    const double dNorm = dRoot + sqrt(dRoot);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
        {
            const int p = bVerticalBar ? x : y;
            const double t = (256.0 - 2.0 * p) / 256.0;
            double v;
            if (bTaskband)
            {
                const double k = 0.2 * (4 * t + t * fabs(t));
                v = k >= 0 ? 1 : 1 + k;
            }
            else
            {
                const double r = sqrt((double)x * x + (double)y * y);
                const double s = sqrt(1 - (r + sqrt(r)) / dNorm);
                const double k = t * t * t;
                // s fades from the top left corner to the opposite one. The cube keeps the sign of
                // t and pulls v to 1 at the starting edge and towards 0 at the far edge; in the
                // middle v is s alone.
                v = k > 0 ? s + (1 - s) * k : k < 0 ? s * (1 + k) : s;
            }
            pPixels[y * N + x] = Blend(crA, crB, Clamp01(v));
        }
}

void CUxPaintManagerOffice2003::ComputeAreaPixels(COLORREF crP, COLORREF crQ, COLORREF* pPixels)
{
    const double dNorm = sqrt(95846.4);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
        {
            // y counts one eighth as much as x, so the picture changes mainly from left to right.
            // f is 1 at the top left, which gives crQ, and about 0.18 at x 255 in the top row,
            // where crP dominates.
            const double f = 1 - sqrt((double)x * x + (double)y * y / 64) / dNorm;
            auto ch = [f](int p, int q) { return (BYTE)(int)(p + (q - p) * f); };
            pPixels[y * N + x] = RGB(ch(GetRValue(crP), GetRValue(crQ)), ch(GetGValue(crP), GetGValue(crQ)),
                ch(GetBValue(crP), GetBValue(crQ)));
        }
}

bool CUxPaintManagerOffice2003::MakeBitmap(int nBitmap, const COLORREF* pPixels)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = N;
    bmi.bmiHeader.biHeight = -N;   // top row first
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap == NULL || pBits == NULL)
    {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return false;
    }
    DWORD* pOut = (DWORD*)pBits;
    for (int i = 0; i < N * N; i++)
        pOut[i] = (GetRValue(pPixels[i]) << 16) | (GetGValue(pPixels[i]) << 8) | GetBValue(pPixels[i]);
    // The CBitmap owns the handle from here on.
    m_bitmaps[nBitmap].Attach(hBitmap);
    m_szBitmaps[nBitmap] = CSize(N, N);
    return true;
}

void CUxPaintManagerOffice2003::BuildBitmaps(bool bTaskband)
{
    const COLORREF c3000 = GetColor(3000), c3001 = GetColor(3001);
    // Only the bar pictures use the adjusted pair; the area picture below takes 3000 and 3001 as
    // they are.
    const COLORREF crA = bTaskband ? AdjustHLS(c3000, 0, 0.5, 0.2) : c3000;
    const COLORREF crB = bTaskband ? AdjustHLS(c3001, 0, -0.3, -0.2) : c3001;
    std::vector<COLORREF> pixels(N * N);
    ComputeBarPixels(crA, crB, bTaskband, false, pixels.data());
    MakeBitmap(BITMAP_HORZ_BAR, pixels.data());
    ComputeBarPixels(crA, crB, bTaskband, true, pixels.data());
    MakeBitmap(BITMAP_VERT_BAR, pixels.data());
    ComputeAreaPixels(c3000, c3001, pixels.data());
    MakeBitmap(BITMAP_AREA, pixels.data());
}

int CUxPaintManagerOffice2003::GetMenuCheckExtent()
{
    // With the 16 pixel menu icon set in the constructor the result is at least 18.
    const int n = ::GetSystemMetrics(SM_CYMENUCHECK);
    return n > m_szMenuIcon.cy + 2 ? n : m_szMenuIcon.cy + 2;
}

bool CUxPaintManagerOffice2003::HasDockerBackground(CWnd*, LPARAM)
{
    // Has to keep the same depth limit as RebuildColorMap, which makes no pictures at 8 bits or
    // less.
    return GetScreenBitsPerPixel() > 8;
}

CSize& CUxPaintManagerOffice2003::GetToolbarButtonOffset(CSize& size)
{
    size = m_szRoundCorner;
    return size;
}

COLORREF CUxPaintManagerOffice2003::GetIconFadeColor() { return GetColor(COLOR_BTNFACE); }
double CUxPaintManagerOffice2003::GetIconFadeFactor() { return 0.7; }
