/*
 * Keeps a running ledger of buys and sells per security and derives funds and profit from it. A
 * trade is added to a row's lot lists, the row's totals are recomputed from them, and the
 * remaining funds are then worked out again over all rows. Quote packets touch just the floating
 * profit, by matching the key in each entry against the rows. Saving and loading go through small
 * byte writers and a bounds-checked reader whose field orders must stay identical, since the
 * format carries no field names.
 */
#include "features/tools/ProfitLossBook.h"
#include "base/RealTimeRecord.h"
#include "market/PacketHead.h"
#include <stdlib.h>

namespace {

// Shared by MakeQuoteRequest and ApplyQuoteAnswer: an answer is taken only if it carries the same
// type and serial as the request.
const WORD kQuoteType = 0x0201;
const BYTE kQuoteSerial = 103;

// Compares every byte of the key, so the same code under another market type is a different
// security.
bool SameKey(const StockKey& a, const StockKey& b)
{
    return memcmp(&a, &b, sizeof(StockKey)) == 0;
}

// --- the archive form of the history file -----------------------------------

void PutBytes(std::string& out, const void* p, size_t n)
{
    out.append((const char*)p, n);
}

template <class T> void Put(std::string& out, T value)
{
    PutBytes(out, &value, sizeof(T));
}

// The length prefix grows with the string: 254 is one byte, 255 becomes 0xFF plus a WORD, and
// 0xFFFE or more becomes 0xFF, 0xFFFF and a DWORD. Reader::String undoes exactly this.
void PutString(std::string& out, const CString& str)
{
    const size_t n = (size_t)str.GetLength();
    if (n < 255)
        Put<BYTE>(out, (BYTE)n);
    else if (n < 0xFFFE)
    {
        Put<BYTE>(out, 0xFF);
        Put<WORD>(out, (WORD)n);
    }
    else
    {
        Put<BYTE>(out, 0xFF);
        Put<WORD>(out, 0xFFFF);
        Put<DWORD>(out, (DWORD)n);
    }
    PutBytes(out, (LPCSTR)str, n);
}

// A lot takes 8 bytes, quantity before price, which is the reverse of the member order used to
// build a TradeLot in Trade. Reader::Lots relies on both the size and the order.
void PutLots(std::string& out, const std::vector<TradeLot>& lots)
{
    Put<int32_t>(out, (int32_t)lots.size());
    for (const TradeLot& lot : lots)
    {
        Put<int32_t>(out, lot.nQuantity);
        Put<float>(out, lot.fPrice);
    }
}

// Reads within the bytes; every read fails once one has.
class Reader
{
public:
    // A null pointer is accepted only with size 0; the first read of a field then fails in the
    // normal way.
    Reader(const BYTE* p, size_t n) : m_p(p), m_n(n), m_at(0), m_ok(p != NULL || n == 0) {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_n - m_at; }
    bool Bytes(void* pOut, size_t n)
    {
        if (!m_ok || n > Left())
            return m_ok = false;
        memcpy(pOut, m_p + m_at, n);
        m_at += n;
        return true;
    }
    // Gives a zero value when the read fails, so callers may read several fields in a row and test
    // Ok() once afterwards.
    template <class T> T Get()
    {
        T value = T();
        Bytes(&value, sizeof(T));
        return value;
    }
    CString String()
    {
        size_t n = Get<BYTE>();
        if (n == 0xFF)
        {
            n = Get<WORD>();
            if (n == 0xFFFF)
                n = Get<DWORD>();
        }
        // The length comes from the file, so it is checked against the bytes left before the
        // string is built.
        if (!m_ok || n > Left())
        {
            m_ok = false;
            return CString();
        }
        CString str((LPCSTR)(m_p + m_at), (int)n);
        m_at += n;
        return str;
    }
    bool Lots(std::vector<TradeLot>& lots)
    {
        const int32_t nCount = Get<int32_t>();
        // Bounding the count by the bytes left, at 8 per lot, keeps a damaged count from causing a
        // huge resize: with 80 bytes left, 11 lots are refused.
        if (!m_ok || nCount < 0 || (size_t)nCount > Left() / 8)
            return m_ok = false;
        lots.resize((size_t)nCount);
        for (TradeLot& lot : lots)
        {
            lot.nQuantity = Get<int32_t>();
            lot.fPrice = Get<float>();
        }
        return m_ok;
    }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_at;
    bool m_ok;
};

} // namespace

// The tax is in thousandths: 10 means 1% of the turnover, as UpdateRemainingFunds applies it.
ProfitLossBook::ProfitLossBook() : m_dTotalFunds(0), m_dRemainingFunds(0), m_fTax(10)
{
}

int ProfitLossBook::FindRow(const StockKey& key) const
{
    for (size_t i = 0; i < m_rows.size(); i++)
        if (SameKey(m_rows[i].key, key))
            return (int)i;
    return -1;
}

