/*
 * Checks and unpacks answers from the information-maintenance server, and packs several packets
 * into one composite. AcceptInfoAnswer decides whether an answer belongs to the asking window; the
 * other readers do not repeat that test, so it comes first. Each of them measures the packet again
 * and checks the length stated inside it against the bytes that came. GetInfoAnswerData returns a
 * pointer into the event's packet, valid only as long as the event is, while ReadTitleListRecords
 * copies its records out.
 */
#include "info/publish/InfoMaintAnswer.h"
#include "info/publish/InfoItemOperations.h"
#include "base/CommEventRecord.h"
#include "base/StringTokens.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include <cstring>

WORD AcceptInfoAnswer(const CommEventRecord* pEvent, DWORD dwRequester)
{
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < (long)sizeof(PacketHead))
        return 0;
    PacketHead head;
    memcpy(&head, pEvent->pPacket, sizeof(head));
    // Taken before the requester and index tests, so a publish answer is accepted by whichever
    // window asks.
    if (head.wType == INFO_PACKET_PUBLISH)
        return head.wType;
    // The service text is exempt from the request index but not from the requester test below.
    if (head.wType != INFO_ANSWER_SERVICE_TEXT && head.cRequestIndex != AdvanceRequestIndex(0))
        return 0;
    if ((DWORD)head.lRequester != dwRequester)
        return 0;
    return head.wType;
}

const BYTE* GetInfoAnswerData(const CommEventRecord* pEvent, int& nLength)
{
    nLength = 0;
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < INFO_ANSWER_DATA_AT)
        return NULL;
    long lLength = 0;
    memcpy(&lLength, pEvent->pPacket + INFO_ANSWER_LENGTH_AT, sizeof(lLength));
    // Comparing with the remaining bytes avoids adding to a stated length that could overflow. The
    // earlier check keeps that remainder from being negative.
    if (lLength < 0 || lLength > lBytes - INFO_ANSWER_DATA_AT)
        return NULL;
    nLength = (int)lLength;
    return pEvent->pPacket + INFO_ANSWER_DATA_AT;
}

bool ReadTitleListRecords(const BYTE* pData, int nLength, std::vector<InfoItem>& items)
{
    items.clear();
    // A bare 16-byte head is a valid, empty list. With 528 bytes, 512 follow the head and give two
    // records.
    if (pData == NULL || nLength <= 0 || nLength < INFO_TITLE_FILE_HEAD ||
        (nLength - INFO_TITLE_FILE_HEAD) % (int)sizeof(InfoItem) != 0)
        return false;
    const int nCount = (nLength - INFO_TITLE_FILE_HEAD) / (int)sizeof(InfoItem);
    items.resize((size_t)nCount);
    if (nCount > 0)
        memcpy(items.data(), pData + INFO_TITLE_FILE_HEAD, (size_t)nCount * sizeof(InfoItem));
    return true;
}

bool ReadUserServiceText(const CommEventRecord* pEvent, CString& strVerb, CString& strTable)
{
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < 20)
        return false;
    long lLength = 0;
    memcpy(&lLength, pEvent->pPacket + 16, sizeof(lLength));
    if (lLength <= 0 || lLength > lBytes - 20)
        return false;
    const char* pText = (const char*)pEvent->pPacket + 20;
    const CString strText(pText, (int)strnlen(pText, (size_t)lLength));
    CStringArray lines;
    TokenizeString(strText, "\r\n", lines);
    // Empty lines must go before the lines are counted and picked by position, as the text is
    // split at CR LF. Backwards, so that removal does not shift lines still to be tested.
    for (INT_PTR i = lines.GetSize() - 1; i >= 0; i--)
        if (lines[i].IsEmpty())
            lines.RemoveAt(i);
    if (lines.GetSize() < 4)
        return false;
    long lError = 0;
    // The first "errorno" line decides, whatever its place or letter case. Without one the value
    // stays 0 and the text is refused.
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        const int nEqual = lines[i].Find('=');
        if (nEqual > 0 && lines[i].Left(nEqual).CompareNoCase("errorno") == 0)
        {
            lError = atol(lines[i].Mid(nEqual + 1));
            break;
        }
    }
    if (lError <= 0)
        return false;
    strVerb = lines[0] + "\r\n";
    strTable = lines[3];
    return true;
}

std::vector<BYTE> BuildCompositePacket(const std::vector<std::vector<BYTE>>& parts)
{
    std::vector<BYTE> packet;
    // The count and the part lengths are stored as signed 16-bit numbers, hence the limit of
    // 0x7FFF here and below.
    if (parts.empty() || parts.size() > 0x7FFF)
        return packet;
    size_t nTotal = 18 + 2 * parts.size();
    for (const std::vector<BYTE>& part : parts)
    {
        if (part.empty() || part.size() > 0x7FFF)
            return packet;
        nTotal += part.size();
    }
    packet.assign(nTotal, 0);
    const WORD wType = INFO_COMPOSITE;
    memcpy(&packet[0], &wType, 2);
    const short nCount = (short)parts.size();
    memcpy(&packet[16], &nCount, 2);
    // The parts start behind the length table: with three parts at 18 + 6 = 24.
    size_t at = 18 + 2 * parts.size();
    for (size_t i = 0; i < parts.size(); i++)
    {
        const short nLength = (short)parts[i].size();
        memcpy(&packet[18 + 2 * i], &nLength, 2);
        memcpy(&packet[at], parts[i].data(), parts[i].size());
        at += parts[i].size();
    }
    return packet;
}
