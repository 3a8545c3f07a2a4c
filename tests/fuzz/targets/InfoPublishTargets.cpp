// Answers of the information-maintenance server as the publishing dialog
// reads them: a content block split with a shown item whose attachment
// count comes from the answer, a title list within its stated length, and
// the user-service text.
#include "FuzzEngine.h"
#include "FuzzHelpers.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoMaintAnswer.h"
#include "base/CommEventRecord.h"
#include <string.h>

using namespace fuzz;

namespace {

// Wraps the input in a data event marked complete. The record holds the pointer itself, so it is
// valid only as long as pData is. The cast is there because the record's field isn't const.
CommEventRecord EventOf(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    return event;
}

// The first 256 bytes are the shown item, the rest the content block.
void ContentSeeds(std::vector<Bytes>& seeds)
{
    // An item of 256 bytes with two longs from offset 211, filling 211 to 218. After it come the
    // text and 164 bytes, which is 2 * 82: room for one 82-byte record for each filled slot.
    Bytes item(256, 0);
    item[0] = 127;
    const long lSlots[2] = {1700000000, 1700000001};
    memcpy(&item[211], lSlots, sizeof(lSlots));
    Bytes seed = item;
    const std::string strText = "<P>正文</P>MQHLT\x01\x02KQ\x01" + std::string(60, ' ') + "\r\n";
    seed.insert(seed.end(), strText.begin(), strText.end());
    seed.insert(seed.end(), 164, 'a');
    seeds.push_back(seed);
    Bytes huge = item;
    // A first slot of 0x7FFFFFFF, with 1 at offset 247, stands before only 100 bytes of content,
    // so a count taken from that slot can't be met by what follows.
    const long lHuge = 0x7FFFFFFF, lSwitch = 1;
    memcpy(&huge[211], &lHuge, 4);
    memcpy(&huge[247], &lSwitch, 4);
    huge.insert(huge.end(), 100, 'b');
    seeds.push_back(huge);
}

void RunContent(const BYTE* pData, size_t nSize)
{
    // Without this return the subtraction below would wrap, as nSize is unsigned. An input of
    // exactly the item's size goes on with a content length of 0.
    if (nSize < sizeof(InfoItem))
        return;
    InfoItem item;
    memcpy(&item, pData, sizeof(item));
    CString strText;
    AttachmentRecordArray arr;
    InfoRequestHeader credit, editor;
    ParseInfoContent(&item, pData + sizeof(item), (int)(nSize - sizeof(item)), strText, arr, &credit, &editor);
    // The volatile sum keeps the compiler from dropping these reads, so each parsed text is really
    // used.
    volatile int nSum = strText.GetLength() + credit.GetText1().GetLength() + editor.GetText2().GetLength();
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        nSum = nSum + arr[i]->GetName().GetLength();
    // The array holds pointers, so the records are freed by this call after the last read of their
    // names.
    FreeAttachmentRecords(arr);
}

void AnswerSeeds(std::vector<Bytes>& seeds)
{
    // One title record: the long at 416 states 272 bytes, a 16-byte head and 256 bytes of item,
    // which is just what follows offset 420.
    Bytes titles(420 + 16 + 256, 0);
    const WORD wTitles = 1282;
    memcpy(&titles[0], &wTitles, 2);
    const long lLength = 16 + 256;
    memcpy(&titles[416], &lLength, 4);
    seeds.push_back(titles);
    // The literal is split after \x02 because a hex escape takes in every hex digit that follows;
    // unsplit, the 2 of the second department would become part of the escape.
    const std::string strText = "Action=getdepartment\r\nerrorno=1\r\ncount=1\r\ngetdepartment=1|总部\x02" "2|分部\r\n";
    Bytes text(20, 0);
    const WORD wText = 3082;
    memcpy(&text[0], &wText, 2);
    const long lText = (long)strText.size();
    memcpy(&text[16], &lText, 4);
    text.insert(text.end(), strText.begin(), strText.end());
    seeds.push_back(text);
}

void RunAnswer(const BYTE* pData, size_t nSize)
{
    // Both readers get the same event whatever its type, so the title and text seeds each pass
    // through the reader meant for the other as well.
    CommEventRecord event = EventOf(pData, nSize);
    int nLength = 0;
    const BYTE* pAnswer = GetInfoAnswerData(&event, nLength);
    std::vector<InfoItem> items;
    if (pAnswer != NULL)
        ReadTitleListRecords(pAnswer, nLength, items);
    volatile int nSum = (int)items.size();
    for (const InfoItem& item : items)
        nSum = nSum + FormatInfoTitleLine(item).GetLength();
    CString strVerb, strTable;
    if (ReadUserServiceText(&event, strVerb, strTable))
        nSum = nSum + strTable.GetLength();
}

} // namespace

FUZZ_TARGET(publishcontent, "answer.publishcontent", "answer", ContentSeeds, RunContent, NULL, NULL);
FUZZ_TARGET(publishanswer, "answer.publishanswer", "answer", AnswerSeeds, RunAnswer, NULL, NULL);
