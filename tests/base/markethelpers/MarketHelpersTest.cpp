// Market helpers as tables: restricted and excluded markets, period types,
// trade kinds, hexadecimal text, the Hong Kong price step and quote fields.
#include <gtest/gtest.h>
#include "tests/base/common/ClientFolder.h"
#include "support/TestFiles.h"
#include "base/KeyBitsHash.h"
#include "base/MarketHelpers.h"
#include "base/StockKey.h"
#include "base/RestrictedMarkets.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include <algorithm>
#include <string.h>
#include <string>
#include <unordered_set>

namespace {

TEST(MarketHelpers, RestrictedMarketsReadTheHexDigitsAsADecimalNumber)
{
    // The numbers are decimal but look like the hex type: 1101 stands for 0x1101. The 0 has to be
    // in the list for 0xA000 to be found, while 0x1201 reads as 1201, which is not listed.
    ReplaceRestrictedMarkets({1101, 110, 0});
    struct { WORD wType; BOOL bRestricted; } cases[] = {
        {0x1101, TRUE}, {0x110A, TRUE},   // 110a looks up 110
        {0x1201, FALSE}, {0xA000, TRUE},  // a text starting with a letter reads as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bRestricted, IsMarketRestricted(c.wType)) << std::hex << c.wType;
    // The list outlives the test, so it is emptied here or later tests would see these markets as
    // restricted.
    ClearRestrictedMarkets();
    EXPECT_FALSE(IsMarketRestricted(0x1101));
}

// The keys of one market differ only in their last code characters: the
// hash spreads them over the buckets on both targets (the standard hash of
// a 64-bit number keeps only the market and the first two characters on a
// 32-bit one, so a thousand keys shared one bucket).
TEST(MarketHelpers, KeyHashSpreadsTheCodesOfOneMarket)
{
    std::unordered_set<unsigned long long, KeyBitsHash> keys;
    for (int i = 0; i < 1000; i++)
    {
        StockKey key = {};
        key.wMarketType = 0x1101;
        SetStockCode(key, std::to_string(600000 + i).c_str());
        // The eight bytes are the market type and the six code characters; memcpy takes them
        // whatever the alignment of the key.
        unsigned long long v;
        memcpy(&v, &key, sizeof(v));
        keys.insert(v);
    }
    // The codes 600000 to 600999 must stay a thousand different numbers; a code character lost
    // from the eight bytes would merge some of them here.
    ASSERT_EQ(1000u, keys.size());
    size_t nLargest = 0;
    for (size_t b = 0; b < keys.bucket_count(); b++)
        nLargest = std::max(nLargest, keys.bucket_size(b));
    // By default the set grows to keep at most one key per bucket on average, so 8 leaves room for
    // chance but not for keys that bunch together.
    EXPECT_LE(nLargest, 8u);
}

TEST(MarketHelpers, PeriodTypesWithBaseMultiplierAndName)
{
    // A period is its base times its multiplier: base 48 with 1 is 5 minutes, so 3 gives 15 and 36
    // gives 180. Type 9 is not in the table because it depends on the profile;
    // MultiPeriodFromTheProfile covers it.
    struct { int nType; WORD wBase, wMultiplier; const char* pszName; } cases[] = {
        {1, 192, 1, "1分"}, {2, 48, 1, "5分"}, {3, 48, 3, "15分"}, {4, 48, 6, "30分"}, {5, 48, 12, "60分"},
        {6, 16, 1, "日线"}, {7, 16, 7, "周线"}, {8, 16, 30, "月线"}, {10, 48, 36, "180分"},
    };
    for (const auto& c : cases)
    {
        WORD wMultiplier = 0, wBase = 0;
        CString strName;
        ASSERT_TRUE(GetPeriodTypeInfo(c.nType, wMultiplier, wBase, &strName)) << c.nType;
        EXPECT_EQ(c.wBase, wBase) << c.nType;
        EXPECT_EQ(c.wMultiplier, wMultiplier) << c.nType;
        EXPECT_EQ(CString(c.pszName), strName) << c.nType;
    }
    // Odd starting values show what a failed call touches: for the unknown type 11 the multiplier
    // becomes 1, the base keeps its 77, and the name may be NULL.
    WORD wMultiplier = 9, wBase = 77;
    EXPECT_FALSE(GetPeriodTypeInfo(11, wMultiplier, wBase, NULL));
    EXPECT_EQ(1, wMultiplier);
    EXPECT_EQ(77, wBase);
}

TEST(MarketHelpers, TradeKindsAndTradedItemWords)
{
    // A change equal to the volume opens on both sides, its negative closes on both, and 0 only
    // changes hands. In between, the sign tells opening from closing and cBuyer picks the side: +4
    // of 10 with a buyer is 多开仓, -4 is 空平仓. With volume 0 and change 0 all three first rules fit,
    // and the closing one must win.
    struct { long lVolume, lChange; BYTE cBuyer; const char* pszText; } cases[] = {
        {0, 0, 0, "双平仓"}, {10, -10, 1, "双平仓"}, {10, 10, 0, "双开仓"}, {10, 0, 1, "换手"},
        {10, 4, 1, "多开仓"}, {10, 4, 0, "空开仓"}, {10, -4, 1, "空平仓"}, {10, -4, 0, "多平仓"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszText), GetFuturesTradeKindText(c.lVolume, c.lChange, c.cBuyer))
            << c.lVolume << "," << c.lChange;
    EXPECT_EQ(CString("合约"), GetTradedItemWord(0x4101));
    EXPECT_EQ(CString("合约"), GetTradedItemWord(0x5000));
    EXPECT_EQ(CString("货币"), GetTradedItemWord(0x8100));
    EXPECT_EQ(CString("股票"), GetTradedItemWord(0x2000));
    // Short text is filled with spaces up to the width; longer text is not cut.
    EXPECT_EQ(CString("ab  "), PadRight("ab", 4));
    EXPECT_EQ(CString("abcde"), PadRight("abcde", 4));
}

TEST(MarketHelpers, HexTextAndHongKongPriceSteps)
{
    // Digits are taken in pairs and a character that is no hex digit counts as 0: "41" gives 0x41,
    // "G2" gives 0x02, and the single "F" at the end gives 0x0F.
    EXPECT_EQ(CString("\x41\x02\x0F", 3), HexToBytes("41G2F"));
    EXPECT_EQ(CString("|1"), HexToBytes("7C31"));
    EXPECT_EQ(CString(), HexToBytes(""));
    // The upper end of a price band belongs to the band: 0.25 still steps by 0.001 and 0.26 by
    // 0.005. Above 9995 the step falls back to 0.001.
    struct { float fPrice; WORD wType; float fStep; } cases[] = {
        {0.25f, 0x2001, 0.001f}, {0.26f, 0x2001, 0.005f}, {2.0f, 0x2001, 0.01f}, {2.01f, 0x2001, 0.025f},
        {30.0f, 0x2001, 0.05f}, {1000.0f, 0x2001, 1.0f}, {9995.0f, 0x2001, 2.5f}, {9995.5f, 0x2001, 0.001f},
        {500.0f, 0x2003, 0.05f},   // kind 3 always steps by 0.05
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.fStep, GetHKPriceStep(c.fPrice, c.wType)) << c.fPrice;
    // The ids listed from 10102 to 10121 give the id less 10096, so 10121 gives 25. The run ends
    // there: 10122 has no field and 10127 gives 27. An id outside the fields gives -1.
    struct { int nId, nIndex; } fields[] = {
        {10048, 0}, {10067, 5}, {10102, 6}, {10103, 7}, {10104, 8}, {10111, 15}, {10112, 16},
        {10121, 25}, {10122, -1}, {10127, 27}, {10047, -1},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.nIndex, GetQuoteFieldIndex(f.nId)) << f.nId;
}

// Tests of this fixture write into the client's own folder, so RunsInAFreshClientFolder runs them
// in a child process, choosing them by the fixture's name. A test added here is picked up by that
// filter; renaming the fixture means changing the filter too.
class MarketHelpersInClient : public ::testing::Test
{
protected:
    void WriteParams(const std::string& strBytes)
    {
        std::string strDir = std::string((LPCSTR)GetAppDir()) + "Params";
        CreateDirectoryA(strDir.c_str(), NULL);
        testsupport::WriteWholeFile(strDir + "\\CheckParams.dat", strBytes);
        // The list has already been asked for before the file existed, so it is reset for the next
        // question to go by the new file.
        ResetStockExclusions();
    }
    static std::string Hex(const std::string& strText)
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string strHex;
        // The unsigned type keeps bytes above 0x7F from giving a negative index into kDigits. The
        // first digit is made a string because two chars added together would give a number: '|'
        // must become "7c".
        for (unsigned char ch : strText)
            strHex += std::string(1, kDigits[ch >> 4]) + kDigits[ch & 15];
        return strHex;
    }
};

TEST_F(MarketHelpersInClient, ExclusionListFromTheParameterFile)
{
    CLIENT_CHILD_ONLY();
    EXPECT_FALSE(IsStockExcluded(0x1101, ""));   // no file: nothing excluded
    WriteParams(Hex("|1101-600000|1201|8101|1101-abc123|"));
    // An entry with a code excludes that code alone, so 0x1101 with an empty code is not excluded.
    // An entry without a code matches only the empty code, so 1201 does not cover its 000001.
    struct { WORD wType; const char* pszCode; BOOL bExcluded; } cases[] = {
        {0x1101, "600000", TRUE}, {0x1101, "", FALSE}, {0x1201, "", TRUE}, {0x1201, "000001", FALSE},
        {0x8101, "", TRUE}, {0x1101, "abc123", FALSE},   // keys are compared in upper case
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bExcluded, IsStockExcluded(c.wType, c.pszCode)) << std::hex << c.wType << " " << c.pszCode;
}

TEST_F(MarketHelpersInClient, MultiPeriodFromTheProfile)
{
    CLIENT_CHILD_ONLY();
    CWinApp app("Torqu");
    free((void*)app.m_pszProfileName);
    // GetPeriodTypeInfo must find the values below in this file, so the name is set before
    // anything is written. It comes from _strdup to match the free above.
    app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
    // The kind picks the key to read and the base, and the value itself is the multiplier. The
    // name 5分 here is base 192 times 5, not the base 48 times 1 of type 2.
    struct { int nKind; const char* pszKey; int nValue; WORD wBase; const char* pszName; } cases[] = {
        {1, "多分钟", 5, 192, "5分"}, {2, "多秒钟", 15, 224, "15秒"}, {0, "多日线天数", 20, 16, "20日"},
    };
    for (const auto& c : cases)
    {
        // Values of earlier rows stay in the profile, so in the last row all three keys are
        // present and the kind alone must decide.
        app.WriteProfileInt("多日线天数", "多周期类型", c.nKind);
        app.WriteProfileInt("多日线天数", c.pszKey, c.nValue);
        WORD wMultiplier = 0, wBase = 0;
        CString strName;
        // Starts at -1 so that the kind 0 of the last row has to be written by the call.
        int nKind = -1;
        ASSERT_TRUE(GetPeriodTypeInfo(9, wMultiplier, wBase, &strName, &nKind));
        EXPECT_EQ(c.wBase, wBase);
        EXPECT_EQ(c.nValue, wMultiplier);
        EXPECT_EQ(CString(c.pszName), strName);
        EXPECT_EQ(c.nKind, nKind);
    }
}

} // namespace

// The child needs a folder without a parameter file, since the exclusion test first checks that
// nothing is excluded then.
TEST(MarketHelpers, RunsInAFreshClientFolder)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "MarketHelpersInClient.*");
}
