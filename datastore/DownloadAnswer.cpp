// Reading the data download's answers within the bytes received.
#include "datastore/DownloadAnswer.h"
#include "datastore/DownloadedFiles.h"
#include "market/PacketHead.h"

#include <string.h>

namespace {

// Copies through memcpy because fields sit at offsets such as 18 and 22, which are not aligned for
// their type. It checks no bounds, so the caller has to compare the packet length first.
template <class T>
T ReadAt(const BYTE* pPacket, int nOffset)
{
    T value;
    memcpy(&value, pPacket + nOffset, sizeof(value));
    return value;
}

CString TextField(const BYTE* pField, int nSize)
{
    // strnlen stops at the field's size, so a field filled to its last byte without a zero is
    // taken whole instead of being read past its end.
    const char* psz = (const char*)pField;
    return CString(psz, (int)strnlen(psz, (size_t)nSize));
}

DownloadAnswer Malformed()
{
    // A fresh answer drops whatever the parser had already filled in, such as the sub-kind and
    // key, so a refused packet carries nothing but its kind.
    DownloadAnswer answer;
    answer.kind = DOWNLOAD_ANSWER_MALFORMED;
    return answer;
}

} // namespace

// Each branch sets the kind only after its length checks have passed; an unknown type or sub-kind
// keeps the default kind. pData points into pPacket, so the packet buffer must outlive the answer.
DownloadAnswer ParseDownloadAnswer(const BYTE* pPacket, int nLength)
{
    DownloadAnswer answer;
    if (pPacket == NULL || nLength < (int)sizeof(PacketHead))
        return Malformed();
    const WORD wType = ReadAt<WORD>(pPacket, 0);
    if (wType == PACKET_SERVER_NOTICE)
    {
        const long lText = ReadAt<long>(pPacket, 16);
        // The negative test is needed because TextField turns the size into a size_t, where -1
        // would become a huge limit.
        if (lText < 0 || lText > nLength - (int)sizeof(PacketHead))
            return Malformed();
        answer.kind = DOWNLOAD_ANSWER_NOTICE;
        answer.strText = TextField(pPacket + sizeof(PacketHead), (int)lText);
        return answer;
    }
    if (wType != PACKET_DATA_DOWNLOAD)
        return answer;
    answer.nSubKind = ReadAt<short>(pPacket, 16);
    answer.key = ReadAt<StockKey>(pPacket, 8);
    switch (answer.nSubKind)
    {
    case DOWNLOAD_SUB_END:
        answer.kind = DOWNLOAD_ANSWER_END;
        return answer;
    case DOWNLOAD_SUB_DELETED:
        answer.kind = DOWNLOAD_ANSWER_DELETED;
        return answer;
    case DOWNLOAD_SUB_MARKETS:
    {
        if (nLength < DOWNLOAD_DATA_OFFSET)
            return Malformed();
        const DWORD dwCount = ReadAt<DWORD>(pPacket, DOWNLOAD_LENGTH_OFFSET);
        // Dividing the room avoids a product of count and entry size that could wrap in 32 bits.
        // With 158 bytes received, (158 - 26) / 66 allows 2 entries, so a count of 3 is refused.
        if (dwCount > (DWORD)((nLength - DOWNLOAD_DATA_OFFSET) / DOWNLOAD_MARKET_ENTRY_SIZE))
            return Malformed();
        answer.kind = DOWNLOAD_ANSWER_MARKETS;
        for (DWORD i = 0; i < dwCount; i++)
        {
            const BYTE* pEntry = pPacket + DOWNLOAD_DATA_OFFSET + i * DOWNLOAD_MARKET_ENTRY_SIZE;
            DownloadMarket market;
            market.wMarketType = ReadAt<WORD>(pEntry, 0);
            market.strName = TextField(pEntry + sizeof(WORD), DOWNLOAD_MARKET_NAME_SIZE);
            answer.markets.push_back(market);
        }
        return answer;
    }
    case DOWNLOAD_SUB_REPLACE:
    case DOWNLOAD_SUB_MERGE:
    {
        if (nLength < DOWNLOAD_DATA_OFFSET)
            return Malformed();
        answer.lPeriod = ReadAt<long>(pPacket, 18);
        const DWORD dwBytes = ReadAt<DWORD>(pPacket, DOWNLOAD_LENGTH_OFFSET);
        // nLength is at least 26 here, so the cast cannot turn a negative room into a large one.
        if (dwBytes > (DWORD)(nLength - DOWNLOAD_DATA_OFFSET))
            return Malformed();
        answer.kind = DOWNLOAD_ANSWER_BARS;
        answer.pData = pPacket + DOWNLOAD_DATA_OFFSET;
        // A claim of 100 bytes gives 100 - 100 % 40 = 80, two records; a claim below 40 gives
        // length 0 and still counts as bars.
        answer.nDataLength = (int)(dwBytes - dwBytes % KLINE_RECORD_SIZE);
        return answer;
    }
    case DOWNLOAD_SUB_FILE:
    {
        if (nLength < DOWNLOAD_FILE_DATA_OFFSET)
            return Malformed();
        const DWORD dwBytes = ReadAt<DWORD>(pPacket, DOWNLOAD_LENGTH_OFFSET);
        if (dwBytes > (DWORD)(nLength - DOWNLOAD_FILE_DATA_OFFSET))
            return Malformed();
        answer.kind = DOWNLOAD_ANSWER_FILE;
        // The name is passed on as received; StoreDownloadedFile is where it is checked before it
        // becomes part of a path.
        answer.strText = TextField(pPacket + DOWNLOAD_DATA_OFFSET, DOWNLOAD_FILE_NAME_SIZE);
        answer.pData = pPacket + DOWNLOAD_FILE_DATA_OFFSET;
        answer.nDataLength = (int)dwBytes;
        return answer;
    }
    default:
        return answer;
    }
}

