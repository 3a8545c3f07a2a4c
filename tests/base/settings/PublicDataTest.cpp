// The display-settings object: construction defaults, the font zoom and its
// registry value, fonts and brushes; the control kit's GDI record.
#include "base/PublicData.h"
#include "base/ControlGdiData.h"
#include "base/GdiHelpers.h"
#include "fw/gdi/Canvas.h"
#include <gtest/gtest.h>

namespace {

// Ordered from the deepest key up to the topmost, because RegDeleteKeyA refuses a key that still
// has subkeys; each deletion clears the way for the next.
const char* const ZOOM_PARENT_KEYS[] = {
    "Software\\Pelloran Corp\\Client Software\\qel股票分析软件\\Font Settings",
    "Software\\Pelloran Corp\\Client Software\\qel股票分析软件",
    "Software\\Pelloran Corp\\Client Software",
    "Software\\Pelloran Corp",
};

// Results are ignored on purpose of the call order: a key that doesn't exist, or a parent that
// still holds other subkeys, is simply left as it is.
void RemoveZoomKey()
{
    for (const char* pszKey : ZOOM_PARENT_KEYS)
        RegDeleteKeyA(HKEY_CURRENT_USER, pszKey);
}

// Stores the float's raw four bytes as REG_BINARY, the form ReadZoom reads back. RegCreateKeyExA
// also makes the missing parent keys. ASSERT_EQ needs a void function, and a failure leaves this
// helper, not the calling test.
void StoreZoom(float fZoom)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, NULL, 0,
                                             KEY_ALL_ACCESS, NULL, &hKey, NULL));
    RegSetValueExA(hKey, "Font Zoom", 0, REG_BINARY, (const BYTE*)&fZoom, sizeof(fZoom));
    RegCloseKey(hKey);
}

// Returns false for a missing key as well as for a missing value, so a caller that expects false
// can't tell the two apart.
bool ReadZoom(float& fZoom)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    // On input the size is the buffer's capacity; a stored value longer than four bytes makes the
    // query fail rather than overrun fZoom.
    DWORD dwSize = sizeof(fZoom);
    LONG nResult = RegQueryValueExA(hKey, "Font Zoom", NULL, NULL, (BYTE*)&fZoom, &dwSize);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

// Cleaning before the test removes a key left by an aborted run; cleaning after it keeps the zoom
// from reaching later tests. The test body's CPublicData objects are already destroyed when
// TearDown runs.
class FontZoomTest : public testing::Test
{
protected:
    void SetUp() override { RemoveZoomKey(); }
    void TearDown() override { RemoveZoomKey(); }
};

} // namespace

// These checks run on the program-wide object, so they hold as long as nothing earlier in the
// process has loaded a page style or filled its lists.
TEST(PublicData, TheOneObjectAndItsDefaults)
{
    CPublicData* pData = GetDisplaySettings();
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(pData, GetDisplaySettings());
    EXPECT_EQ(CString("自选板块"), pData->GetSelfBlockName());
    EXPECT_EQ(3, pData->GetVisibleCountLimit());
    EXPECT_EQ(0u, pData->GetDisplayOptions());
    EXPECT_EQ(0u, pData->GetDisplayOptions2());
    EXPECT_EQ(128, pData->GetPageStyle().m_nStyleId);
    EXPECT_EQ(1, pData->GetPageStyle().m_nShowWindowTab);
    EXPECT_TRUE(pData->GetPageStyle().m_strName.IsEmpty());
    // The formula engine hands its main data source over when it installs
    // it (tests/formula/datasource); the settings make it the default.
    EXPECT_EQ(pData->GetDataSource(), FormulaCurrentDataSource());
    EXPECT_EQ(0, pData->GetColorList()->GetSize());
    EXPECT_EQ(0, pData->GetOptionList()->GetSize());
    EXPECT_EQ(0, pData->GetSharedObjects()->GetSize());
    // With nothing registered these lookups give null, whereas an item record without a font,
    // below, falls back to a shared one.
    EXPECT_EQ(nullptr, pData->GetCursor(1));
    EXPECT_EQ(nullptr, pData->GetControlFont(1001, 0));

    // The fallback font of items without a font.
    FontStyleItem item;
    EXPECT_EQ(-1, item.m_nId);
    ASSERT_NE(nullptr, item.GetFont());
    EXPECT_EQ(CPublicData::GetFallbackFont(), item.GetFont());
    LOGFONTA lf;
    item.GetFont()->GetLogFont(&lf);
    EXPECT_STREQ("楷体_GB2312", lf.lfFaceName);
    // A negative lfHeight asks for a character height of 18 units rather than a cell height.
    EXPECT_EQ(-18, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);

    LineStyleItem line;
    EXPECT_EQ(-1, line.m_nKind);
    EXPECT_EQ(0xFFFFFFu, line.m_crColor);
    EXPECT_EQ(0, line.m_nPenStyle);
    EXPECT_EQ(0, line.m_nPenWidth);
}

