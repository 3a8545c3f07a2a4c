// Answers of the information page and the information tree: the text of an
// information answer (length at 416, text from 420), the stock-selection
// answer (text from 280 to its NUL) turned into a block, and the news page
// the browser fetches.
#include "FuzzEngine.h"
#include "FuzzHelpers.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/browser/InfoAttachment.h"
#include "info/browser/InfoAnswerContent.h"
#include "info/browser/InfoPageFetch.h"
#include "base/CommEventRecord.h"
#include <string.h>

using namespace fuzz;

namespace {

// Both lengths are nSize, so the event states exactly the bytes that came. It borrows pData and
// must not outlive the run.
CommEventRecord EventOf(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    return event;
}

// Builds an answer with its type at 0, its stated length at 416 and its text from 420. lClaim is
// written as given and may differ from the text's size, which lets a seed state too much or a
// negative length.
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
    // 14 is 6 + 2 + 6, at two bytes for each Chinese character. The third seed states 400 bytes
    // but holds 4.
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

// The length at 276 counts the closing NUL, so an empty text still states 1 and gives a packet of
// 281 bytes.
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
    // The rows have four, three, one and again three fields, and the last has no line end. The
    // third seed is nothing but separators and empty rows.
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

// An item's content: its first bytes choose the item (index number or
// slots), the rest is the content with attachment records and headers.
Bytes ContentInput(BYTE cForm, BYTE cCount, const std::string& strContent)
{
    // RunInfoContent takes these two bytes off again: the lowest bit of cForm picks how the item
    // is filled, and cCount gives the number.
    Bytes input = {cForm, cCount};
    input.insert(input.end(), strContent.begin(), strContent.end());
    return input;
}

void InfoContentSeeds(std::vector<Bytes>& seeds)
{
    // Two records of 82 bytes, each with its name at the start and zeros after it. The seed below
    // with a count of 5 has only five bytes of content, far less than one record.
    std::string strRecords(2 * 82, '\0');
    memcpy(&strRecords[0], "a.txt", 5);
    memcpy(&strRecords[82], "b.pdf", 5);
    seeds.push_back(ContentInput(0, 2, "text\r\n" + strRecords));
    seeds.push_back(ContentInput(1, 2, "text\r\n" + strRecords));
    seeds.push_back(ContentInput(0, 5, "short"));
    std::string strHeader(70, 'h');
    strHeader[9] = 1;
    seeds.push_back(ContentInput(1, 0, "body" + strHeader));
}

void RunInfoContent(const BYTE* pData, size_t nSize)
{
    if (nSize < 2)
        return;
    // The item is cleared first so that slots not set below stay 0 and a run depends on its input
    // alone.
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = INFO_ITEM_FULL_KIND;
    if (pData[0] & 1)
    {
        item.lIndexNumber = 12345;
        // The cast through signed char lets one byte give negative values too: 0xFF becomes -1 and
        // 0x80 becomes -128.
        item.lSlots[0] = (signed char)pData[1];
    }
    else
    {
        // Fills the slots with distinct values from 11 up. A count of 2 gives 11 and 12; a count
        // above INFO_ITEM_SLOTS stops at the array's end.
        for (int i = 0; i < INFO_ITEM_SLOTS && i < pData[1]; ++i)
            item.lSlots[i] = 11 + i;
    }
    InfoAttachmentArray arr;
    CString strText, strHeader1, strHeader2;
    SplitInfoContent(item, pData + 2, (int)(nSize - 2), strText, arr, &strHeader1, &strHeader2);
    // The extension itself is not needed; the call is made so that each name cut from the content
    // is read.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        SafeOpenExtension(arr[i]->szName);
    FreeInfoAttachments(arr);
}

void NewsPageSeeds(std::vector<Bytes>& seeds)
{
    // One regular entry, then one with a ten-digit date, a letter in its time and a semicolon
    // inside its body, then entries with empty or absent fields.
    const std::string strPage = "20070315;093000;首条;正文<!--NewsEnd-->\r\n2007031612;x101500;第二条;a;b<!--NewsEnd-->\r\n"
                                ";;;<!--NewsEnd--><!--NewsEnd-->x;<!--NewsEnd-->";
    seeds.push_back(Bytes(strPage.begin(), strPage.end()));
    // 200 bytes above 0x7F without a semicolon make one long entry that has no field break.
    const std::string strLong = std::string(200, '\xB0') + "<!--NewsEnd-->";
    seeds.push_back(Bytes(strLong.begin(), strLong.end()));
}

// A fetched page's text: its news entries and their row texts.
void RunNewsPage(const BYTE* pData, size_t nSize)
{
    // The length is passed because the input has no closing NUL; a NUL inside it is copied like
    // any other byte.
    CString strPage((LPCSTR)pData, (int)nSize);
    std::vector<InfoItem> items;
    CStringArray texts;
    ParseInfoNewsTexts(strPage, items, texts);
    for (const InfoItem& item : items)
        FormatInfoNewsRow(item);
}

void AttachmentSeeds(std::vector<Bytes>& seeds)
{
    // Stated lengths that fit (9 + 6 = 15), exceed the content and are negative. The last seed,
    // 419 bytes, ends one byte before the length field at 416 does.
    seeds.push_back(TextAnswer(0x0507, "%PDF-1.4\n%%EOF\n", 15));
    seeds.push_back(TextAnswer(0x0507, "short", 300));
    seeds.push_back(TextAnswer(0x0507, "minus", -1));
    seeds.push_back(Bytes(419, 0));
}

// An attachment answer (0x0507): its content within the bytes that came,
// read to its last byte, or nothing at all.
void RunAttachment(const BYTE* pData, size_t nSize)
{
    int nContent = 0;
    const BYTE* pContent = GetInfoAnswerContent(pData, (int)nSize, nContent);
    if (pContent == NULL)
        return;
    // Volatile, so that the loop's reads are not optimised away.
    volatile unsigned nSum = 0;
    for (int i = 0; i < nContent; ++i)
        nSum = nSum + pContent[i];
}

} // namespace

// The run functions of these five targets build what they need from the input on each call, so
// they pass NULL for set-up and tear-down.
FUZZ_TARGET(attachment, "answer.attachment", "answer", AttachmentSeeds, RunAttachment, NULL, NULL);
FUZZ_TARGET(newspage, "answer.newspage", "answer", NewsPageSeeds, RunNewsPage, NULL, NULL);
FUZZ_TARGET(infocontent, "answer.infocontent", "answer", InfoContentSeeds, RunInfoContent, NULL, NULL);
FUZZ_TARGET(infotext, "answer.infotext", "answer", InfoTextSeeds, RunInfoText, NULL, NULL);
FUZZ_TARGET(infoselection, "answer.selection", "answer", SelectionSeeds, RunSelection, NULL, NULL);
