// The default colour, font and option items entered at start-up, run in a
// fresh client folder (the start-up also merges the block definitions).
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include <gtest/gtest.h>

namespace {

// Gives the display settings with their default items entered. The static flag lives as long as
// the process, so only the first test to ask runs InitDefaultItems; later tests get the same
// object in whatever state earlier ones left it, and a test that changes an item has to put it
// back.
CPublicData* InitialisedSettings()
{
    CPublicData* pData = GetDisplaySettings();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // need a void function.
        EXPECT_TRUE(pData->InitDefaultItems());
        s_bDone = true;
    }
    return pData;
}

} // namespace

// --- In the fresh client folder ---------------------------------------------

TEST(ItemsInClient, OptionWordsAndStartUpWork)
{
    // The tests of this group are the ones that Items.RunInAFreshClientFolder starts, by the
    // filter "ItemsInClient.*", with a client folder of their own.
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    EXPECT_EQ(0x615310FAu, pData->GetDisplayOptions());
    EXPECT_EQ(0u, pData->GetDisplayOptions2());
    // The argument picks the option word: 0 for the first, 1 for the second. Straight after
    // start-up the live words still equal these defaults.
    EXPECT_EQ(0x615310FAu, CPublicData::GetDefaultDisplayOptions(0));
    EXPECT_EQ(0u, CPublicData::GetDefaultDisplayOptions(1));
    EXPECT_NE(nullptr, CPublicData::GetFormulaTable());
    // The block definitions were merged: an empty block.def and its info file.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(GetSysPath(SYSPATH_BLOCK) + "block.def"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(GetSysPath(SYSPATH_BLOCK) + "UsrblockInfo.dat"));
    // LoadCursor with no instance returns the system's shared cursor, the same handle at each
    // call, so comparing handles is enough.
    EXPECT_EQ(::LoadCursor(NULL, IDC_ARROW), pData->GetCursor(1));
    EXPECT_EQ(nullptr, pData->GetCursor(2));
}

TEST(ItemsInClient, ColourItems)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    struct Case
    {
        short nKind;
        const char* pszName;
        COLORREF crColor;
        // In the rows below, an item with no line to draw has pen style -1 and width 0.
        long nPenStyle, nPenWidth;
    };
    // A COLORREF is 0x00BBGGRR, red in the lowest byte: 0x3C3CFF is red 255 with green and blue
    // 60, and 0x000080 is a dark red. The two GetSysColor rows are read at run time, so they hold
    // under whatever colour scheme the machine has.
    const Case aCases[] = {
        {4, "背景", 0x000000, -1, 0},
        {9, "上涨", 0x3C3CFF, -1, 0},
        {10, "下跌", 0x00E600, -1, 0},
        {12, "总手;手数", 0x00C4C4, -1, 0},
        {19, "分时图，网格横线", 0x000080, 0, 1},
        {31, "分时图, 中间横线", 0x000080, 0, 2},
        {87, "日线图，网格横线", 0x0000A8, 2, 0},
        {91, "主标题线条", 0xC0C0C0, 2, 1},
        {94, "主标题条副文本", 0xFF0000, -1, 0},
        {97, "缺省指标线1", 0xFFFFFF, 0, 1},
        {120, "状态条背景", GetSysColor(COLOR_BTNFACE), -1, 0},
        {124, "tip提示文本前景", GetSysColor(COLOR_INFOTEXT), -1, 0},
        {140, "报表动态提示前景颜色", 0x00FFFF, -1, 0},
    };
    for (const Case& c : aCases)
    {
        LineStyleItem* pItem = pData->FindColorItem(c.nKind);
        // ASSERT, since the lines below dereference the item; a missing one ends the test at that
        // id.
        ASSERT_NE(nullptr, pItem) << c.nKind;
        EXPECT_EQ(c.nKind, pItem->m_nKind);
        EXPECT_EQ(CString(c.pszName), pItem->m_strName) << c.nKind;
        EXPECT_EQ(c.crColor, pItem->m_crColor) << c.nKind;
        EXPECT_EQ(c.nPenStyle, pItem->m_nPenStyle) << c.nKind;
        EXPECT_EQ(c.nPenWidth, pItem->m_nPenWidth) << c.nKind;
    }
    // Not listed, or no such item.
    for (short nKind : {2, 8, 45, 46, 57, 85, 141, 0, -1})
        EXPECT_EQ(nullptr, pData->FindColorItem(nKind)) << nKind;

    // The list in ascending id order; "背景" (4) first although it is found by kind.
    const CPtrArray* pList = pData->GetColorList();
    ASSERT_EQ(115, pList->GetSize());
    EXPECT_EQ(4, ((LineStyleItem*)pList->GetAt(0))->m_nKind);
    // Strictly less, so this proves both the ascending order and that no id is listed twice.
    for (INT_PTR i = 1; i < pList->GetSize(); i++)
        EXPECT_LT(((LineStyleItem*)pList->GetAt(i - 1))->m_nKind, ((LineStyleItem*)pList->GetAt(i))->m_nKind);

    // The members by place, also those that are not listed.
    EXPECT_EQ(9, pData->GetColorMember(COLOR_MEMBER_RISE)->m_nKind);
    // GetColorMember takes a place, not an id. Place 9 holds the item with id 2, which
    // FindColorItem(2) above does not find: a member can exist without being listed.
    EXPECT_EQ(10, pData->GetColorMember(COLOR_MEMBER_FALL)->m_nKind);
    EXPECT_EQ(11, pData->GetColorMember(COLOR_MEMBER_FLAT)->m_nKind);
    EXPECT_EQ(4, pData->GetColorMember(COLOR_MEMBER_BACKGROUND)->m_nKind);
    EXPECT_EQ(2, pData->GetColorMember(9)->m_nKind);
    EXPECT_EQ(-1, pData->GetColorMember(0)->m_nKind);  // a member without an item keeps the defaults
    EXPECT_EQ(0xFFFFFFu, pData->GetColorMember(0)->m_crColor);
    EXPECT_EQ(91, pData->GetColorMember(128)->m_nKind);
    EXPECT_EQ(94, pData->GetColorMember(131)->m_nKind);
    EXPECT_EQ(124, pData->GetColorMember(135)->m_nKind);
    // Place 135 is the last one; the first place past it gives null.
    EXPECT_EQ(nullptr, pData->GetColorMember(136));
}

