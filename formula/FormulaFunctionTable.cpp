/*
 * Fills a formula table with the built-in functions from one static list of rows, and empties such
 * a table again. Registration turns each row into its own heap-allocated CFunExpresion, stored
 * under the row's name, and from then on the table holds the only lasting pointer to it.
 * Registering again on a filled table swaps the entries name by name, while freeing deletes
 * whatever the table holds and then clears it. The row list is constant, so the only state that
 * changes is the table the caller passes in.
 */
#include "formula/FormulaFunctionTable.h"
#include "base/FormulaTable.h"
#include "formula/BuiltinFunctions.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FunExpresion.h"

namespace {

// One line of the registration list. The rows below are filled by position, so a field added,
// removed or moved here means changing every row with it.
struct FunctionRow
{
    // Not a unique key: CLOSE, C and 收盘价 all carry 210, and 65535, the largest WORD, is shared by
    // the whole tail of the list. Code that has to tell two entries apart must go by the name.
    WORD wId;
    // The key of the entry in the table, so it must be unique in the list: a repeated name would
    // replace the earlier row during the same registration and leave the table with fewer entries
    // than FUNCTION_ROWS. The bytes of the Chinese names follow the encoding this file is compiled
    // with.
    const char* pszName;
    // Read together with bVariable: MA declares 2 and takes its two arguments, while PROFFIN also
    // declares 2 but sets the flag, so 2 is only its minimum.
    WORD wParamCount;
    // Rows that are not aliases may share an implementation too: ADVANCE and DECLINE have
    // different ids but both point to FnZeroPlaceholder.
    FormulaFunctionImpl pfnImpl;   // null: the family comes later (a call reports -1009)
    bool bVariable;                // at least the declared number of arguments
};

// Registration order. Aliases follow their main name and share its
// implementation; 65535 marks an entry known by its name only.
const FunctionRow s_rows[] = {
    {219, "NETVALUE", 0, FnNetValue, false},
    {203, "ADVANCE", 0, FnZeroPlaceholder, false},
    {204, "AMOUNT", 0, FnAmount, false},
    {204, "成交额", 0, FnAmount, false},
    {205, "ASKPRICE", 1, FnAskPrice, false},
    {206, "ASKVOL", 1, FnAskVol, false},
    {207, "BIDPRICE", 1, FnBidPrice, false},
    {208, "BIDVOL", 1, FnBidVol, false},
    {209, "BUYVOL", 0, FnBuyVol, false},
    {210, "CLOSE", 0, FnClose, false},
    {210, "C", 0, FnClose, false},
    {210, "收盘价", 0, FnClose, false},
    {211, "DECLINE", 0, FnZeroPlaceholder, false},
    {212, "EXTDATA", 1, FnZeroPlaceholder, false},
    {213, "HIGH", 0, FnHigh, false},
    {213, "H", 0, FnHigh, false},
    {213, "最高价", 0, FnHigh, false},
    {214, "ISBUYORDER", 0, FnZeroPlaceholder, false},
    {215, "LOW", 0, FnLow, false},
    {215, "L", 0, FnLow, false},
    {215, "最低价", 0, FnLow, false},
    {216, "OPEN", 0, FnOpen, false},
    {216, "O", 0, FnOpen, false},
    {216, "开盘价", 0, FnOpen, false},
    {217, "SELLVOL", 0, FnSellVol, false},
    {218, "VOL", 0, FnVol, false},
    {218, "V", 0, FnVol, false},
    {218, "成交量", 0, FnVol, false},
    {224, "DATE", 0, FnDate, false},
    {225, "DAY", 0, FnDay, false},
    {226, "HOUR", 0, FnHour, false},
    {227, "MINUTE", 0, FnMinute, false},
    {228, "MONTH", 0, FnMonth, false},
    {229, "TIME", 0, FnTime, false},
    {230, "WEEKDAY", 0, FnWeekday, false},
    {231, "YEAR", 0, FnYear, false},
    {235, "BACKSET", 2, FnBackSet, false},
    {236, "BARSCOUNT", 1, FnBarsCount, false},
    {237, "BARSLAST", 1, FnBarsLast, false},
    {238, "BARSSINCE", 1, FnBarsSince, false},
    {239, "COUNT", 2, FnCount, false},
    {240, "DMA", 2, FnDma, false},
    {241, "EMA", 2, FnEma, false},
    {242, "HHV", 2, FnHhv, false},
    {243, "HHVBARS", 2, FnHhvBars, false},
    {244, "LLV", 2, FnLlv, false},
    {245, "LLVBARS", 2, FnLlvBars, false},
    {246, "MA", 2, FnMa, false},
    {247, "REF", 2, FnRef, false},
    {248, "SMA", 3, FnSma, false},
    {249, "SUM", 2, FnSum, false},
    {250, "SUMBARS", 2, FnSumBars, false},
    {256, "IF", 3, FnIf, false},
    {257, "ISDOWN", 0, FnIsDown, false},
    {258, "ISEQUAL", 0, FnIsEqual, false},
    {259, "ISUP", 0, FnIsUp, false},
    {267, "ABS", 1, FnAbs, false},
    {268, "CROSS", 2, FnCross, false},
    {269, "MAX", 2, FnMax, false},
    {270, "MIN", 2, FnMin, false},
    {271, "MOD", 2, FnMod, false},
    {272, "NOT", 1, FnNot, false},
    {273, "REVERSE", 1, FnReverse, false},
    {274, "SGN", 1, FnSgn, false},
    {278, "ACOS", 1, FnZeroPlaceholder, false},
    {279, "ASIN", 1, FnZeroPlaceholder, false},
    {280, "ATAN", 1, FnZeroPlaceholder, false},
    {281, "COS", 1, FnZeroPlaceholder, false},
    {282, "EXP", 1, FnZeroPlaceholder, false},
    {283, "LN", 1, FnLn, false},
    {284, "LOG", 1, FnLog, false},
    {285, "POW", 2, FnPow, false},
    {286, "SIN", 1, FnZeroPlaceholder, false},
    {287, "SQRT", 1, FnZeroPlaceholder, false},
    {288, "TAN", 1, FnZeroPlaceholder, false},
    {294, "AVEDEV", 2, FnAveDev, false},
    {295, "DEVSQ", 2, FnDevSq, false},
    {296, "FORCAST", 2, FnForcast, false},
    {297, "SLOPE", 2, FnSlope, false},
    {298, "STD", 2, FnStd, false},
    {299, "STDP", 2, FnStdp, false},
    {300, "VAR", 2, FnVar, false},
    {301, "VARP", 2, FnVarp, false},
    {305, "COST", 1, FnZeroPlaceholder, false},
    {306, "PEAK", 3, FnZeroPlaceholder, false},
    {307, "PEAKBARS", 3, FnNoValuePlaceholder, false},
    {308, "SAR", 3, FnZeroPlaceholder, false},
    {309, "SARTURN", 3, FnZeroPlaceholder, false},
    {310, "TROUGH", 3, FnZeroPlaceholder, false},
    {311, "TROUGHBARS", 3, FnZeroPlaceholder, false},
    {312, "WINNER", 1, FnZeroPlaceholder, false},
    {313, "ZIG", 2, FnZeroPlaceholder, false},
    {316, "INDEXA", 0, FnIndexA, false},
    {317, "INDEXADV", 0, FnZeroPlaceholder, false},
    {318, "INDEXC", 0, FnIndexC, false},
    {319, "INDEXDEC", 0, FnZeroPlaceholder, false},
    {320, "INDEXH", 0, FnIndexH, false},
    {321, "INDEXL", 0, FnIndexL, false},
    {322, "INDEXO", 0, FnIndexO, false},
    {323, "INDEXV", 0, FnIndexV, false},
    {327, "CAPITAL", 0, FnCapital, false},
    {328, "VOLUNIT", 0, FnZeroPlaceholder, false},
    {329, "DYNAINFO", 1, FnDynaInfo, false},
    {330, "FINANCE", 1, FnFinance, false},
    {331, "PROFFIN", 2, FnProfFin, true},
    {334, "PROFFINON", 1, FnProfFinOn, true},
    {342, "STROUT", 1, FnStrOut, true},
    {343, "DATETOSTR", 2, FnDateToStr, true},
    {344, "BLOCKCALC", 2, FnBlockCalc, true},
    {358, "STICK", 0, FnStick, false},
    {359, "COLORSTICK", 0, FnColorStick, false},
    {360, "VOLSTICK", 0, FnVolStick, false},
    {361, "LINESTICK", 0, FnLineStick, false},
    {362, "CROSSDOT", 0, FnCrossDot, false},
    {363, "CIRCLEDOT", 0, FnCircleDot, false},
    {364, "POINTDOT", 0, FnPointDot, false},
    {365, "DRAW3D", 0, FnDraw3D, false},
    {366, "LINEDRAW3D", 0, FnLineDraw3D, false},
    {367, "NOTDRAWLINE", 0, FnNotDrawLine, false},
    {368, "NOTDRAWTEXT", 0, FnNotDrawText, false},
    {369, "NOTDRAWLINETEXT", 0, FnNotDrawLineText, false},
    {370, "NOTDRAW", 0, FnNotDraw, false},
    {371, "NOTTABLE", 0, FnNotTable, false},
    {372, "NOTMAXMIN", 0, FnNotMaxMin, false},
    {373, "COLORRED", 0, FnColorRed, false},
    {374, "COLORGREEN", 0, FnColorGreen, false},
    {375, "COLORBLUE", 0, FnColorBlue, false},
    {376, "COLORBLACK", 0, FnColorBlack, false},
    {377, "COLORWHITE", 0, FnColorWhite, false},
    {378, "COLORGRAY", 0, FnColorGray, false},
    {379, "COLORYELLOW", 0, FnColorYellow, false},
    {380, "COLORCYAN", 0, FnColorCyan, false},
    {381, "COLORMAGENTA", 0, FnColorMagenta, false},
    {382, "COLORBROWN", 0, FnColorBrown, false},
    {383, "RGB", 3, FnRgb, false},
    {384, "SOLID", 0, FnSolid, false},
    {385, "DASH", 0, FnDash, false},
    {386, "DOT", 0, FnDot, false},
    {387, "DASHDOT", 0, FnDashDot, false},
    {388, "DASHDOTDOT", 0, FnDashDotDot, false},
    {394, "DRAWICON", 3, FnDrawIcon, false},
    {395, "DRAWLINE", 5, FnDrawLine, false},
    {396, "DRAWTEXT", 3, FnDrawText, false},
    {397, "POLYLINE", 2, FnPolyLine, false},
    {398, "STICKLINE", 5, FnNoValuePlaceholder, false},
    {65535, "QIANGDU", 3, FnQiangDu, false},
    {65535, "ZHANGDIEFUDU", 2, FnZhangDieFuDu, false},
    {65535, "HUANSHOULV", 2, FnHuanShouLv, false},
    {65535, "LIANGBIFUDU", 2, FnLiangBiFuDu, false},
    {65535, "ZHENGDANGFUDU", 2, FnZhengDangFuDu, false},
    {65535, "BETWEENSHICHANGBILI", 0, FnBetweenShiChangBiLi, false},
    {65535, "BETWEENOPEN", 0, FnBetweenOpen, false},
    {65535, "BETWEENCLOSE", 0, FnBetweenClose, false},
    {65535, "BETWEENHIGH", 0, FnBetweenHigh, false},
    {65535, "BETWEENLOW", 0, FnBetweenLow, false},
    {65535, "BETWEENVOL", 0, FnBetweenVol, false},
    {65535, "BETWEENAMOUNT", 0, FnBetweenAmount, false},
    {65535, "CENTERPRICE", 0, FnCenterPrice, false},
    {65535, "BETWEENBEGINDATE", 0, FnBetweenBeginDate, false},
    {65535, "BETWEENENDDATE", 0, FnBetweenEndDate, false},
    {65535, "BK_ZHANGDIEFUDU", 0, FnBkZhangDieFuDu, false},
    {65535, "BK_Q_ZHANGDIEFUDU", 0, FnBkQZhangDieFuDu, false},
    {65535, "BK_VOL", 0, FnBkVol, false},
    {65535, "BK_AMOUNT", 0, FnBkAmount, false},
    {65535, "BK_DEAL", 0, FnBkDeal, false},
    {65535, "BK_HUANSHOULV", 0, FnBkHuanShouLv, false},
    {65535, "BK_SHIYING", 0, FnBkShiYing, false},
    {65535, "BK_LINGZHANG", 0, FnBkLingZhang, false},
    {65535, "BK_LINGDIE", 0, FnBkLingDie, false},
    {65535, "BK_NUM", 0, FnBkNum, false},
    {65535, "HLTCH", 4, FixedNoValue, false},
    {65535, "HLTHBQ", 4, FixedNoValue, false},
    {65535, "BUYSELL", 4, FixedNoValue, false},
    {65535, "DLLINPUT", 1, FixedArrayMark, true},
    {65535, "FILTER", 2, FixedNoValue, false},
    {65535, "DRAWSL", 5, FixedArrayMark, false},
    {65535, "PARTLINE", 2, FixedNoValue, false},
    {65535, "REFX", 2, FixedArrayMark, false},
    {65535, "CM", 6, FixedArrayMark, false},
    {65535, "ANGLELINE", 4, FixedArrayMark, false},
    {65535, "PKLINE", 4, FixedZero, false},
    {65535, "PLAYSOUND", 3, FixedArrayMark, false},
    {65535, "DRAWBKBMP", 2, FixedNoValueFrom2, false},
    {65535, "DRAWGBK", 4, FixedZero, false},
    {65535, "DRAWNUMBER", 4, FixedNoValueFrom4, false},
    {65535, "FILLRGN", 3, FixedNoValueFrom3, false},
    {65535, "VERTLINE", 1, FixedNoValueFrom1, false},
    {65535, "DISPSRVDATA", 6, FixedZero, false},
};

// Taken from the array itself, so a new row is counted without further edits here; the count of
// 188 written in the header's comments has to be changed by hand.
const int FUNCTION_ROWS = (int)(sizeof(s_rows) / sizeof(s_rows[0]));
// The function table's buckets: a prime above twice the rows.
const UINT FUNCTION_BUCKETS = 509;
// With 188 rows the check compares 509 with 376. It holds up to 254 rows (508) and stops the build
// at 255 (510); a larger prime is needed then, since the check tests the size but not that the
// number is prime.
static_assert(FUNCTION_BUCKETS > 2 * FUNCTION_ROWS, "the function table's buckets fit its rows");

} // namespace

