// Fixed report texts per market: Setting\NegativeIndex.ini [SHOWVALUE]
// lists the markets that have a file of texts (key: the market key, value:
// the file's name in Setting\, the key + ".ini" when empty); the file's
// [INFO] maps a security code to items "column=text" separated by 0x02. A
// report asks for the text of code + "-" + column id.
#pragma once
#include "fw/afx.h"

// The market key: the market type with its kind cleared, "%x" of the value
// sign-extended from 16 bits, its last four characters upper-cased (0x1100
// gives "1100", 0x8000 "8000").
CString GetMarketTextKey(WORD wMarketType);

// Reads the list of markets from NegativeIndex.ini (the state of each:
// listed, not loaded) and drops every loaded text. A value that is not a
// plain file name (a path, a device name) leaves its market out.
void LoadMarketTextList();
// bLoad: loads the market's texts unless the market is not listed or
// already loaded; else unloads them (a later load reads the file again).
void LoadMarketTexts(WORD wMarketType, BOOL bLoad);
// The text of the key ("600000-10051") in the market's loaded texts; FALSE
// (strText empty) when the market is not listed, not loaded or has none.
BOOL GetMarketText(LPCSTR lpszKey, WORD wMarketType, CString& strText);
// Whether the market's texts are loaded (and so may hold texts).
BOOL HasMarketTexts(WORD wMarketType);
// A file of texts arrived: every listed market whose key is the name, or
// whose file is the name or the name + ".ini" (case ignored), drops its
// loaded texts and goes back to listed, so that the next load reads the new
// file. The number of markets marked.
int MarkMarketTextFileReceived(LPCSTR lpszFileName);
// The state of a market key: "1" listed, "0" loaded, "" not listed.
CString GetMarketTextState(LPCSTR lpszKey);
// Drops the list and every text (exit, tests).
void FreeMarketTexts();
