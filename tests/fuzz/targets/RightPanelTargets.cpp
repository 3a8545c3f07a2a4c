// Answers of the right-hand panel's small tables: the order-book snapshots
// (0x0602, 0x0607, 0x0608), the big orders (0x0901), the market-wide tick
// push (0x0A01 from 0x0A01), the limit prices (0x0207) and the derived
// values (0x0606), each read as the tables read them: the count checked
// against the bytes, then every field of every record.
#include "FuzzHelpers.h"
#include "grid/rightpanel/RightPanelAnswers.h"

using namespace fuzz;

namespace {

Bytes Head(WORD wType, long lRequester)
{
    Bytes b;
    Add(b, wType);
    b.resize(4, 0);
    Add(b, lRequester);
    b.resize(20, 0);
    return b;
}

void RightSeeds(std::vector<Bytes>& seeds)
{
    const struct
    {
        WORD wType;
        int nSize;
    } aBooks[] = {{0x0602, 96}, {0x0607, 84}, {0x0608, 58}};
    for (const auto& book : aBooks)
    {
        Bytes b = Head(book.wType, 0x1234);
        Add(b, (long)20240305);
        if (book.wType == 0x0602)
            Add(b, (long)2);
        else
            Add(b, (short)2), Add(b, (short)0);
        for (int i = 0; i < 2 * book.nSize; i++)
            b.push_back((BYTE)(i * 7));
        seeds.push_back(b);
    }
    Bytes mass = Head(0x0901, 0x1234);
    mass.resize(144, 0);
    Add(mass, (long)2);
    for (int i = 0; i < 48; i++)
        mass.push_back((BYTE)(i * 3));
    seeds.push_back(mass);
    Bytes push = Head(0x0A01, 0x0A01);
    push.resize(16, 0);
    Add(push, (short)3);
    for (int i = 0; i < 60; i++)
        push.push_back((BYTE)(i * 5));
    seeds.push_back(push);
    Bytes limits = Head(0x0207, 0x1234);
    limits.resize(28, 0);
    Add(limits, 11.0f);
    Add(limits, 9.0f);
    seeds.push_back(limits);
    Bytes values = Head(0x0606, 0x1234);
    values.resize(68, 1);
    seeds.push_back(values);
}

// Every byte of the records that a reader answered.
long Touch(const BYTE* pRecords, int nCount, int nSize)
{
    long lSum = 0;
    for (int i = 0; i < nCount; i++)
        for (int k = 0; k < nSize; k++)
            lSum += pRecords[(size_t)i * nSize + k];
    return lSum;
}

void RunRight(const BYTE* pData, size_t nSize)
{
    const long lBytes = (long)nSize;
    int nCount = 0, nRecord = 0;
    if (const BYTE* p = GetBookRecords(pData, lBytes, nCount, nRecord))
        Touch(p, nCount, nRecord);
    if (const BYTE* p = GetBigOrderRecords(pData, lBytes, nCount))
        Touch(p, nCount, BIG_ORDER_RECORD);
    if (const BYTE* p = GetMarketTickRecords(pData, lBytes, nCount))
        Touch(p, nCount, MARKET_TICK_RECORD);
    float fUpper = 0, fLower = 0;
    ReadLimitPrices(pData, lBytes, fUpper, fLower);
    if (IsValuesAnswer(pData, lBytes))
        Touch(pData, 1, VALUES_ANSWER_SIZE);
}

} // namespace

FUZZ_TARGET(rightpanel, "answer.rightpanel", "answer", RightSeeds, RunRight, NULL, NULL);
