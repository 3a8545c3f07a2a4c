// Information favourites: files of 520-byte records, each an information
// item with the security it belongs to and the source text that fetches it
// again. Favourites live in InfoData\Favorites\ (or another sub-folder of
// InfoData\); no header, the length a multiple of 520.
#pragma once
#include "fw/afx.h"
#include "base/InfoConfig.h"
#include "base/StockKey.h"

enum
{
    INFO_FAVORITE_RECORD_SIZE = 520,
    INFO_FAVORITE_SOURCE_SIZE = 256,
};

#pragma pack(push, 1)
struct InfoFavoriteRecord
{
    InfoIndexRecord record;                  // 0: the item as received
    StockKey key;                            // 256: zero when none
    char szSource[INFO_FAVORITE_SOURCE_SIZE];// 264: source text, NUL-padded
};
#pragma pack(pop)
static_assert(sizeof(InfoFavoriteRecord) == INFO_FAVORITE_RECORD_SIZE, "favourites record");

// The recent favourites: the file the browser and the information pages add
// items to, and its item of the information tree (kind 5) under the tree's
// favourites branch.
#define INFO_RECENT_FAVORITES_NAME "最近收藏"
#define INFO_RECENT_FAVORITES_FILE INFO_RECENT_FAVORITES_NAME ".fav"
#define INFO_FAVORITES_BRANCH "我的收藏"

// "<client>InfoData\<sub-folder>\" (Favorites when empty), every missing
// level made. A sub-folder that leaves InfoData\ (a drive, "..", a leading
// backslash) gives the default folder.
CString GetInfoFavoritesDir(LPCSTR lpszSubFolder);
// The records of the file (new[]; the caller deletes[] them) and their
// count; NULL for an empty path, a file that cannot be opened, an empty
// file (which is deleted) or a length that is not a multiple of 520.
InfoFavoriteRecord* LoadInfoFavorites(int& nCount, LPCSTR lpszPath);
// Whether an item of the same identity (title without regard to case,
// date, the field at 7) is in the file.
BOOL IsInfoInFavorites(const InfoIndexRecord* pRecord, LPCSTR lpszPath);
// Appends the item with the stock key (or zero) and the joined source
// parts: 1, or 0 for no item, an empty path, an item already there or a
// file that cannot be opened.
int AddInfoToFavorites(const InfoIndexRecord* pRecord, const StockKey* pKey, LPCSTR lpszKeyFormat,
                       LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, LPCSTR lpszPath);
// With bDelete the file is deleted (a failure is written to the run log,
// the result is 1 all the same); without, it is cut to length 0 (0 when it
// cannot be opened). 0 for an empty path.
int ClearInfoFavorites(LPCSTR lpszPath, BOOL bDelete);