ProfitLossOutcome ProfitLossBook::Trade(const StockKey& key, LPCSTR lpszCode, LPCSTR lpszName, int nDirection,
                                        BOOL bCorrection, float fPrice, int nQuantity, int* pnRow)
{
    if (pnRow != NULL)
        *pnRow = -1;
    int nRow = FindRow(key);
    const TradeLot lot = {fPrice, nQuantity};
    // The trade is worked out on a copy and stored at the end, so a refused trade leaves the book
    // unchanged.
    ProfitLossRow row;
    if (nDirection == PROFITLOSS_SELL)
    {
        if (nRow < 0)
            return PROFITLOSS_NO_ROW;
        row = m_rows[nRow];
        if (!bCorrection)
        {
            // Sells may not exceed buys: with 500 bought and 300 sold, selling 300 more compares
            // 500 with 600 and is refused. The sum is made in long long so that large quantities
            // can't overflow it.
            if ((long long)row.nBuyQuantity < (long long)nQuantity + row.nSellQuantity)
                return PROFITLOSS_SHORT_OF_BUYS;
            row.sells.push_back(lot);
        }
        else
            row.sellCorrections.push_back(lot);
        row.RecomputeSells();
    }
    else
    {
        if (nRow < 0)
        {
            if (bCorrection)
                return PROFITLOSS_NOTHING;
            row.key = key;
            row.strCode = lpszCode;
            row.strName = lpszName;
            SYSTEMTIME st;
            ::GetLocalTime(&st);
            row.strDate.Format("%d/%d/%d", st.wYear, st.wMonth, st.wDay);
            row.buys.push_back(lot);
        }
        else
        {
            row = m_rows[nRow];
            (bCorrection ? row.buyCorrections : row.buys).push_back(lot);
        }
        row.RecomputeBuys();
    }
    row.RecomputeProfit(m_fTax);
    // A new row is stored only if its buy quantity is positive; otherwise the result is still
    // PROFITLOSS_DONE, with row index -1.
    if (nRow < 0)
    {
        if (row.nBuyQuantity > 0)
        {
            m_rows.push_back(row);
            nRow = (int)m_rows.size() - 1;
        }
    }
    else if (bCorrection && (row.nBuyQuantity < 0 || row.nSellQuantity < 0 ||
                             (row.nBuyQuantity == 0 && row.nSellQuantity == 0)))
    {
        // A correction that leaves a negative quantity, or nothing on either side, removes the
        // row. Later rows move down by one, so indexes held by callers go stale.
        m_rows.erase(m_rows.begin() + nRow);
        nRow = -1;
    }
    else
        m_rows[nRow] = row;
    if (pnRow != NULL)
        *pnRow = nRow;
    UpdateRemainingFunds();
    return PROFITLOSS_DONE;
}

void ProfitLossBook::Recompute(int nRow)
{
    if (nRow < 0 || nRow >= (int)m_rows.size())
        return;
    ProfitLossRow& row = m_rows[nRow];
    row.RecomputeBuys();
    row.RecomputeSells();
    row.RecomputeProfit(m_fTax);
    UpdateRemainingFunds();
}

// Used funds are net purchases plus tax on both sides' turnover. With total funds 20000, tax 10
// and 1000 bought at 10, turnover is 10000, tax 100, and 9900 remains.
void ProfitLossBook::UpdateRemainingFunds()
{
    float fUsed = 0;
    for (const ProfitLossRow& row : m_rows)
    {
        const float fSold = row.nSellQuantity * row.fSellPrice, fBought = row.nBuyQuantity * row.fBuyPrice;
        fUsed += (fSold + fBought) * m_fTax * 0.001f + (fBought - fSold);
    }
    m_dRemainingFunds = m_dTotalFunds - fUsed;
}

BOOL ProfitLossBook::AddFunds(LPCSTR lpszAmount)
{
    // At most 9 characters keeps the number within int for atoi. Text without leading digits adds
    // 0 and still returns TRUE.
    if (lpszAmount == NULL || strlen(lpszAmount) > 9)
        return FALSE;
    const int nAmount = atoi(lpszAmount);
    m_dTotalFunds += nAmount;
    m_dRemainingFunds += nAmount;
    return TRUE;
}

