// RankingMenuItem: one entry of the section [排名菜单项目] of the application
// profile, kept as a letter-pair block: the grid column the ranking sorts
// by and up to two menu entries (command and text each).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

#pragma pack(push, 1)
struct RankingMenuItem
{
    long columnId;      // the column id the ranking sorts by
    long command1;      // command of the first (descending) entry, 0 = none
    long command2;      // command of the second (ascending) entry, 0 = none
    char text1[32];
    char text2[32];
};
#pragma pack(pop)
static_assert(sizeof(RankingMenuItem) == 76, "a stored block of fixed size");

extern const char kRankingMenuSection[];   // "排名菜单项目"

// The key names of the section in file order (the application profile when
// no file is given); the count.
int ReadRankingMenuKeys(CStringArray& keys, LPCSTR lpszFile = NULL);
// The block of one key, zeroed first; FALSE when the value is missing.
BOOL ReadRankingMenuItem(LPCSTR lpszKey, RankingMenuItem& item, LPCSTR lpszFile = NULL);
// Writes the item under the key "%i" of its column id.
BOOL WriteRankingMenuItem(const RankingMenuItem& item, LPCSTR lpszFile = NULL);
// Deletes the whole section.
void DeleteRankingMenuItems(LPCSTR lpszFile = NULL);
