// ProfitLossBook: the state of the profit-and-loss calculator: its rows
// (one per security, found by the whole key), the funds and the tax rate;
// the trade commands, the quote answers and the history file (*.ykh).
#pragma once
#include "fw/afx.h"
#include "features/tools/ProfitLossRow.h"
#include <string>
#include <vector>

enum ProfitLossDirection
{
    PROFITLOSS_BUY = 0,
    PROFITLOSS_SELL = 1,
};

enum ProfitLossOutcome
{
    PROFITLOSS_DONE,
    PROFITLOSS_NOTHING,          // a correction on 买 without a row
    PROFITLOSS_NO_ROW,           // "不存在交易数据！"
    PROFITLOSS_SHORT_OF_BUYS,    // "请正确填写交易数据，买入数量不足卖出！"
};

class ProfitLossBook
{
public:
    ProfitLossBook();

    double m_dTotalFunds;
    double m_dRemainingFunds;
    float m_fTax;
    std::vector<ProfitLossRow> m_rows;

    int FindRow(const StockKey& key) const;
    // 加入 (bCorrection FALSE) or 减出 of (price, quantity) on a side; the
    // row's index afterwards in *pnRow (-1 when it went or never came).
    ProfitLossOutcome Trade(const StockKey& key, LPCSTR lpszCode, LPCSTR lpszName, int nDirection, BOOL bCorrection,
                            float fPrice, int nQuantity, int* pnRow = NULL);
    // A row recomputed with the current tax (税率 changed).
    void Recompute(int nRow);
    void UpdateRemainingFunds();
    // 追加>>: the amount's leading digits added to both funds; nothing for
    // a text longer than 9 characters.
    BOOL AddFunds(LPCSTR lpszAmount);
    // A complete 0x0201 answer of serial 103: the floating profit of every
    // row of each entry's key from its current price. FALSE when the answer
    // is not one. The walk stops at an entry of unknown size and never
    // leaves the packet.
    BOOL ApplyQuoteAnswer(const BYTE* pPacket, size_t nSize);
    // "%.2f/%.2f" of the profits and of the floating profits.
    CString ResultText() const;

    // The history file's bytes.
    std::string Write() const;
    // FALSE (and no rows) for bytes that do not hold a whole book.
    BOOL Read(const BYTE* pData, size_t nSize);

    // The quote request 0x0201 (serial 103) for the keys.
    static std::string MakeQuoteRequest(const std::vector<StockKey>& keys);
};