TEST(ItemsInClient, IndicatorLines)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    // The 23 indicator lines have the consecutive ids 97 to 119: index 0 is id 97 and index 22 is
    // id 119, just below the status bar background at 120.
    for (short n = 0; n < 23; n++)
    {
        LineStyleItem* pLine = pData->GetColorItem(n);
        ASSERT_NE(nullptr, pLine) << n;
        EXPECT_EQ(97 + n, pLine->m_nKind);
        CString strName;
        // Names count from 1 while the index counts from 0, so index 0 is "缺省指标线1".
        strName.Format("缺省指标线%d", n + 1);
        EXPECT_EQ(strName, pLine->m_strName);
        // The same pointer, not an equal copy: a change made through one lookup is seen through
        // the other.
        EXPECT_EQ(pLine, pData->FindColorItem(97 + n));  // listed as well
    }
    EXPECT_EQ(0x00EAEAu, pData->GetColorItem(1)->m_crColor);
    EXPECT_EQ(0x8B8368u, pData->GetColorItem(21)->m_crColor);
    EXPECT_EQ(nullptr, pData->GetColorItem(23));
    EXPECT_EQ(nullptr, pData->GetColorItem(-1));
}

TEST(ItemsInClient, FontItems)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    struct Case
    {
        short nId;
        const char* pszName;
        const char* pszFace;
        // The height is written here as a positive number and compared below as its negative.
        int nHeight;
        bool bBold;
    };
    const Case aCases[] = {
        {2001, "指数条", "宋体", 12, true},          {2007, "报表动态文本", "System", 16, true},
        {2008, "Tab标签文本", "宋体", 12, false},     {2018, "报表动态提示文本", "Arial", 14, false},
        {2019, "报价代码字体", "system", 16, true},   {2025, "成本分布云文本", "System", 16, true},
    };
    for (const Case& c : aCases)
    {
        FontStyleItem* pItem = pData->FindFontItem(c.nId);
        ASSERT_NE(nullptr, pItem) << c.nId;
        EXPECT_EQ(CString(c.pszName), pItem->m_strName);
        // Checked before GetLogFont is called through it.
        ASSERT_NE(nullptr, pItem->m_pFont) << c.nId;
        LOGFONTA lf;
        pItem->m_pFont->GetLogFont(&lf);
        // Compared without case, as Windows matches face names; the table has both "System" and
        // "system".
        EXPECT_STRCASEEQ(c.pszFace, lf.lfFaceName) << c.nId;
        // A negative lfHeight asks for the height of the characters rather than of the whole cell,
        // so 12 in the table is -12 in the font.
        EXPECT_EQ(-c.nHeight, lf.lfHeight) << c.nId;
        EXPECT_EQ(c.bBold ? FW_BOLD : FW_NORMAL, lf.lfWeight) << c.nId;
    }
    for (short nId : {2000, 2002, 2012, 2015, 2024, 0, -1})
        EXPECT_EQ(nullptr, pData->FindFontItem(nId)) << nId;  // not listed
    EXPECT_EQ(23, pData->GetFontList()->GetSize());

    // As with colours, a place is not an id, and place 0 holds font 2000 although
    // FindFontItem(2000) is null.
    EXPECT_EQ(2000, pData->GetFontMember(0)->m_nId);
    EXPECT_EQ(CString("页面Tab标签文本"), pData->GetFontMember(19)->m_strName);
    EXPECT_EQ(CString("F10资讯Tab标签文本"), pData->GetFontMember(20)->m_strName);
    EXPECT_EQ(2019, pData->GetFontMember(34)->m_nId);
    EXPECT_EQ(0, pData->GetFontMember(36)->m_nId);
    EXPECT_EQ(2027, pData->GetFontMember(40)->m_nId);
    // A place that no item was entered for keeps id -1, and its GetFont gives the shared fallback
    // font instead of null.
    EXPECT_EQ(-1, pData->GetFontMember(1)->m_nId);
    EXPECT_EQ(CPublicData::GetFallbackFont(), pData->GetFontMember(1)->GetFont());

    // The data-tip styling.
    EXPECT_EQ(pData->FindColorItem(139), pData->GetDataTipBackItem());
    EXPECT_EQ(pData->FindColorItem(140), pData->GetDataTipTextItem());
    EXPECT_EQ(pData->FindFontItem(2018), pData->GetDataTipFontItem());
}