// Set enters a record in a list and, under its key, in a map. The map hands back the record's own
// address, so a record has to outlive its use through the map.
TEST(PublicData, ItemRecordsEnterTheirLists)
{
    CPtrArray list;
    SysOptionMap map(10);
    SysOptionItem first, second;
    first.Set(4000, "选项一", 0x10, &list, SYSOPTION_SWITCH, "1", &map);
    second.Set(4001, "选项二", 0x10, &list, SYSOPTION_VALUE, "8", &map);  // the key is taken
    // Both records are in the list although they share key 0x10; the duplicate loses just its map
    // entry, and the lookup still finds the first.
    EXPECT_EQ(2, list.GetSize());
    SysOptionItem* pFound = NULL;
    ASSERT_TRUE(map.Lookup(0x10, pFound));
    EXPECT_EQ(&first, pFound);
    SysOptionItem third;
    third.Set(4002, "选项三", 0x20, NULL, SYSOPTION_VALUE, "", &map);  // no list: no map entry either
    EXPECT_FALSE(map.Lookup(0x20, pFound));
    EXPECT_EQ(255, SysOptionItem().m_nKind);

    CPtrArray colours;
    LineStyleItem line;
    line.Set(9, RGB(255, 60, 60), "上涨", &colours, -1, 0);
    EXPECT_EQ(1, colours.GetSize());
    // The pen style -1 is kept as passed, not replaced by the constructor's 0.
    EXPECT_EQ(-1, line.m_nPenStyle);

    CPtrArray fonts;
    FontStyleItem font;
    font.Set(2000, CreateNamedFont("宋体", 12, 0), "标题", &fonts);
    EXPECT_EQ(1, fonts.GetSize());
    EXPECT_NE(CPublicData::GetFallbackFont(), font.GetFont());
}

// A non-zero step adds that many tenths to the current zoom and is refused as a whole if the
// result leaves the range. Step 0 goes back to 1.0 and returns false when the zoom is there
// already.
TEST_F(FontZoomTest, StepsStayWithinTheRange)
{
    CPublicData data;  // no registry key: 1.0
    EXPECT_FLOAT_EQ(1.0f, data.GetFontZoom());
    EXPECT_TRUE(data.StepFontZoom(1));
    EXPECT_FLOAT_EQ(1.1f, data.GetFontZoom());
    EXPECT_FALSE(data.IsFontZoomAtLimit(true));
    EXPECT_TRUE(data.StepFontZoom(1));
    EXPECT_FLOAT_EQ(1.2f, data.GetFontZoom());
    // Tenths have no exact binary form and the sum lands just above 1.3, so stepping up from 1.0
    // ends at 1.2.
    EXPECT_TRUE(data.IsFontZoomAtLimit(true));  // 1.2 + 0.1 already exceeds 1.3
    EXPECT_FALSE(data.StepFontZoom(1));         // refused, not clamped
    EXPECT_FLOAT_EQ(1.2f, data.GetFontZoom());
    EXPECT_TRUE(data.StepFontZoom(0));
    EXPECT_FLOAT_EQ(1.0f, data.GetFontZoom());
    EXPECT_FALSE(data.StepFontZoom(0));

    EXPECT_TRUE(data.StepFontZoom(-1));
    EXPECT_FLOAT_EQ(0.9f, data.GetFontZoom());
    EXPECT_TRUE(data.StepFontZoom(-1));
    EXPECT_FLOAT_EQ(0.8f, data.GetFontZoom());
    EXPECT_TRUE(data.IsFontZoomAtLimit(false));
    EXPECT_FALSE(data.StepFontZoom(-1));  // 0.7 is refused
    EXPECT_FLOAT_EQ(0.8f, data.GetFontZoom());
    // The destination decides, not the size of the step: 0.8 - 0.6 = 0.2 is refused, while the
    // next call's 0.8 + 0.3 = 1.1 is accepted.
    EXPECT_FALSE(data.StepFontZoom(-6));
    EXPECT_TRUE(data.StepFontZoom(3));
    // EXPECT_FLOAT_EQ allows four units in the last place, about 4.8e-7 here; the wider 1e-6
    // leaves room for the rounding of several steps.
    EXPECT_NEAR(1.1, data.GetFontZoom(), 1e-6);
}

