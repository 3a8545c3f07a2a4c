// Index answers of the information servers (types 0x0501 and 0x0502)
// turned into lists of information records and date groups, the report
// lines of an index answer, and the title of a download package item.
#pragma once
#include "fw/afx.h"
#include "fw/MapStringToPtr.h"
#include "fw/PtrArray.h"
#include "base/InfoConfig.h"
#include "base/InfoDateGroup.h"

struct CommEventRecord;

// Layout of the index answer: the echoed source text, the byte length of
// the index data and the data.
enum
{
    INFO_ANSWER_SOURCE_OFFSET = 32,
    INFO_ANSWER_TITLE_OFFSET = 160,  // the item's title (64 bytes) in answers of the local service
    INFO_ANSWER_LENGTH_OFFSET = 416,
    INFO_ANSWER_DATA_OFFSET = 420,
};

// Information kinds of the views that take index answers.
enum
{
    INFO_KIND_F10 = 80,         // "%sF10资讯路径"
    INFO_KIND_INTRADAY = 96,    // "%s分时资讯路径"
    INFO_KIND_FEATURED = 101,   // "%s特色资讯路径"
    INFO_KIND_AFTER_HOURS = 105,// "%s盘后资讯路径"
    INFO_KIND_ANY = 130,        // everything but "%s报表资讯路径"
};

#define INFO_KEY_F10 "%sF10资讯路径"
#define INFO_KEY_INTRADAY "%s分时资讯路径"
#define INFO_KEY_FEATURED "%s特色资讯路径"
#define INFO_KEY_AFTER_HOURS "%s盘后资讯路径"
#define INFO_KEY_REPORT "%s报表资讯路径"

// Takes a complete index answer (data state 4, types 0x0501/0x0502) whose
// source text's key format suits the kind. The record list (InfoIndexRecord*)
// is freed and refilled with a copy of every record; the group list
// (InfoDateGroup*) gets one group per run of neighbouring records of one
// date, holding copies of the dated records with titles cut to 62
// characters. With no list and bAccept set the answer is only checked.
// 0, with the lists untouched, for an answer that is refused or damaged.
BOOL ParseInfoIndexAnswer(int nKind, const CommEventRecord* pEvent, CPtrArray* pRecords, CPtrArray* pGroups,
                          BOOL bAccept);
// Deletes the records of a list made by ParseInfoIndexAnswer and empties it.
void FreeInfoRecordList(CPtrArray& arrRecords);
// Deletes the groups of a list and the records they hold, and empties it.
void FreeInfoDateGroupList(CPtrArray& arrGroups);

// Empties the map and enters each non-empty "\r\n"-separated line of the
// text (at most nLength bytes) as a key with value 0; returns 130.
int CollectReportLines(LPCSTR lpszText, int nLength, CMapStringToPtr& mapLines);

// The report-information code set (empty at start-up): the lines of the
// last report-information index ("%s报表资讯路径") the page frame took. The
// report grids' column 雷 marks a security whose code is a key.
CMapStringToPtr& GetReportInfoCodes();
// Keeps the report-information index of an index answer: the target is
// emptied and gets each line of the data (at most lLength bytes) as a key.
// The number of keys.
int StoreReportInfoIndex(const BYTE* pData, long lLength, CMapStringToPtr& target);
// The report-information index of an index answer: when the first part of
// its source text is "%s报表资讯路径" (without regard to case), its data (the
// length at 416 held to the bytes that came) is kept in the target and
// TRUE is returned; any other answer, or one shorter than its head, leaves
// the target alone (FALSE).
BOOL TakeReportIndexAnswer(const CommEventRecord* pEvent, CMapStringToPtr& target);

// Layout of a download package item as far as its title goes.
enum
{
    DOWNLOAD_ITEM_NAME_OFFSET = 144,
    DOWNLOAD_ITEM_NAME_SIZE = 64,
    DOWNLOAD_ITEM_PATH_OFFSET = 208,
    DOWNLOAD_ITEM_PATH_SIZE = MAX_PATH,
};
// "name-file" of a download package item; empty for a null item.
CString GetDownloadItemTitle(const void* pItem);