// Can be called on an empty or a filled table. The bucket count is set before the first insertion,
// because once entries exist the map keeps the size it has.
void RegisterFormulaFunctions(CFormulaTable* pTable)
{
    if (pTable == NULL)
        return;
    // Every name a formula reads that is not a built-in (its own lines,
    // parameters) is first looked for here and missed: with the map's 17
    // buckets a miss walks a dozen entries. A prime above twice the rows
    // keeps the buckets short (only an empty map takes a new size).
    if (pTable->IsEmpty())
        pTable->InitHashTable(FUNCTION_BUCKETS);
    // The list's order is the order of insertion, which the table's ordered access relies on, so
    // moving a row changes the position of its entry.
    for (const FunctionRow& row : s_rows)
    {
        // Receives the entry already stored under this name, and is used only when the lookup
        // reports a hit.
        CValue* pOld = NULL;
        // The lookup has to come before SetAt: afterwards the name leads to the new entry, and the
        // old pointer could no longer be reached to delete it.
        const bool bReplace = pTable->LookupNameMap(row.pszName, pOld) != FALSE;
        // Aliases get an object of their own as well, so no two names share a pointer and each
        // entry can be deleted exactly once.
        CFunExpresion* pFunction = new CFunExpresion(row.wId, row.pszName, row.wParamCount, row.pfnImpl);
        // The new entry goes in before the old one is deleted, so the table never holds a pointer
        // to a deleted object under this name.
        pTable->SetAt(row.pszName, pFunction);
        if (bReplace)
            delete pOld;
        // The constructor receives only the declared count, so the open-ended argument list is
        // marked on the finished object; DLLINPUT, for example, declares 1 and accepts more.
        if (row.bVariable)
            pFunction->AddValueFlags(FORMULA_VALUE_VARARGS);
    }
}

// Deletes every entry whatever put it there, so the table must hold only heap objects that nobody
// else owns. Pointers to entries kept elsewhere, for example by a compiled formula, are invalid
// afterwards.
void FreeFormulaFunctions(CFormulaTable* pTable)
{
    if (pTable == NULL)
        return;
    // Walks by position, not by name; deleting an object leaves its slot in the table, so the
    // count and the indexes stay valid during the loop.
    for (INT_PTR i = 0; i < pTable->GetOrderedCount(); i++)
        delete pTable->GetOrderedAt(i);
    // Must follow the loop: clearing first would lose the pointers and leak the objects. Until
    // this call the table still holds pointers to deleted entries, so nothing may look up a name
    // in between; after it, a second call finds nothing to delete.
    pTable->RemoveAll();
}

// Counts names, not distinct functions: OPEN, O and 开盘价 add three.
int GetFormulaFunctionCount()
{
    // Comes from the row list and not from a table, so the result is the same before registration
    // and after freeing.
    return FUNCTION_ROWS;
}
