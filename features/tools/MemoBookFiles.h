// The files of the memo book under Memo\: per security a folder named by its
// code with the index <code>.idx (MemoRecord after MemoRecord) and one
// content file <creation time>.cnt per note; the book without a security
// keeps its folder "default". Older books of that folder hold every note's
// text in default.cnt; a note without a file of its own still reads it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "features/tools/MemoRecord.h"

struct StockKey;

// The folder name of a security's book: its six code characters, "default"
// without a key or code. FALSE (and no name) for a code that cannot name a
// folder (not a plain file name component).
BOOL GetMemoBookName(const StockKey* pKey, CString& strName);
// Memo\<name>\ with its trailing backslash.
CString GetMemoBookFolder(const CString& strName);
CString GetMemoBookIndexPath(const CString& strName);
// The note's own content file: Memo\<name>\<creation time>.cnt.
CString GetMemoContentPath(const CString& strName, const MemoRecord& record);

// New records (state 0) for the whole records of the bytes, appended;
// a partial record at the end is ignored. The count appended.
int ParseMemoIndex(const BYTE* pData, size_t nSize, CPtrArray& arrRecords);
// The index file read: FALSE (nothing appended) when it cannot be opened.
BOOL ReadMemoIndexFile(const CString& strName, CPtrArray& arrRecords);
// Writes the records in order with state 0; FALSE when the file cannot be
// made.
BOOL WriteMemoIndexFile(const CString& strName, const MemoRecord* const* ppRecords, int nCount);

// The note's text; empty when there is no file. A note of the default book
// without a file of its own reads default.cnt.
CString ReadMemoContent(const CString& strName, const MemoRecord& record);
// The text bytes as they are, the file made or emptied first; FALSE when
// it cannot be opened.
BOOL WriteMemoContent(const CString& strName, const MemoRecord& record, const CString& strText);

// The first second from tNow on that no record of the array and no content
// file of the book uses: two notes never share a content file.
int32_t NextFreeMemoTime(const CString& strName, const CPtrArray& arrRecords, int32_t tNow);

// A zero-filled record with its creation time and date.
MemoRecord* NewMemoRecord(int32_t tCreate, int32_t nDate);
// The title field from a text: cut before the first carriage return or
// line feed and kept to 64 bytes on a whole character.
void SetMemoTitle(MemoRecord& record, LPCSTR lpszTitle);
// The default title of a content: its first line, at most 64 characters.
CString MemoTitleFromContent(const CString& strContent);