TEST(ItemsInClient, OptionValuesAndAbsentIds)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    // 51 fits the ids 4000 to 4051, which are 52 numbers, less the absent 4018.
    EXPECT_EQ(51, pData->GetOptionList()->GetSize());
    struct Case
    {
        // In these rows a switch has a single bit as its key (0x8, 0x1000), while a value option
        // has a plain number such as 26165. GetSysOption looks up this key and FindOptionItem the
        // id; both must reach the same object.
        long nKey;
        short nId;
        const char* pszName;
        BYTE nKind;
        const char* pszText;
    };
    // Values are kept as text for both kinds. A switch here has "1" or an empty text, not "0".
    const Case aCases[] = {
        {0x8, 4000, "分时图, 横坐标", SYSOPTION_SWITCH, "1"},
        {0x4000000, 4017, "行情报价, 有行情更新时高亮显示", SYSOPTION_SWITCH, "1"},
        {0x1000, 4008, "日线图, 曲线任意拖放", SYSOPTION_SWITCH, ""},
        {26165, 4019, "自动换页时间", SYSOPTION_VALUE, "1"},
        {26170, 4024, "多日线天数", SYSOPTION_VALUE, "10"},
        {26209, 4041, "自动从本地盘读取数据", SYSOPTION_VALUE, "1"},
        {26228, 4046, "快速隐藏热键", SYSOPTION_VALUE, "131194"},
        {26194, 4047, "窗口风格", SYSOPTION_VALUE, "1, 单窗口风格"},
        {26215, 4051, "多分时组图中，不使用多图组合", SYSOPTION_VALUE, "1"},
    };
    for (const Case& c : aCases)
    {
        SysOptionItem* pItem = pData->GetSysOption(c.nKey);
        ASSERT_NE(nullptr, pItem) << c.nKey;
        EXPECT_EQ(c.nId, pItem->m_nId);
        EXPECT_EQ(CString(c.pszName), pItem->m_strName);
        EXPECT_EQ(c.nKind, pItem->m_nKind);
        EXPECT_EQ(CString(c.pszText), pItem->m_strText);
        EXPECT_EQ(pItem, pData->FindOptionItem(c.nId));
    }
    EXPECT_EQ(nullptr, pData->FindOptionItem(4018));
    EXPECT_EQ(nullptr, pData->FindOptionItem(4052));
    EXPECT_EQ(nullptr, pData->GetSysOption(0x200));
    EXPECT_EQ(nullptr, pData->GetSysOption(26216));
    // Ids in registration order, 4018 left out.
    const CPtrArray* pList = pData->GetOptionList();
    // Up to 4017 the position is the id less 4000; from 4019 on it is one lower, because 4018
    // takes no place.
    EXPECT_EQ(4017, ((SysOptionItem*)pList->GetAt(17))->m_nId);
    EXPECT_EQ(4019, ((SysOptionItem*)pList->GetAt(18))->m_nId);
}

