// Answers of the information page and the information tree: the text of an
// information answer (length at 416, text from 420) and the stock-selection
// answer (text from 280 to its NUL) turned into a block.
#include "FuzzEngine.h"
#include "FuzzHelpers.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/NewsTreeCtrl.h"
#include "base/CommEventRecord.h"
#include <string.h>

using namespace fuzz;

namespace {

CommEventRecord EventOf(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    return event;
}

Bytes TextAnswer(WORD wType, const std::string& strText, long lClaim)
{
    Bytes packet(420, 0);
    memcpy(&packet[0], &wType, 2);
    memcpy(&packet[416], &lClaim, 4);
    packet.insert(packet.end(), strText.begin(), strText.end());
    return packet;
}

void InfoTextSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(TextAnswer(0x0503, "第一行\r\n第二行", 14));
    seeds.push_back(TextAnswer(0x0502, "<P>html</P>", 11));
    seeds.push_back(TextAnswer(0x0504, "over", 400));
}

void RunInfoText(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = EventOf(pData, nSize);
    CString strText;
    CInfoTextCtrl::GetAnswerText(&event, strText);
}

Bytes SelectionAnswer(const std::string& strText)
{
    Bytes packet(280, 0);
    WORD wType = 0x0506;
    memcpy(&packet[0], &wType, 2);
    long lLength = (long)strText.size() + 1;
    memcpy(&packet[276], &lLength, 4);
    packet.insert(packet.end(), strText.begin(), strText.end());
    packet.push_back(0);
    return packet;
}

void SelectionSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(SelectionAnswer("1,SH,600000,涨幅居前\r\n2,SZ,000001\r\nshort\r\n1,SH,999999"));
    seeds.push_back(SelectionAnswer(""));
    seeds.push_back(SelectionAnswer(",,,,\r\n\r\n,"));
}

void RunSelection(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = EventOf(pData, nSize);
    CString strBlock;
    CNewsTreeCtrl::BuildSelectionBlock(event, strBlock);
}

} // namespace

FUZZ_TARGET(infotext, "answer.infotext", "answer", InfoTextSeeds, RunInfoText, NULL, NULL);
FUZZ_TARGET(infoselection, "answer.selection", "answer", SelectionSeeds, RunSelection, NULL, NULL);
