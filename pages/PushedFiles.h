// Files the servers push to the client: the record they arrive in, the
// notice file Notice.cfg (its window opens once a run) and the prompt file
// (a key, ";", then a text that points to new information).
#pragma once
#include "fw/afx.h"

// A pushed file's record: 16-bit type at 0, the file name from 224
// (zero-terminated before 416), the 32-bit content length at 416 and the
// content from 420.
struct PushedFileRecord
{
    WORD wType;
    CString strName;
    const BYTE* pContent;
    int nContent;
};
// FALSE when the record is shorter than 421 bytes, its name is not
// terminated in its field or its content runs past nSize.
BOOL ReadPushedFileRecord(const BYTE* pRecord, int nSize, PushedFileRecord& record);

// The notice window with the text of a stored Notice.cfg; installed by the
// program.
typedef void (*PushedNoticeFn)(LPCSTR lpszText);
extern PushedNoticeFn g_pfnShowPushedNotice;
// The information prompt window on the desktop, with the key (the text
// before the ";") and the text after it; installed by the program, which
// also decides whether prompts are wanted.
typedef void (*PushedPromptFn)(LPCSTR lpszKey, LPCSTR lpszText);
extern PushedPromptFn g_pfnShowPushedPrompt;

// The smallest Notice.cfg record that opens the notice window.
#define NOTICE_FILE_NAME "Notice.cfg"
const int NOTICE_RECORD_MIN_SIZE = 451;
// A prompt file longer than this is emptied and not shown.
const int PROMPT_FILE_MAX_SIZE = 1023;

// TRUE the first time in the run (Notice.cfg opens its window once).
BOOL TakeFirstNotice();

// The pushed prompt file's content kept in Setting\<name> (a plain name;
// anything else is refused: -1). Content without a length does nothing
// (0). A key equal to the last prompt key of the run, or to the key the
// file already holds (kept by an earlier run), is not shown again (0; the
// latter becomes the last key). Otherwise the content replaces the file,
// or empties it when longer than PROMPT_FILE_MAX_SIZE (0); its key becomes
// the last one; when the text after the ";" holds "http://" or "www",
// g_pfnShowPushedPrompt is called: 1.
int KeepPushedPrompt(const CString& strName, const BYTE* pContent, int nContent);

// The last prompt key of the run (tests).
CString GetLastPromptKey();
void ResetPushedFileState();
