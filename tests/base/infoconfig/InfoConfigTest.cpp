// Information-service configuration: categories, address templates, index
// files and the names that may stand on disk.
#include <gtest/gtest.h>
#include "base/InfoConfig.h"
#include "base/common/InfoSettingFiles.h"
#include <string>

namespace {

TEST(InfoConfig, MarketCategoriesByProvider)
{
    struct { WORD wType; const char* pszPlain; const char* pszDetailed; } cases[] = {
        {0x2001, "港股", "港股"}, {0x1103, "上证", "上证债券"}, {0x110A, "上证", "上证权证"},
        {0x1204, "深证", "上证基金"}, {0x1201, "深证", "深证"}, {0x1301, "股票", "股票"},
        {0x4100, "期货", "期货"}, {0x8100, "外汇", "外汇"}, {0x5100, "外盘", "外盘"}, {0x3000, "未知", "未知"},
    };
    for (const auto& c : cases)
    {
        SetCurrentInfoProvider("P", FALSE);
        EXPECT_EQ(CString(c.pszPlain), GetInfoMarketCategory(c.wType)) << std::hex << c.wType;
        SetCurrentInfoProvider(INFO_DETAILED_PROVIDER, FALSE);
        EXPECT_EQ(CString(c.pszDetailed), GetInfoMarketCategory(c.wType)) << std::hex << c.wType;
    }
}

TEST(InfoConfig, AddressTemplatesAreSubstitutedLiterally)
{
    StockKey sh = InfoTestKey(0x1101, "600000"), fx = InfoTestKey(0x8100, "USD   ");
    EXPECT_EQ(CString("http://a/shase/600000.htm"), BuildInfoUrl("HTTP://A/$JYS/$Code.htm", &sh));
    // The template is lowered before the code goes in.
    EXPECT_EQ(CString("http://a/exchange/USD"), BuildInfoUrl("http://a/$jys/$code", &fx));
    EXPECT_EQ(CString("NoKey/$jys"), BuildInfoUrl("NoKey/$jys", NULL));
    // A server template holding printf directives stays text.
    EXPECT_EQ(CString("http://x/600000%n%x?%s"), ReplaceFirstPercentS("http://x/%s%n%x?%s", "600000"));
    EXPECT_EQ(CString("%n%d"), ReplaceFirstPercentS("%n%d", "v"));
}

TEST(InfoConfig, IndexFilesWithAndWithoutMagic)
{
    std::string strData(16 + 3 * 256, '\0');
    int nCount = -1;
    const InfoIndexRecord* p = GetInfoFileRecords(strData.data(), (int)strData.size(), nCount);
    EXPECT_EQ((const void*)(strData.data() + 16), (const void*)p);
    EXPECT_EQ(3, nCount);
    EXPECT_EQ(NULL, GetInfoFileRecords(strData.data(), 3 * 256 + 5, nCount));
    EXPECT_EQ(0, nCount);
    memcpy(&strData[0], "VORANDEL", 8);
    EXPECT_NE((const InfoIndexRecord*)NULL, GetInfoFileRecords(strData.data(), (int)strData.size(), nCount));
    EXPECT_EQ(3, nCount);
    EXPECT_EQ(NULL, GetInfoFileRecords(strData.data(), 10, nCount));   // a magic without its header
    EXPECT_EQ(NULL, GetInfoFileRecords(strData.data(), (int)strData.size() - 1, nCount));
}

TEST(InfoConfig, NamesThatMayStandOnDisk)
{
    for (const char* psz : {"P1", "明细资讯", "上证F10资讯路径", "a.b", "CONSOLE", "com10", "COM", "acon.ini", "lpt"})
        EXPECT_TRUE(IsSafeNameComponent(psz)) << psz;
    for (const char* psz : {"", ".", "..", "a\\b", "a/b", "c:", "a*", "x\ty"})
        EXPECT_FALSE(IsSafeNameComponent(psz)) << psz;
    // A byte that is no GBK lead byte (0x80, 0xFF) does not take the
    // separator, colon or wildcard after it as its trail byte; a GBK
    // character whose trail byte is 0x5C or 0x7C is one character.
    for (const char* psz : {"\xFF|", "x\xFF:stream", "\xFF\\..", "\x80*", "\xFF/", "\x81\x7F:"})
        EXPECT_FALSE(IsSafeNameComponent(psz)) << psz;
    for (const char* psz : {"\x81\x5C", "\xB1\x7C", "\xFE\xFE"})
        EXPECT_TRUE(IsSafeNameComponent(psz)) << psz;
    // Device names, as a server may send them for a provider or a path key.
    for (const char* psz : {"CON.ini", "com1", "Nul", "aux", "PRN.txt", "lpt9.a.b", "LPT1", "nul ", "con.", "CONOUT$"})
        EXPECT_FALSE(IsSafeNameComponent(psz)) << psz;
    EXPECT_TRUE(IsSpecialInfoTreeSection("添加主菜单1"));
    EXPECT_TRUE(IsSpecialInfoTreeSection("$$$$$$x"));
    EXPECT_FALSE(IsSpecialInfoTreeSection("T1"));
}

} // namespace
