// Box captions by page style and market.
#include "pages/BoxCaptions.h"
#include "base/StockKey.h"

namespace {

// Market columns of the caption table.
enum Column { COL_STOCK, COL_HK_WARRANT, COL_HK_INDEX, COL_HK_OTHER, COL_FUTURES, COL_INDEX_FUTURES,
              // The order is the index into the five tables below: a column added here needs its
              // string at the same place in each of them, as a table left shorter ends in null
              // pointers.
              COL_GOLD_FUTURES, COL_FOREX, COL_OTHER, COL_COUNT };

Column ColumnOf(WORD w)
{
    const WORD wClass = w & 0xF000;
    if (wClass == 0x1000)
        return COL_STOCK;
    if (wClass == 0x2000)
    {
        // The low digit is tested before the 0x0300 group, so 0x2303 counts as a warrant, 0x2301
        // as an index and 0x2101 as other.
        if ((w & 0xF) == 3)
            return COL_HK_WARRANT;
        if ((w & 0x0F00) == 0x300)
            return COL_HK_INDEX;
        return COL_HK_OTHER;
    }
    if (wClass == 0x4000 || wClass == 0x5000)
    {
        // The comparison includes the class digit, so 0x4501 gives the index futures column while
        // 0x5501 falls through to plain futures.
        if ((w & 0xFF00) == 0x4500 && (w & 0xF) == 1)
            return COL_INDEX_FUTURES;
        if ((w & 0xFF00) == 0x4400 && (w & 0xF) == 1)
            return COL_GOLD_FUTURES;
        return COL_FUTURES;
    }
    if (wClass == 0x8000)
        return COL_FOREX;
    return COL_OTHER;
}

const char* const kTrendBit4[COL_COUNT] = {"股票大利市", "股证大利市", "港股指数", "港股大利市", "期货大利市",
                                           "期货大利市", "期货大利市", "外汇大利市", "股票大利市"};
const char* const kTechBit2[COL_COUNT] = {"股票技术页", "股证技术页", "港股指数", "港股技术页", "期货技术页",
                                          "期货技术页", "期货技术页", "外汇技术页", "期货技术页"};
const char* const kTrendBit2[COL_COUNT] = {"股票分时页", "股证分时页", "港股指数", "港股分时页", "期货分时页",
                                           "期货分时页", "期货分时页", "外汇分时页", "期货分时页"};
const char* const kTechNone[COL_COUNT] = {"股票技术", "港股技术", "港股技术", "港股技术", "期货技术",
                                          "股指期货技术", "黄金期货分时", "外汇技术", "期货技术"};
const char* const kTrendNone[COL_COUNT] = {"股票分时", "股证实时", "港股指数", "港股实时", "期货分时",
                                           "股指期货分时", "黄金期货分时", "外汇分时", "股票分时"};

} // namespace

int GetBoxCaption(WORD wMarketType, UINT nCommand, long nStyle, CString& strCaption)
{
    // Cleared before the tests, so the caller gets an empty caption along with a return of 0.
    strCaption.Empty();
    if (IsExchangeIndex(wMarketType))
        return 0;
    // The highest set bit of the three wins: style 6 gives 4, style 3 gives 2. Style 1 leaves at
    // the next test without a caption, whereas style 0 goes on and takes the names of the last
    // choice in each case.
    const int nVocabulary = (nStyle & 4) ? 4 : (nStyle & 2) ? 2 : (nStyle & 1) ? 1 : 0;
    if (nVocabulary == 1)
        return 0;
    const Column col = wMarketType == 0 ? COL_OTHER : ColumnOf(wMarketType);
    const char* psz = NULL;
    switch (nCommand)
    {
    case 26201: psz = nVocabulary == 4 ? "报价图" : nVocabulary == 2 ? "报价页" : "报价"; break;
    case 28402: psz = nVocabulary == 4 ? "成交明细图" : nVocabulary == 2 ? "成交明细页" : "成交明细"; break;
    case 28407: psz = nVocabulary == 4 ? "分价图" : nVocabulary == 2 ? "分价页" : "分价"; break;
    case 30014: psz = nVocabulary == 4 ? "个股资料图" : nVocabulary == 2 ? "个股资料页" : "资料"; break;
    case 30012:
        psz = nVocabulary == 4 ? "技术分析图" : nVocabulary == 2 ? kTechBit2[col] : kTechNone[col];
        break;
    case 30013:
        // For market type 0x4501, style 0 reads the index futures entry of kTrendNone, 股指期货分时, and
        // style 2 that of kTrendBit2, 期货分时页.
        psz = nVocabulary == 4 ? kTrendBit4[col] : nVocabulary == 2 ? kTrendBit2[col] : kTrendNone[col];
        break;
    default:
        return 0;
    }
    strCaption = psz;
    return 1;
}

CString FormatF10Text(const CString& strText, const CString& strCode)
{
    CString strResult = strText;
    strResult.Replace("%s", strCode);
    return strResult;
}