BOOL IsPlainDownloadFileName(const CString& strName)
{
    // One part, the whole name: no separator (a GBK trail byte that reads
    // as one is no separator), no "..", drive or device.
    CStringArray arrParts;
    return SplitSafeRelativeName(strName, arrParts) && arrParts.GetSize() == 1 && arrParts[0] == strName;
}

BOOL ParseReceivedFileAnswer(const BYTE* pPacket, long lBytes, ReceivedFileAnswer& out)
{
    enum
    {
        NAME_AT = 20,
        NAME_SIZE = 256,
        LENGTH_AT = NAME_AT + NAME_SIZE,
        DATA_AT = LENGTH_AT + 4,
    };
    // Cleared first, and filled only after the last check, so a FALSE return leaves no stale name
    // or pointer from an earlier call.
    out = ReceivedFileAnswer();
    if (pPacket == NULL || lBytes < DATA_AT)
        return FALSE;
    const char* pName = (const char*)pPacket + NAME_AT;
    const size_t nName = strnlen(pName, NAME_SIZE);
    // strnlen returns the limit itself when it finds no zero, so 256 means an unterminated name.
    if (nName == 0 || nName >= NAME_SIZE)
        return FALSE;
    const CString strName(pName, (int)nName);
    if (!IsPlainDownloadFileName(strName) || strName.Find("..") >= 0)
        return FALSE;
    long lLength = 0;
    memcpy(&lLength, pPacket + LENGTH_AT, sizeof(lLength));
    // An empty file is refused here, while ParseDownloadAnswer accepts one. The data starts at 20
    // + 256 + 4 = 280, so a packet of 300 bytes can hold at most 20 bytes of it.
    if (lLength <= 0 || lLength > lBytes - DATA_AT)
        return FALSE;
    out.strName = strName;
    out.pData = pPacket + DATA_AT;
    out.lLength = lLength;
    return TRUE;
}
