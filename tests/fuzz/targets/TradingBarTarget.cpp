// The trading bar's answers as it forwards them to the container: the
// first input byte is the bar's serial, the second its last command, the
// rest the answer; every record of a forwarded block is read, as the copy
// to the container does.
#include "FuzzHelpers.h"
#include "features/trading/DlgToolBarInfoXiaDan.h"

using namespace fuzz;

namespace {

const long BAR_REQUESTER = 0x1234;

Bytes Input(BYTE cSerial, BYTE cCommand, WORD wType, BYTE cIndex, long lRequester, int nCount, int nRecords,
            int nSize, bool bShortCount)
{
    Bytes b;
    Add(b, cSerial);
    Add(b, cCommand);
    Bytes packet(20 + (size_t)nRecords * nSize, 0x5A);
    PutAt(packet, 0, wType);
    PutAt(packet, 2, cIndex);
    PutAt(packet, 3, (BYTE)0);
    PutAt(packet, 4, (int32_t)lRequester);
    if (bShortCount)
    {
        PutAt(packet, 16, (int16_t)nCount);
        PutAt(packet, 18, (int16_t)0);
    }
    else
        PutAt(packet, 16, (int32_t)nCount);
    Add(b, packet);
    return b;
}

void TradingBarSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Input(7, 2, 0x0A01, 1, 0, 3, 3, 144, false));
    seeds.push_back(Input(7, 2, 0x0A01, 1, 0, 4, 3, 144, false));   // claims more than it carries
    seeds.push_back(Input(7, 2, 0x0A0A, 1, 0, 2, 2, 88, false));
    seeds.push_back(Input(7, 4, 0x0201, 7, BAR_REQUESTER, 2, 2, 144, true));
    seeds.push_back(Input(7, 4, 0x0201, 8, BAR_REQUESTER, 2, 2, 144, true));   // an older serial
    seeds.push_back(Input(7, 17, 0x0207, 7, BAR_REQUESTER, 3, 3, 16, false));
    seeds.push_back(Input(7, 17, 0x0209, 7, BAR_REQUESTER, 1, 1, 88, false));
    seeds.push_back(Input(7, 2, 0x0A01, 1, 0, -1, 0, 144, false));
    Bytes cut = Input(7, 2, 0x0A01, 1, 0, 3, 3, 144, false);
    cut.resize(cut.size() - 1);
    seeds.push_back(cut);
}

void RunTradingBar(const BYTE* pData, size_t nSize)
{
    if (nSize < 2)
        return;
    const signed char nSerial = (signed char)pData[0];
    const int nCommand = pData[1];
    // The input ends where its block ends, so a read past it is caught.
    const BYTE* pPacket = pData + 2;
    const long lBytes = (long)std::min<size_t>(nSize - 2, 0x7FFFFFFF);
    XiaDanBlock block;
    if (!ReadXiaDanAnswer(pPacket, lBytes, BAR_REQUESTER, nSerial, nCommand, block))
        return;
    volatile unsigned nSum = 0;
    const BYTE* pRecords = pPacket + 20;
    for (size_t i = 0; i < (size_t)block.nCount * (size_t)block.nSize; ++i)
        nSum += pRecords[i];
}

} // namespace

FUZZ_TARGET(tradingbar, "answer.tradingbar", "answer", TradingBarSeeds, RunTradingBar, NULL, NULL);