TEST(ItemsInClient, MultiDayCount)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    // This is the live item: GetMultiDayCount reads its text at each call, so writing m_strText
    // below is enough to change the count.
    SysOptionItem* pOption = pData->GetSysOption(26170);
    ASSERT_NE(nullptr, pOption);
    EXPECT_EQ(10, pData->GetMultiDayCount());
    const struct
    {
        // Leading digits count and the rest is passed over, so "5天" gives 5. Text that yields no
        // number above zero falls back to 10 days.
        const char* pszText;
        int nDays;
    } aCases[] = {{"0", 10}, {"", 10}, {"x", 10}, {"-3", 10}, {"12", 12}, {"5天", 5}};
    for (const auto& c : aCases)
    {
        pOption->m_strText = c.pszText;
        EXPECT_EQ(c.nDays, pData->GetMultiDayCount()) << c.pszText;
    }
    // Put back, since the other tests of this process share the item and one of them expects "10".
    pOption->m_strText = "10";
}

TEST(ItemsInClient, EnteringTheDefaultsAgainLeavesNoDuplicates)
{
    CLIENT_CHILD_ONLY();
    CPublicData* pData = InitialisedSettings();
    // A second run on the same object. Were items added again, the colour list would grow to 230
    // and index 23 would hold a line instead of null.
    EXPECT_TRUE(pData->InitDefaultItems());
    EXPECT_EQ(115, pData->GetColorList()->GetSize());
    EXPECT_EQ(23, pData->GetFontList()->GetSize());
    EXPECT_EQ(51, pData->GetOptionList()->GetSize());
    EXPECT_EQ(97, pData->GetColorItem(0)->m_nKind);
    EXPECT_EQ(nullptr, pData->GetColorItem(23));
}

TEST(Items, RunInAFreshClientFolder)
{
    // The folder has to outlive the child run, because the check after it looks for a file the
    // child's start-up left there.
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "ItemsInClient.*");
    EXPECT_TRUE(client.Exists("Block\\block.def"));
}

TEST(StyleItems, LineItemCopiesAndColours)
{
    LineStyleItem item(7, RGB(10, 200, 30), "均线", 2, 3);
    // Each channel is taken from 255: 255-10=245, 255-200=55, 255-30=225.
    EXPECT_EQ(RGB(245, 55, 225), item.GetInverseColor());
    EXPECT_EQ(item.GetColor(), item.GetDrawColor());

    LineStyleItem copy;
    copy.CopyFrom(&item);
    EXPECT_EQ(7, copy.m_nKind);
    EXPECT_STREQ("均线", (LPCTSTR)copy.m_strName);
    EXPECT_EQ(2, copy.m_nPenStyle);
    EXPECT_EQ(3, copy.m_nPenWidth);

    // No source: the unset marker line, unlike a new item, and the name stays.
    copy.CopyFrom(NULL);
    EXPECT_EQ(-1, copy.m_nKind);
    // Blue and green full with no red, which is cyan; a new item is white (0xFFFFFF) with pen
    // style 0.
    EXPECT_EQ((COLORREF)0xFFFF00, copy.m_crColor);
    EXPECT_EQ(1, copy.m_nPenStyle);
    EXPECT_EQ(1, copy.m_nPenWidth);
    EXPECT_STREQ("均线", (LPCTSTR)copy.m_strName);
    LineStyleItem fresh;
    EXPECT_EQ((COLORREF)0xFFFFFF, fresh.m_crColor);
    EXPECT_EQ(0, fresh.m_nPenStyle);
}

TEST(StyleItems, FontItemFormatsItsNameAndOwnsTheFont)
{
    // Allocated with new and not deleted here, because the item takes it over. A font on the stack
    // would not do.
    CFont* pFont = new CFont;
    ASSERT_TRUE(pFont->CreatePointFont(90, "宋体"));
    // The name is a printf format with its arguments: "%s%d" with "字体" and 2 gives "字体2". The
    // arguments must match the format, as the compiler does not convert them.
    FontStyleItem item(3, pFont, "%s%d", "字体", 2);
    EXPECT_EQ(3, item.m_nId);
    EXPECT_EQ(pFont, item.m_pFont);
    EXPECT_STREQ("字体2", (LPCTSTR)item.m_strName);
}
