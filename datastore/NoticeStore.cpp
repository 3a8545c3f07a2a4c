/*
 * Splits a commentary answer into items and keeps each on disk: its text in a file of its own, or
 * inside the record for kind 1, and its record in a list per notice name. StoreNoticeAnswer takes
 * the item offsets from ListNoticeItems, looks the name up once and hands each item to
 * StoreNoticeItem. There the text is written before the list, so a failed text file leaves no new
 * record. A list that starts with another first id is replaced, not extended.
 */
#include "datastore/NoticeStore.h"
#include "base/InfoConfig.h"
#include "base/InfoSourceText.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/KqDiskHelpers.h"
#include "datastore/RealtimeNotice.h"
#include <algorithm>
#include <vector>

using kqdisk::Read;

namespace {

const char kCommentary[] = "实时解盘";

#pragma pack(push, 1)
// A favourites record: the item's index record, the security (none here)
// and the source text.
struct NoticeFavorite
{
    InfoIndexRecord item;   // the first id in lDate, the second in lSecondId, the kind at byte 0
    StockKey key;
    char szSource[256];
};
#pragma pack(pop)
static_assert(sizeof(NoticeFavorite) == NOTICE_FAVORITE_SIZE, "favourites record");

// The field is zeroed as a whole first, so no old bytes remain behind a shorter text.
void CopyWholeChars(char* pField, int nSize, const char* pText, int nLength)
{
    CString strText(pText, nLength);
    const int n = FitWholeChars(strText, nSize);
    memset(pField, 0, nSize);
    memcpy(pField, (LPCSTR)strText, n);
}

// Same item: titles equal without regard to case, both ids equal.
bool IsSameItem(const InfoIndexRecord& a, const InfoIndexRecord& b)
{
    // The ids are compared first; the titles are turned into strings only when both ids match.
    return a.lDate == b.lDate && a.lSecondId == b.lSecondId &&
           TextOfField(a.szTitle, sizeof(a.szTitle)).CompareNoCase(TextOfField(b.szTitle, sizeof(b.szTitle))) == 0;
}

} // namespace

CString GetNoticeFavoritesDir()
{
    const CString strFolder = GetSysPath(SYSPATH_INFODATA) + kCommentary + "\\";
    MakeDir(strFolder, TRUE);
    return strFolder;
}

