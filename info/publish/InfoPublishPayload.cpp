/*
 * Lays out the payload of a new item and stamps the item from a replaceable clock.
 * BuildPublishPayload first checks the records and the total size, then writes ids, date and time
 * into the caller's item, and only then copies that item into the payload. A refusal therefore
 * returns an empty vector and leaves the item as it was. The times come from ReadInfoClock, and
 * InfoTimeToDateTime splits one of them into the item's date and time numbers.
 */
#include "info/publish/InfoPublishPayload.h"
#include "info/publish/InfoItemOperations.h"
#include <cstring>
#include <ctime>

namespace {

void SystemClock(SYSTEMTIME* pTime)
{
    GetSystemTime(pTime);
}

} // namespace

InfoClockFn g_pfnInfoClock = &SystemClock;

long ReadInfoClock(int nSeconds)
{
    SYSTEMTIME st = {};
    g_pfnInfoClock(&st);
    if (st.wYear < 1900)
        return 0;
    struct tm fields = {};
    fields.tm_year = st.wYear - 1900;
    fields.tm_mon = st.wMonth - 1;
    fields.tm_mday = st.wDay;
    fields.tm_hour = st.wHour;
    fields.tm_min = st.wMinute;
    // May pass 59: mktime carries the excess, so second 58 plus 5 becomes second 3 of the next
    // minute.
    fields.tm_sec = st.wSecond + nSeconds;
    // Leaves it to the runtime to decide whether daylight saving applies to this date.
    fields.tm_isdst = -1;
    const time_t t = mktime(&fields);
    return t == (time_t)-1 ? 0 : (long)t;
}

void InfoTimeToDateTime(long lTime, long& lDate, long& lHhmmss)
{
    lDate = lHhmmss = 0;
    const time_t t = (time_t)lTime;
    const struct tm* pLocal = localtime(&t);
    if (pLocal == NULL)
        return;
    lDate = (pLocal->tm_year + 1900) * 10000L + (pLocal->tm_mon + 1) * 100L + pLocal->tm_mday;
    lHhmmss = pLocal->tm_hour * 10000L + pLocal->tm_min * 100L + pLocal->tm_sec;
}

std::vector<BYTE> BuildPublishPayload(InfoItem& item, const CString& strText,
                                      const std::vector<const AttachmentRecord*>& records,
                                      const std::vector<int>& arrOffsets, int nDateOffset)
{
    std::vector<BYTE> payload;
    const size_t k = records.size() < (size_t)INFO_MAX_ATTACHMENTS ? records.size() : (size_t)INFO_MAX_ATTACHMENTS;
    long long s = 0;
    for (size_t i = 0; i < k; i++)
    {
        if (records[i] == NULL)
            return payload;
        s += records[i]->dwSize;
    }
    const long long t = strText.GetLength();
    // The 287 is 4 leading bytes, the 256-byte item, 4 for the text part's length, 20 for five
    // sizes, 2 for CR LF and one zero byte left at the end.
    const long long nTotal = t + s + INFO_NAME_ENTRY_SIZE * (long long)k + 287;
    if (nTotal > 0x7FFFFFF0LL)
        return payload;
    for (int i = 0; i < INFO_ITEM_SLOTS; i++)
        item.lSlots[i] = 0;
    for (size_t i = 0; i < k; i++)
    {
        // Without an offset the position is used, which sets the ids of neighbouring attachments
        // about a second apart.
        item.lSlots[i] = ReadInfoClock(i < arrOffsets.size() ? arrOffsets[i] : (int)i);
        Sleep(1);
    }
    InfoTimeToDateTime(ReadInfoClock(nDateOffset), item.lDate, item.lTime);
    item.cState = 0;

    payload.assign((size_t)nTotal, 0);
    BYTE* p = payload.data();
    memcpy(p + 4, &item, sizeof(InfoItem));
    // Counts the text, its CR LF and the names, but not the data: 100 characters and two
    // attachments give 100 + 2 + 164 = 266.
    const long lTextPart = (long)(t + 2 + INFO_NAME_ENTRY_SIZE * (long long)k);
    memcpy(p + 260, &lTextPart, 4);
    // Sizes of unused places remain 0; the table ends at 284, where the text begins.
    for (size_t i = 0; i < k; i++)
        memcpy(p + 264 + 4 * i, &records[i]->dwSize, 4);
    size_t at = 284;
    memcpy(p + at, (LPCSTR)strText, (size_t)t);
    at += (size_t)t;
    p[at++] = '\r';
    p[at++] = '\n';
    for (size_t i = 0; i < k; i++)
    {
        memcpy(p + at, records[i]->szName, ATTACHMENT_NAME_SIZE);
        p[at + 80] = '\r';
        p[at + 81] = '\n';
        at += INFO_NAME_ENTRY_SIZE;
    }
    for (size_t i = 0; i < k; i++)
    {
        memcpy(p + at, records[i]->data, records[i]->dwSize);
        at += records[i]->dwSize;
    }
    return payload;
}