BOOL ProfitLossBook::ApplyQuoteAnswer(const BYTE* pPacket, size_t nSize)
{
    if (pPacket == NULL || nSize < sizeof(PacketHead))
        return FALSE;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.wType != kQuoteType || head.cRequestIndex != kQuoteSerial || head.nCount <= 0)
        return FALSE;
    size_t nAt = sizeof(PacketHead);
    for (int i = 0; i < head.nCount; i++)
    {
        // nAt never passes nSize, because each step was checked against the bytes left, so this
        // unsigned subtraction can't wrap.
        if (nSize - nAt < REALTIME_ENTRY_HEAD)
            break;
        StockKey key;
        memcpy(&key, pPacket + nAt, sizeof(key));
        // The entry's own market type decides the body size; the type in the packet head is the
        // fallback.
        int nBody = GetRealTimeBodySize(key.wMarketType);
        if (nBody <= 0)
            nBody = GetRealTimeBodySize(head.key.wMarketType);
        // An entry whose size nobody knows ends the walk.
        if (nBody <= 0 || (size_t)nBody > nSize - nAt - REALTIME_ENTRY_HEAD)
            break;
        // The price is the four bytes at body offset 12, hence the minimum of 16. It is in
        // thousandths: 10500 is 10.5, and with a buy price of 10, 500 bought and 200 sold, the
        // floating profit is 0.5 * 300 = 150.
        if (nBody >= 16)
        {
            int32_t nPrice = 0;
            memcpy(&nPrice, pPacket + nAt + REALTIME_ENTRY_HEAD + 12, sizeof(nPrice));
            for (ProfitLossRow& row : m_rows)
                if (SameKey(row.key, key))
                    row.fFloating = (float)((nPrice * 0.001f - row.fBuyPrice) *
                                            (float)((long long)row.nBuyQuantity - row.nSellQuantity));
        }
        nAt += REALTIME_ENTRY_HEAD + (size_t)nBody;
    }
    return TRUE;
}

CString ProfitLossBook::ResultText() const
{
    float fProfit = 0, fFloating = 0;
    for (const ProfitLossRow& row : m_rows)
    {
        fProfit += row.fProfit;
        fFloating += row.fFloating;
    }
    CString strText;
    strText.Format("%.2f/%.2f", fProfit, fFloating);
    return strText;
}

// Any change to the fields or their order here must be made in Read too, along with its minimum
// row size.
std::string ProfitLossBook::Write() const
{
    std::string out;
    Put<double>(out, m_dTotalFunds);
    Put<double>(out, m_dRemainingFunds);
    Put<float>(out, m_fTax);
    Put<int32_t>(out, (int32_t)m_rows.size());
    for (const ProfitLossRow& row : m_rows)
    {
        PutBytes(out, row.key.szCode, 6);
        Put<WORD>(out, row.key.wMarketType);
        PutString(out, row.strCode);
        PutString(out, row.strName);
        Put<float>(out, row.fBuyPrice);
        Put<int32_t>(out, row.nBuyQuantity);
        Put<float>(out, row.fSellPrice);
        Put<int32_t>(out, row.nSellQuantity);
        PutString(out, row.strDate);
        Put<float>(out, row.fProfit);
        Put<float>(out, row.fFloating);
        PutLots(out, row.buys);
        PutLots(out, row.buyCorrections);
        PutLots(out, row.sells);
        PutLots(out, row.sellCorrections);
    }
    return out;
}

BOOL ProfitLossBook::Read(const BYTE* pData, size_t nSize)
{
    // The rows go first, so a failed read leaves an empty book, while the funds and tax keep their
    // old values until everything has been read.
    m_rows.clear();
    Reader in(pData, nSize);
    const double dTotal = in.Get<double>();
    const double dRemaining = in.Get<double>();
    const float fTax = in.Get<float>();
    // The 51 bytes are the key 8, three empty strings 3, six numbers 24 and four lot counts 16.
    const int32_t nRows = in.Get<int32_t>();
    // A row takes at least 51 bytes: a count past the file is damage.
    if (!in.Ok() || nRows < 0 || (size_t)nRows > in.Left() / 51)
        return FALSE;
    std::vector<ProfitLossRow> rows((size_t)nRows);
    for (ProfitLossRow& row : rows)
    {
        in.Bytes(row.key.szCode, 6);
        row.key.wMarketType = in.Get<WORD>();
        row.strCode = in.String();
        row.strName = in.String();
        row.fBuyPrice = in.Get<float>();
        row.nBuyQuantity = in.Get<int32_t>();
        row.fSellPrice = in.Get<float>();
        row.nSellQuantity = in.Get<int32_t>();
        row.strDate = in.String();
        row.fProfit = in.Get<float>();
        row.fFloating = in.Get<float>();
        in.Lots(row.buys);
        in.Lots(row.buyCorrections);
        in.Lots(row.sells);
        in.Lots(row.sellCorrections);
        if (!in.Ok())
            return FALSE;
    }
    m_dTotalFunds = dTotal;
    m_dRemainingFunds = dRemaining;
    m_fTax = fTax;
    m_rows.swap(rows);
    return TRUE;
}

std::string ProfitLossBook::MakeQuoteRequest(const std::vector<StockKey>& keys)
{
    // Zeroing the head first means the fields not set below go out as 0. The keys follow it back
    // to back.
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = kQuoteType;
    head.cRequestIndex = kQuoteSerial;
    head.nCount = (short)keys.size();
    std::string out((const char*)&head, sizeof(head));
    for (const StockKey& key : keys)
        PutBytes(out, &key, sizeof(key));
    return out;
}
