// TestTrade: one trade of a trading-system test (an entry or an exit), a
// 30-byte packed record archived field by field in this order.
#pragma once
#include "fw/afx.h"

class CArchive;
class CListCtrl;

enum
{
    TEST_TRADE_ENTRY = 100,  // 买入
    TEST_TRADE_CLOSE = 1,    // 平仓
    TEST_TRADE_CLOSE_END = 8,  // 平仓 at the end of the window; counted only with the close-count flag
    TEST_TRADE_SELL = 3,     // 卖出
    TEST_TRADE_STOP_LOSS = 4,  // 止损
    TEST_TRADE_STOP_PROFIT = 5,  // 止赢
    TEST_TRADE_FALLBACK = 6,   // 回落
    TEST_TRADE_SIDEWAYS = 7,   // 横盘
};

#pragma pack(push, 1)
struct TestTrade
{
    short nKind;
    long lDate;        // an integer date, shown with "%d"
    double dPrice;
    long lVolume;
    double dProfit;    // of an exit; an entry shows none
    long lBarsHeld;    // one more per bar while the position is open

    bool IsEntry() const { return nKind == TEST_TRADE_ENTRY; }
    CString GetKindName() const;
    void Serialize(CArchive& ar);
    // A row at the end of the list: image 1 for an entry, else 0; the date
    // as item data; date, text, kind, price, volume, profit (empty for an
    // entry). The row's index, -1 when it could not be added.
    int AddToList(CListCtrl* pList, LPCSTR lpszText) const;
};
#pragma pack(pop)
static_assert(sizeof(TestTrade) == 30, "a trade is 30 bytes in both builds");
