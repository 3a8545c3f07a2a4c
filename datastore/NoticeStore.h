// Real-time commentary notices (answer 0x0A08): each item is kept in the
// favourites of "实时解盘" under the notice's name: its text files in the
// folder InfoData\实时解盘\<name>, its list of 520-byte records in
// InfoData\实时解盘\<name>.fav.
#pragma once
#include "fw/afx.h"
#include <vector>

// The answer: 16-bit notice id at 16, 16-bit item count at 18, items from
// 20. An item: int32 first id, int32 second id, 64-byte title, 16-bit kind
// (1: the text is a short summary), 16-bit text length t, t bytes of text;
// it takes 76 + t bytes, 77 when t is 0.
enum
{
    NOTICE_ITEM_HEAD = 76,
    NOTICE_FAVORITE_SIZE = 520,
};

// The offsets of the answer's items, in order, up to the first that does
// not lie whole within the nLength bytes; the answer's item count (0 for an
// answer shorter than its head). All items are whole when the number of
// offsets equals the count.
int ListNoticeItems(const void* pAnswer, int nLength, std::vector<int>& offsets);
// Stores every whole item of the answer; the number stored. Items after a
// short one are not read.
int StoreNoticeAnswer(const void* pAnswer, int nLength);
// Stores one item (its bytes from its head, at least 76 + t) under the
// notice name: TRUE when its record is in the list afterwards. An empty
// name is "none"; a name that cannot stand as a file name stores nothing.
BOOL StoreNoticeItem(const BYTE* pItem, int nItemLength, LPCSTR lpszNoticeName);
// The folder of the commentary favourites: InfoData\实时解盘\ (created).
CString GetNoticeFavoritesDir();
