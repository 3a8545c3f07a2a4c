// The profit-and-loss calculator's outside input: a history file (*.ykh)
// read whole or refused, and a 0x0201 quote answer walked within its bytes.
#include "FuzzHelpers.h"
#include "features/tools/ProfitLossBook.h"
#include "market/PacketHead.h"

using namespace fuzz;

namespace {

// Copies exactly six bytes, so the code passed in must hold at least six; the rest of the key
// stays zero.
StockKey Key(WORD wMarket, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, 6);
    return key;
}

void HistorySeeds(std::vector<Bytes>& seeds)
{
    ProfitLossBook book;
    seeds.push_back(FromText(book.Write()));
    book.Trade(Key(0x1101, "600000"), "600000", "name", PROFITLOSS_BUY, FALSE, 10, 1000);
    book.Trade(Key(0x1101, "600000"), "600000", "name", PROFITLOSS_SELL, FALSE, 12, 500);
    book.Trade(Key(0x1201, "000001"), "000001", std::string(300, 'n').c_str(), PROFITLOSS_BUY, FALSE, 5, 10);
    seeds.push_back(FromText(book.Write()));
}

// Only a book that Read accepted is written, recomputed row by row and summed up. The results are
// dropped, so what can show here is a fault inside those calls.
void RunHistory(const BYTE* pData, size_t nSize)
{
    ProfitLossBook book;
    if (book.Read(pData, nSize))
    {
        book.Write();
        for (size_t i = 0; i < book.m_rows.size(); i++)
            book.Recompute((int)i);
        book.ResultText();
    }
}

void AnswerSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    PacketHead head = {};
    head.wType = 0x0201;
    head.cRequestIndex = 103;
    head.nCount = 2;
    Add(b, head);
    for (WORD wMarket : {(WORD)0x1101, (WORD)0x0001})
    {
        // A 32-byte front that begins with the key, then a 112-byte body, 144 bytes in all. Offset
        // 44 is thus 12 bytes into the body.
        Bytes entry(32 + 112, 0);
        const StockKey key = Key(wMarket, "600000");
        memcpy(&entry[0], &key, sizeof(key));
        entry[44] = 0x10;
        Add(b, entry);
    }
    seeds.push_back(b);
}

// Each input gets a new book with one purchase under the key of the first seed entry, so an answer
// can meet a holding and nothing carries over between inputs.
void RunAnswer(const BYTE* pData, size_t nSize)
{
    ProfitLossBook book;
    book.Trade(Key(0x1101, "600000"), "600000", "name", PROFITLOSS_BUY, FALSE, 10, 1000);
    book.ApplyQuoteAnswer(pData, nSize);
    book.ResultText();
}

} // namespace

FUZZ_TARGET(profitlossfile, "file.profitloss", "file", HistorySeeds, RunHistory, NULL, NULL);
FUZZ_TARGET(profitlossanswer, "answer.profitloss", "answer", AnswerSeeds, RunAnswer, NULL, NULL);
