// The scheme files: which file a kind names, and the rows of colour and
// font schemes as they are applied to and written from the display
// settings (fields, the font zoom, option rows), and the names a user may
// give a scheme.
#include "controls/ControlsTest.h"
#include "base/FontStyleItem.h"
#include "base/IniFile.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/SysOptionItem.h"
#include <string>

namespace {

// The display settings are one object for the whole process and get their default items once. What
// a test changes in them stays for the next, which is why the tests below put back the zoom and
// the options.
CPublicData* Data()
{
    CPublicData* pData = GetDisplaySettings();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        EXPECT_TRUE(pData->InitDefaultItems());
        s_bDone = true;
    }
    return pData;
}

// Gives 0 for an item without a font, which differs from all the heights expected below.
LONG HeightOf(FontStyleItem* pItem)
{
    LOGFONT lf = {};
    if (pItem->m_pFont != NULL)
        pItem->m_pFont->GetLogFont(&lf);
    return lf.lfHeight;
}

// The new font is created before the old one is deleted, so a failed creation leaves the item with
// the font it had. The item owns its font, and the new one is handed over to it.
void GiveFont(FontStyleItem* pItem, LONG nHeight)
{
    LOGFONT lf = {};
    lf.lfHeight = nHeight;
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpyA(lf.lfFaceName, "宋体");
    CFont* pFont = new CFont;
    ASSERT_TRUE(pFont->CreateFontIndirect(&lf));
    delete pItem->m_pFont;
    pItem->m_pFont = pFont;
}

// The n-th font item / colour item in use (an id of its own).
FontStyleItem* FontInUse(int n)
{
    for (int i = 0; i < 41; i++)
    {
        FontStyleItem* p = Data()->GetFontMember(i);
        // An id can occur in more than one slot; looking it up must lead back to this very slot.
        // The n-- stands last so that it counts down only for slots that pass the other checks:
        // with n = 1 the first match is passed over and the second returned.
        if (p != NULL && p->m_nId >= 0 && Data()->FindFontItem(p->m_nId) == p && n-- == 0)
            return p;
    }
    return NULL;
}

LineStyleItem* ColourInUse(int n)
{
    for (int i = 0; i < 136; i++)
    {
        LineStyleItem* p = Data()->GetColorMember(i);
        // The same selection as for fonts, with m_nKind as the id of a colour item.
        if (p != NULL && p->m_nKind >= 0 && Data()->FindColorItem(p->m_nKind) == p && n-- == 0)
            return p;
    }
    return NULL;
}

} // namespace

TEST(SettingSchemes, KindsNameTheirFiles)
{
    struct Case
    {
        int nKind;
        const char* pszFile;
    };
    // 0x82 names the same file as 2, while 0x80 alone names "外部程序". Both 4 and 0 lead to the table
    // column file.
    const Case cases[] = {
        {3, "ColorTempl.cfg"}, {9, "ColorTempl.cfg"},   {2, "FontTempl.cfg"},      {0x82, "FontTempl.cfg"},
        {0x80, "外部程序"},    {4, "TableColGroup.cfg"}, {0, "TableColGroup.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string((LPCSTR)GetConfigFileName(c.nKind)), c.pszFile) << c.nKind;
}

TEST(SettingSchemes, FontRowNeedsSixteenFields)
{
    SettingFile fonts("FontTempl.cfg");
    FontStyleItem* pItem = FontInUse(0);
    ASSERT_NE(pItem, (FontStyleItem*)NULL);
    // A known height to start from, so that a row that was ignored (-12) can be told from one that
    // was applied (-20).
    GiveFont(pItem, -12);
    const int nId = pItem->m_nId;
    char sz[512];
    // The two sections differ in the face name alone: the row in "短" ends after its fifteenth
    // field, the one in "全" adds "宋体" as the sixteenth.
    snprintf(sz, sizeof(sz),
             "[短]\r\n甲-%d=2;%d;-20;0;0;0;400;0;0;0;134;0;0;0;0\r\n"
             "[全]\r\n甲-%d=2;%d;-20;0;0;0;400;0;0;0;134;0;0;0;0;宋体\r\n",
             nId, nId, nId, nId);
    fonts.Write(sz);
    // a font scheme applies only while the profile names a current one
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "FontTempl.cfg", NULL);
    EXPECT_EQ(-1, ApplySettingScheme("全", SCHEME_FONTS));
    EXPECT_EQ(HeightOf(pItem), -12);
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "FontTempl.cfg", "全");
    // The result is 0 although the row is ignored: it does not report skipped rows, so the height
    // has to be looked at.
    EXPECT_EQ(0, ApplySettingScheme("短", SCHEME_FONTS));
    EXPECT_EQ(HeightOf(pItem), -12) << "fifteen fields: ignored";
    EXPECT_EQ(0, ApplySettingScheme("全", SCHEME_FONTS));
    EXPECT_EQ(HeightOf(pItem), -20) << "sixteen fields: applied";
    // Takes the current name away again, since a font scheme would otherwise apply in later tests.
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "FontTempl.cfg", NULL);
}

