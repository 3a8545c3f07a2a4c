// A test main window that answers the data source's "Compile Data"
// requests from fixtures: finance records and price units by code, and
// stock entries by code text (and by key: code and market). Records the codes asked for finance.
#pragma once
#include "base/KqDataSource.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "formula/FinanceRecord.h"
#include "formula/KqDataSource.h"
#include <map>
#include <string>
#include <vector>

namespace market_answers {

struct Answers
{
    std::map<std::string, FinanceRecord> finance;
    std::map<std::string, StockEntry> stocks;
    std::map<std::string, int> priceUnits;
    std::vector<std::string> financeAsked;
    int requests = 0;   // every "Compile Data" request answered here
};

inline Answers*& CurrentAnswers()
{
    static Answers* s_pAnswers = NULL;
    return s_pAnswers;
}

inline std::string CodeOf(const StockKey* pKey)
{
    return pKey != NULL ? std::string(pKey->szCode, strnlen(pKey->szCode, 6)) : std::string();
}

inline LRESULT CALLBACK AnswerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Answers* a = CurrentAnswers();
    if (nMsg != g_nMsgCompileData || a == NULL || lParam == 0)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    a->requests++;
    switch (wParam)
    {
    case COMPILE_DATA_STOCK_BY_CODE:
    {
        auto it = a->stocks.find((const char*)lParam);
        return it != a->stocks.end() ? (LRESULT)&it->second : 0;
    }
    case COMPILE_DATA_STOCK:
    {
        // By key: the entry of the code only when its market is the key's.
        const StockKey* pKey = (const StockKey*)lParam;
        auto it = a->stocks.find(CodeOf(pKey));
        return it != a->stocks.end() && it->second.m_key.wMarketType == pKey->wMarketType ? (LRESULT)&it->second : 0;
    }
    case COMPILE_DATA_FINANCE:
    {
        const std::string strCode = CodeOf((const StockKey*)lParam);
        a->financeAsked.push_back(strCode);
        auto it = a->finance.find(strCode);
        return it != a->finance.end() ? (LRESULT)&it->second : 0;
    }
    case COMPILE_DATA_PRICE_UNIT:
    {
        auto it = a->priceUnits.find(CodeOf((const StockKey*)lParam));
        return it != a->priceUnits.end() ? it->second : 0;
    }
    }
    return 0;
}

// The window, made the data source's target while it lives.
class AnswerWindow
{
public:
    explicit AnswerWindow(Answers* pAnswers)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnswerProc;
        wc.lpszClassName = "MarketAnswerWindow";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("MarketAnswerWindow", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        FormulaDataWindow() = m_hWnd;
        CurrentAnswers() = pAnswers;
    }
    ~AnswerWindow()
    {
        CurrentAnswers() = NULL;
        FormulaDataWindow() = NULL;
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// A finance record whose tradable shares (column 11157, in 10,000 shares)
// and earnings per share (column 11195) are given.
inline FinanceRecord FinanceOf(float fShares, float fEarnings)
{
    FinanceRecord record;
    memset(&record, 0, sizeof(record));
    record.lValid = 1;
    record.fValues[9 - 1] = fShares;      // element 9: column 11157
    record.fValues[35 - 1] = fEarnings;   // element 35: column 11195
    return record;
}

} // namespace market_answers