TEST_F(FontZoomTest, TheRegistryValueIsReadAndWrittenOnlyWhenTheKeyExists)
{
    {
        // Each object lives in its own block, so it is gone before the registry is read; the check
        // holds whether the zoom is saved on the step or on destruction.
        CPublicData data;
        EXPECT_FLOAT_EQ(1.0f, data.GetFontZoom());
        data.StepFontZoom(1);
    }
    float fZoom = 0;
    EXPECT_FALSE(ReadZoom(fZoom));  // the key is never created

    StoreZoom(0.0f);
    {
        CPublicData data;
        EXPECT_FLOAT_EQ(1.0f, data.GetFontZoom());  // 0.0 counts as 1.0
    }

    StoreZoom(1.25f);
    {
        CPublicData data;
        // A stored zoom is used as it is, not rounded to tenths; the step down then gives 1.25 -
        // 0.1 = 1.15, which is the value found in the registry below.
        EXPECT_FLOAT_EQ(1.25f, data.GetFontZoom());
        EXPECT_FALSE(data.StepFontZoom(1));  // 1.35 is refused
        EXPECT_FLOAT_EQ(1.25f, data.GetFontZoom());
        EXPECT_TRUE(data.StepFontZoom(-1));
    }
    ASSERT_TRUE(ReadZoom(fZoom));
    EXPECT_FLOAT_EQ(1.15f, fZoom);
}

// In both cases the underlined font is two units smaller than the source and has a negative
// height: -12 becomes -10, and 16 becomes -14. The face is kept except for System, which is
// replaced together with its character set (1 is DEFAULT_CHARSET).
TEST(PublicData, UnderlineFonts)
{
    CPublicData* pData = GetDisplaySettings();
    CFont arial;
    arial.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* pLink = pData->GetUnderlineFont((HFONT)arial.m_hObject);
    ASSERT_NE(nullptr, pLink);
    LOGFONTA lf;
    pLink->GetLogFont(&lf);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(-10, lf.lfHeight);
    EXPECT_TRUE(lf.lfUnderline);

    CFont system;
    system.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System");
    pLink = pData->GetUnderlineFont((HFONT)system.m_hObject);
    ASSERT_NE(nullptr, pLink);
    pLink->GetLogFont(&lf);
    EXPECT_STREQ("宋体", lf.lfFaceName);
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_EQ(1, lf.lfCharSet);
    EXPECT_TRUE(lf.lfUnderline);

    EXPECT_EQ(nullptr, pData->GetUnderlineFont(NULL));
}

TEST(PublicData, BrushesMeasuresAndSplits)
{
    CPublicData* pData = GetDisplaySettings();
    CBrush* pBrush = pData->SetBrushColor(RGB(10, 20, 30));
    ASSERT_NE(nullptr, pBrush);
    LOGBRUSH lb;
    // Reads the colour from the GDI object itself, not from a value the settings remember.
    GetObjectA(pBrush->m_hObject, sizeof(lb), &lb);
    EXPECT_EQ(RGB(10, 20, 30), lb.lbColor);

    Canvas canvas(200, 50);
    CFont* pLarge = CreateNamedFont("宋体", 24, 0);
    CFont* pSmall = CreateNamedFont("宋体", 12, 0);
    CFont* pOld = canvas.dc().SelectObject(pLarge);
    // The expected widths are taken separately, whole digits in the large font and decimals in the
    // small one.
    CSize sizeWhole = canvas.dc().GetTextExtent("12", 2);
    canvas.dc().SelectObject(pSmall);
    CSize sizeDecimals = canvas.dc().GetTextExtent("34", 2);
    // The whole part is measured in the font selected in the device context, so the large one must
    // be back in place before the call.
    canvas.dc().SelectObject(pLarge);
    CSize size;
    pData->MeasureNumberText(size, &canvas.dc(), "12.34%", -1, pSmall);
    // Neither the point nor the percent sign adds to the width when a decimals font is given.
    EXPECT_EQ(sizeWhole.cx + sizeDecimals.cx, size.cx);
    EXPECT_EQ(std::max(sizeWhole.cy, sizeDecimals.cy), size.cy);
    EXPECT_EQ(pLarge, canvas.dc().GetCurrentFont());  // the font is restored
    pData->MeasureNumberText(size, &canvas.dc(), "12.34%", -1, NULL);
    // Without a decimals font the text is measured in one piece, all six characters with point and
    // sign.
    EXPECT_EQ(canvas.dc().GetTextExtent("12.34%", 6).cx, size.cx);
    // A length of 2 cuts the text to "12", so no decimals are left to measure; -1 took the full
    // string.
    pData->MeasureNumberText(size, &canvas.dc(), "12.34%", 2, pSmall);
    EXPECT_EQ(sizeWhole.cx, size.cx);
    // A font must be deselected before it is deleted, as GDI doesn't destroy an object that is
    // still selected.
    canvas.dc().SelectObject(pOld);
    delete pLarge;
    delete pSmall;

    CStringArray parts;
    // Each character of the second argument separates, and empty pieces are dropped: what remains
    // is a, b and c.
    EXPECT_EQ(3, pData->SplitText(",a;;b,c,", ",;", parts));
    EXPECT_EQ(CString("b"), parts[1]);
}

