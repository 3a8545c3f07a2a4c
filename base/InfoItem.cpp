/*
 * Answers questions about an information item and prepares its texts for display. InfoItem and
 * InfoIndexRecord are two views of the same bytes, and FromRecord and ToRecord pass between them
 * by plain copying. The state queries rest on IsFull, so an item that is not full is neither
 * readable nor a web archive and counts no attachments.
 */
#include "base/InfoItem.h"
#include <stdio.h>
#include "base/TextField.h"
#include <string.h>
#include <vector>

bool InfoItem::IsReadable() const
{
    return IsFull() && (cState == INFO_ITEM_STATE_HTML || cState == INFO_ITEM_STATE_WEB_ARCHIVE);
}

bool InfoItem::IsWebArchive() const
{
    return IsFull() && cState == INFO_ITEM_STATE_WEB_ARCHIVE;
}

int InfoItem::GetAttachmentCount() const
{
    if (!IsReadable())
        return 0;
    int nCount = 0;
    for (int i = 0; i < INFO_ITEM_SLOTS; i++)
        if (lSlots[i] != 0)
            nCount++;
    return nCount;
}

CString InfoItem::GetTitle() const
{
    return TextOfField(szTitle, sizeof(szTitle));
}

CString InfoItem::GetDisplayTitle() const
{
    return IsBig5() ? Big5ToGbk(GetTitle()) : GetTitle();
}

CString Big5ToGbk(const CString& strBig5)
{
    enum { CP_BIG5 = 950, CP_GBK = 936 };
    if (strBig5.IsEmpty())
        return strBig5;
    // The text goes through UTF-16 to GBK, each step measuring before it converts. If measuring
    // fails, the input comes back unchanged; characters that GBK lacks become '?'.
    const int nWide = ::MultiByteToWideChar(CP_BIG5, 0, strBig5, strBig5.GetLength(), NULL, 0);
    if (nWide <= 0)
        return strBig5;
    std::vector<WCHAR> wide(nWide);
    ::MultiByteToWideChar(CP_BIG5, 0, strBig5, strBig5.GetLength(), wide.data(), nWide);
    const int nBytes = ::WideCharToMultiByte(CP_GBK, 0, wide.data(), nWide, NULL, 0, "?", NULL);
    if (nBytes <= 0)
        return strBig5;
    CString strOut;
    char* p = strOut.GetBuffer(nBytes);
    ::WideCharToMultiByte(CP_GBK, 0, wide.data(), nWide, p, nBytes, "?", NULL);
    strOut.ReleaseBuffer(nBytes);
    return strOut;
}

InfoItem InfoItem::FromRecord(const InfoIndexRecord& record)
{
    InfoItem item;
    // This copies sizeof(item) bytes and ToRecord sizeof(record), so both types must stay plain
    // data of the same 256 bytes.
    memcpy(&item, &record, sizeof(item));
    return item;
}

InfoIndexRecord InfoItem::ToRecord() const
{
    InfoIndexRecord record;
    memcpy(&record, this, sizeof(record));
    return record;
}

CString FormatInfoItemCaption(const InfoItem& item)
{
    // One formatting into a buffer: lists format thousands of these.
    char szCaption[160];
    // The time is one hhmmss number: 93005 shows as 09:30:05. A time of 0 shows as 00:00:01.
    const long lTime = item.lTime != 0 ? item.lTime : 1;
    const CString strTitle = item.GetTitle();
    if (item.lDate != 0)
        snprintf(szCaption, sizeof(szCaption), "%04d年%02d月%02d日%02d:%02d:%02d  %s", (int)(item.lDate / 10000),
                 (int)(item.lDate / 100 % 100), (int)(item.lDate % 100), (int)(lTime / 10000),
                 (int)(lTime / 100 % 100), (int)(lTime % 100), (LPCSTR)strTitle);
    else
        snprintf(szCaption, sizeof(szCaption), "%02d:%02d:%02d  %s", (int)(lTime / 10000), (int)(lTime / 100 % 100),
                 (int)(lTime % 100), (LPCSTR)strTitle);
    return CString(szCaption);
}

long GetStarKey(long lGrade)
{
    static const long s_keys[] = {0x8000000, 0x4000000, 0x2000000, 0x1000000, 0x800000};
    // Keys are tried from the highest bit down, so 0x3000000 gives 0x2000000; a grade with none of
    // the five bits gives 0.
    for (long lKey : s_keys)
        if ((lGrade & lKey) != 0)
            return lKey;
    return 0;
}
