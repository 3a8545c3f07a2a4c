// Files that the server pushes or the download dialogs fetch (answers
// 0x0501 to 0x0505): where each is stored, the download stamp kept beside
// it, and what follows some names (the finance tables, the system block
// pair, "clientversion.ini").
//
// A downloaded file is outside input: its name stays inside its target
// folder or the file is refused (and logged); the communication settings
// files are never replaced; a help file (.chm) is stored, never opened; the
// bytes are written under a temporary name and swapped in, and only then is
// the stamp written.
#pragma once
#include "fw/afx.h"

// The file answer (offsets in the packet).
enum
{
    FILE_ANSWER_STAMP = 16,         // 16-byte download stamp
    FILE_ANSWER_SOURCE = 32,        // 128-byte information-source text
    FILE_ANSWER_TITLE = 160,        // 64-byte title
    FILE_ANSWER_NAME = 224,         // 192-byte file name, possibly with a relative path
    FILE_ANSWER_NAME_SIZE = 192,
    FILE_ANSWER_LENGTH = 416,       // int32 byte count n
    FILE_ANSWER_DATA = 420,         // n bytes
};

// What became of a file answer.
enum DownloadedFileResult
{
    DOWNLOAD_STORED = 1,        // written and stamped
    DOWNLOAD_INSTALLED,         // a finance table, installed (no file of its own)
    DOWNLOAD_NOT_STORED,        // welcome.htm, or a finance file that did not parse
    DOWNLOAD_REFUSED,           // a name that would leave its folder, or a protected file
    DOWNLOAD_NO_FOLDER,         // the information folder cannot be resolved
    DOWNLOAD_FAILED,            // short packet, or the file cannot be written
};

// A file name from a file answer, relative to its folder, split into its
// parts; FALSE when any part could leave the folder or name something that
// is no plain file: empty parts (so no absolute path), "." and "..", a
// drive or colon, wildcard and control characters, device names, a
// trailing dot or blank.
BOOL SplitSafeRelativeName(const CString& strName, CStringArray& arrParts);

// Stores a file answer (types 0x0501 to 0x0505) of nLength bytes.
int StoreFileAnswer(const void* pAnswer, int nLength);

// The follow-up of a stored 0x0505 file: the system block pair (".dat" and
// ".ini" of "sysblock": when both have arrived in this run the block
// conversion runs once; the result is 1 then) and "clientversion.ini"
// ("PIM_DOWNLOADDATA_MSG" with wParam 9 posted to the thread's main
// window; 1). 0 for anything else.
int HandleInstalledFile(const void* pAnswer, int nLength);

// Installs the downloaded "curfinance.fin" or "exright.dat" from its bytes:
// the whole file is parsed into a new table first; a damaged one changes
// nothing and gives 0. On success the table replaces the program-wide one,
// is written to Setting\ (curfinance.fin, default.PWR), [LastUpdated] of
// the profile gets the Shanghai trading date under the file's name, and the
// number of securities is returned. 0 for any other name.
int InstallDownloadedFinanceFile(const BYTE* pData, int nSize, LPCSTR lpszName);
// The parsers behind it (exposed for the tests and the fuzzer): FALSE for a
// damaged file, the tables keep what was read.
class FinanceMap;
class ExRightsMap;
BOOL ParseDownloadedFinance(const BYTE* pData, int nSize, FinanceMap& map);
BOOL ParseDownloadedExRights(const BYTE* pData, int nSize, ExRightsMap& map);

// The system block conversion that a received pair starts: it runs on a
// worker thread of its own while the calling thread waits, pumping its
// messages. The worker is filled by the block converter; without one the
// pair is dropped (run-log line).
struct BlockConversionJob
{
    CString strBlockFolder;     // Block\ .
    CString strDataPath;        // Setting\sysblock.dat
    CString strIniPath;         // Setting\sysblock.ini
    volatile LONG* pDone;       // set to 1 by the worker when it is done
    HWND hNotifyWnd;            // the main window, else the download notify window
    UINT nMessage;              // "DOWNLOAD_KQ_MESSAGE"
};
typedef void (*BlockConversionWorkerFn)(BlockConversionJob* pJob);
void SetBlockConversionWorker(BlockConversionWorkerFn pfnWorker);
// Forgets a half-arrived pair (tests).
void ResetSystemBlockMark();

// The window that receives the progress of downloads and data jobs when the
// caller names none (set by the first data job that names one).
HWND GetDownloadNotifyWindow();
void SetDownloadNotifyWindow(HWND hWnd);