TEST(ControlGdiData, SystemColoursFontsAndStates)
{
    ControlGdiData* pGdi = GetControlGdiData();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pGdi->m_crBtnFace);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), pGdi->m_crHighlightText);
    EXPECT_EQ(RGB(255, 255, 255), pGdi->m_aStates[3].crBack);
    EXPECT_EQ(pGdi->m_crBtnFace, pGdi->m_aStates[0].crBack);
    EXPECT_NE(nullptr, pGdi->m_brHalftone.m_hObject);
    ASSERT_NE(nullptr, pGdi->m_fontNormal.m_hObject);
    LOGFONTA lf;
    pGdi->m_fontBold.GetLogFont(&lf);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    pGdi->m_fontUnderline.GetLogFont(&lf);
    EXPECT_TRUE(lf.lfUnderline);
    ASSERT_NE(nullptr, pGdi->m_fontVertDown.m_hObject);
    pGdi->m_fontVertDown.GetLogFont(&lf);
    // Escapement counts tenths of a degree counter-clockwise: 2700 turns the text to run
    // downwards, 900 upwards.
    EXPECT_EQ(2700, lf.lfEscapement);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    pGdi->m_fontVertUp.GetLogFont(&lf);
    EXPECT_EQ(900, lf.lfEscapement);
    EXPECT_GT(pGdi->m_nLineHeight, 2);
    EXPECT_GT(pGdi->m_nVertLineHeight, 2);

    // On a screen deeper than 8 bits the half-tone brush is the middle colour.
    if (pGdi->m_nBitsPerPixel > 8)
    {
        LOGBRUSH lb;
        GetObjectA(pGdi->m_brHalftone.m_hObject, sizeof(lb), &lb);
        // Half the distance is added per channel in int arithmetic, so a highlight darker than the
        // face works too. For 240 and 255 the result is 240 + 15 / 2 = 247.
        COLORREF f = pGdi->m_crBtnFace, h = pGdi->m_crBtnHighlight;
        EXPECT_EQ(RGB(GetRValue(f) + (GetRValue(h) - GetRValue(f)) / 2,
                      GetGValue(f) + (GetGValue(h) - GetGValue(f)) / 2,
                      GetBValue(f) + (GetBValue(h) - GetBValue(f)) / 2),
                  lb.lbColor);
    }
}

TEST(ControlGdiData, FontReplacementAndStateCopies)
{
    // A local record keeps the new font and states away from the shared one of GetControlGdiData.
    ControlGdiData gdi;
    LOGFONTA lf = {};
    lf.lfHeight = -30;
    lstrcpyA(lf.lfFaceName, "宋体");
    int nOldHeight = gdi.m_nLineHeight;
    EXPECT_TRUE(gdi.ReplaceFont(&lf, 1));
    LOGFONTA lfRead;
    gdi.m_fontBold.GetLogFont(&lfRead);
    EXPECT_EQ(-30, lfRead.lfHeight);
    // The weight passed in is 0; the bold variant sets its own and takes height and face from the
    // caller.
    EXPECT_EQ(FW_BOLD, lfRead.lfWeight);
    // The line height is measured again with the new font, so layouts that cached the old value
    // would be out of step.
    EXPECT_GT(gdi.m_nLineHeight, nOldHeight);
    EXPECT_FALSE(gdi.ReplaceFont(NULL, 1));

    ControlGdiData other;
    other.m_aStates[2].crBack = RGB(1, 2, 3);
    other.m_aStates[2].dwStyle = 7;
    // With 1 the record just notes the other one's address and leaves its own states alone, so the
    // other must outlive any use of that pointer; with 0 the values are copied.
    gdi.CopyStates(1, &other);
    EXPECT_EQ(&other, gdi.m_pOtherStates);
    EXPECT_NE(RGB(1, 2, 3), gdi.m_aStates[2].crBack);
    gdi.CopyStates(0, &other);
    EXPECT_EQ(RGB(1, 2, 3), gdi.m_aStates[2].crBack);
    EXPECT_EQ(7u, gdi.m_aStates[2].dwStyle);
    LOGBRUSH lb;
    // Assigning crBack above changed no brush in the source record, so this colour shows that the
    // copy builds its brush from the copied colour.
    GetObjectA(gdi.m_aStates[2].brBack.m_hObject, sizeof(lb), &lb);
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
}