BOOL StoreNoticeItem(const BYTE* pItem, int nItemLength, LPCSTR lpszNoticeName)
{
    if (pItem == NULL || nItemLength < NOTICE_ITEM_HEAD)
        return FALSE;
    // The head check above makes this read possible; t is 16 bits wide, so 76 + t cannot overflow.
    const int t = Read<WORD>(pItem, 74);
    if (nItemLength < NOTICE_ITEM_HEAD + t)
        return FALSE;
    CString strName = lpszNoticeName != NULL ? lpszNoticeName : "";
    if (strName.IsEmpty())
        strName = "none";
    // The name becomes both a folder and a list file name, so it is checked before a path is built
    // from it.
    if (!IsSafeNameComponent(strName))
    {
        WriteRunLog("实时解盘名称不能作为文件名,未保存");
        return FALSE;
    }
    const CString strRoot = GetNoticeFavoritesDir();
    const CString strFolder = strRoot + strName + "\\";
    MakeDir(strFolder, TRUE);

    NoticeFavorite fav = {};
    const WORD wKind = Read<WORD>(pItem, 72);
    memcpy(fav.item.reserved0, &wKind, sizeof(wKind));
    fav.item.lDate = Read<long>(pItem, 0);
    fav.item.lSecondId = Read<long>(pItem, 4);
    CopyWholeChars(fav.item.szTitle, sizeof(fav.item.szTitle), (const char*)pItem + 8,
                   (int)strnlen((const char*)pItem + 8, 64));
    const CString strSource = JoinInfoSourceText(kCommentary, "%sF10资讯路径", strName, NULL);
    memcpy(fav.szSource, (LPCSTR)strSource, std::min<size_t>(strSource.GetLength(), sizeof(fav.szSource)));
    const char* pText = (const char*)pItem + NOTICE_ITEM_HEAD;
    if (wKind == 1)
    {
        // The summary travels in the record; no file.
        CopyWholeChars(fav.item.szFile, sizeof(fav.item.szFile), pText, (int)strnlen(pText, t));
    }
    else
    {
        CString strFile;
        // Both ids are run together: 1200 and 7 give "12007.cnt".
        strFile.Format("%ld%ld.cnt", (long)fav.item.lDate, (long)fav.item.lSecondId);
        strncpy(fav.item.szFile, strFile, sizeof(fav.item.szFile) - 1);
        if (!WriteFileSafely(strFolder + strFile, pText, t))
        {
            WriteRunLog("实时解盘内容文件不能写入:" + strFolder + strFile);
            return FALSE;
        }
    }

    // The list: kept while its first record belongs to the same first id;
    // an item already listed is not added again.
    const CString strList = strRoot + strName + ".fav";
    CDiskBuffer held;
    std::vector<BYTE> list;
    // A list that cannot be read, or whose size is no multiple of 520, is not carried over; the
    // new list then holds this item alone.
    if (ReadWholeFile(strList, held) && held.m_nSize % NOTICE_FAVORITE_SIZE == 0)
    {
        const NoticeFavorite* pHeld = (const NoticeFavorite*)held.m_pData;
        const int nHeld = held.m_nSize / NOTICE_FAVORITE_SIZE;
        for (int i = 0; i < nHeld; i++)
        {
            // The list file stays untouched here, though the item's text file has just been
            // written again.
            if (IsSameItem(pHeld[i].item, fav.item))
                return TRUE;
        }
        // Only the first record decides: when its first id differs, the list starts anew, while
        // the older text files stay in the folder.
        if (pHeld[0].item.lDate == fav.item.lDate)
            list.assign(held.m_pData, held.m_pData + held.m_nSize);
    }
    const BYTE* pFav = (const BYTE*)&fav;
    list.insert(list.end(), pFav, pFav + sizeof(fav));
    if (!WriteFileSafely(strList, list.data(), (int)list.size()))
    {
        WriteRunLog("实时解盘列表文件不能写入:" + strList);
        return FALSE;
    }
    return TRUE;
}

int ListNoticeItems(const void* pAnswer, int nLength, std::vector<int>& offsets)
{
    offsets.clear();
    const BYTE* p = (const BYTE*)pAnswer;
    if (p == NULL || !kqdisk::HasBytes(nLength, 16, 4))
        return 0;
    const int nCount = Read<WORD>(p, 18);
    long long nPos = 20;
    for (int i = 0; i < nCount; i++)
    {
        if (!kqdisk::HasBytes(nLength, nPos, NOTICE_ITEM_HEAD))
            break;
        const int t = Read<WORD>(p, (int)nPos + 74);
        if (!kqdisk::HasBytes(nLength, nPos + NOTICE_ITEM_HEAD, t))
            break;
        offsets.push_back((int)nPos);
        // An empty text still takes one byte: after an item at 20 the next one lies at 97 when t
        // is 0, and at 106 when t is 10.
        nPos += NOTICE_ITEM_HEAD + (t == 0 ? 1 : t);
    }
    // This is the count the answer states, not the number of offsets, so a caller can tell a cut
    // answer by comparing the two.
    return nCount;
}

int StoreNoticeAnswer(const void* pAnswer, int nLength)
{
    std::vector<int> offsets;
    ListNoticeItems(pAnswer, nLength, offsets);
    if (offsets.empty())
        return 0;
    const BYTE* p = (const BYTE*)pAnswer;
    const CString strName = GetRealtimeNoticeItems(Read<WORD>(p, 16), NULL, NULL);
    int nStored = 0;
    for (int nPos : offsets)
    {
        // The item gets all the bytes left and finds its own end from t; one that fails does not
        // stop those after it.
        if (StoreNoticeItem(p + nPos, nLength - nPos, strName))
            nStored++;
    }
    return nStored;
}