TEST(SettingSchemes, FontHeightIsStoredWithoutTheZoomAndLoadedWithIt)
{
    SettingFile fonts("FontTempl.cfg");
    CPublicData* pData = Data();
    FontStyleItem* pItem = FontInUse(1);
    ASSERT_NE(pItem, (FontStyleItem*)NULL);
    GiveFont(pItem, -15);
    pData->SetFontZoom(1.25f);
    // With a zoom of 1.25 the height -15 is stored as -15 / 1.25 = -12. Loading multiplies again,
    // -12 * 1.25 = -15.
    const CString strRow = FormatFontRow(pItem->m_nId);
    CString strStart;
    strStart.Format("2;%d;-12;", (int)pItem->m_nId);
    // Only the beginning of the row, up to the height, is compared; the remaining fields do not
    // matter here.
    EXPECT_EQ(strRow.Left(strStart.GetLength()), strStart) << (LPCSTR)strRow;
    WriteIniString("缩放", "乙-1", strRow, GetConfigFilePath(SCHEME_FONTS));
    // A third height, so that finding -15 at the end proves the load and not a font left from
    // before.
    GiveFont(pItem, -9);
    EXPECT_EQ(0, LoadSettingScheme("-", "缩放", SCHEME_FONTS));
    // The zoom is shared by all tests and goes back to 1. The font keeps the height it was loaded
    // with, as the next line shows.
    pData->SetFontZoom(1.0f);
    EXPECT_EQ(HeightOf(pItem), -15);
}

TEST(SettingSchemes, ColourAndOptionRowsApplyAndShortRowsAreSkipped)
{
    SettingFile colours("ColorTempl.cfg");
    CPublicData* pData = Data();
    LineStyleItem* pColour = ColourInUse(3);
    ASSERT_NE(pColour, (LineStyleItem*)NULL);
    SysOptionItem* pSwitch = NULL;
    SysOptionItem* pValue = NULL;
    CPtrArray* pList = pData->GetOptionList();
    for (INT_PTR i = 0; i < pList->GetSize(); i++)
    {
        SysOptionItem* p = (SysOptionItem*)pList->GetAt(i);
        // The key serves as a bit mask on the display options; with a key of 0 the check for the
        // cleared bit would pass whatever happened.
        if (p->m_nKind == SYSOPTION_SWITCH && p->m_nKey != 0 && pSwitch == NULL)
            pSwitch = p;
        if (p->m_nKind == SYSOPTION_VALUE && pValue == NULL)
            pValue = p;
    }
    ASSERT_NE(pSwitch, (SysOptionItem*)NULL);
    ASSERT_NE(pValue, (SysOptionItem*)NULL);
    const DWORD dwSaved = pData->GetDisplayOptions();
    const CString strValue = pValue->m_strText;
    pData->SetOptionBits((DWORD)pSwitch->m_nKey, 0);
    char sz[512];
    // Row a is a full colour row with pen style 2, width 3 and the colour 0xFF0000, which is blue
    // in a COLORREF. Row d names the same colour but has three fields; standing after a, it would
    // spoil these values if it were applied.
    snprintf(sz, sizeof(sz),
             "[蓝]\r\na=1;%d;2;3;16711680\r\nb=8;%d;1;0\r\nc=8;%d;2;\r\nd=1;%d;9\r\n",
             (int)pColour->m_nKind, (int)pSwitch->m_nId, (int)pValue->m_nId, (int)pColour->m_nKind);
    colours.Write(sz);
    EXPECT_EQ(0, ApplySettingScheme("蓝", SCHEME_COLORS));
    EXPECT_EQ(pColour->m_crColor, (COLORREF)16711680);
    EXPECT_EQ(pColour->m_nPenStyle, 2);
    EXPECT_EQ(pColour->m_nPenWidth, 3);
    EXPECT_EQ(pData->GetDisplayOptions() & (DWORD)pSwitch->m_nKey, 0u) << "third field 1, fourth 0 clears";
    EXPECT_EQ(pValue->m_strText, strValue) << "an empty value leaves three fields: skipped";
    // The options are shared, so the bits from before the scheme are put back.
    pData->SetDisplayOptions(dwSaved);
}

TEST(SettingSchemes, NoNameAndNoTemplateAppliesNothing)
{
    AfxGetApp()->WriteProfileString(SCHEME_PROFILE_SECTION, "FontTempl.cfg", NULL);
    // Both an empty name and a null pointer are accepted as input and answered with -1.
    EXPECT_EQ(-1, ApplySettingScheme("", 0x04));
    EXPECT_EQ(-1, ApplySettingScheme(NULL, SCHEME_FONTS));
}

TEST(SettingSchemes, TypedNamesThatCannotBeSectionsOrFilesAreRefused)
{
    struct Case
    {
        const char* pszName;
        BOOL bUsable;
    };
    // Brackets, "=", ";" and line breaks have a meaning in an ini file; slashes, colons and "*"
    // cannot stand in a file name. Device names are refused in either case and with an extension
    // too, as in "nul.txt".
    const Case cases[] = {
        {"蓝色", TRUE},    {"经典 2", TRUE}, {"", FALSE},     {"a[b", FALSE},  {"a]b", FALSE},
        {"a=b", FALSE},    {"a;b", FALSE},   {"a\r\nb", FALSE}, {"..\\x", FALSE}, {"a/b", FALSE},
        {"c:x", FALSE},    {"CON", FALSE},   {"nul.txt", FALSE}, {"lpt1", FALSE}, {"a*b", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableSchemeName(c.pszName), c.bUsable) << c.pszName;
}
