// The former-name table: Setting\oldname.ini lists, per security code, the
// names a security had before ("甲,乙"), in one section per market class;
// the client keeps them as the pseudo market table of type 0xF000, one entry
// per former name, each a copy of the security's entry with the old name
// and its pinyin initials, so the keyboard wizard can find a security by
// a name it no longer has.
//
// oldname.ini is outside input: every name is read in full and cut to the
// 16 bytes of the name field, and the table holds exactly one slot per
// entry made (a value may list any number of names).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class MarketTable;

#define FORMER_NAMES_FILE "oldname.ini"
#define FORMER_NAMES_TITLE "曾用名"

enum
{
    FORMER_NAME_SUB_MARKET = 0xF001,
    FORMER_NAME_PINYIN_CHARS = 8,
};

// 1 when the table is current (the file's modification stamp unchanged,
// and nForce 0) or was loaded; 0 when oldname.ini or the table is missing,
// or the file lists no name of a known security (the table is then empty).
int LoadFormerNames(int nForce);
// Appends to the table the entries of one section of the file: for each
// code whose security the market type's tables list, its former names from
// the last to the first (empty names skipped). The number of entries added.
int AddFormerNameEntries(const CStringArray& arrCodes, LPCSTR lpszSection, LPCSTR lpszFile, WORD wMarketType,
                         MarketTable* pTable);
// The load stamp of a local time: ((month x 100 + day) x 100 + hour) x 100
// + minute.
long FormerNamesStamp(const SYSTEMTIME& st);
