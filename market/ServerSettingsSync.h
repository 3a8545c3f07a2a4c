// Distribution of the server's settings text after login over the client's
// own files (information trees and paths, serversetting.ini,
// Communication.ini, the application profile, the restricted markets), and
// the worker thread in which the page frame runs it for each login answer.
#pragma once
#include "base/IniSectionMerge.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/ServerConfigBlock.h"
#include <set>
#include <vector>

enum
{
    SETTINGS_ANSWER_TEXT_OFFSET = 24,   // after the header and the text length
    LOGIN_JOB_WAITING = 1,              // the worker has not copied the answer yet
    LOGIN_JOB_COPIED = 2,
    LOGIN_JOB_RESULT_OFFSET = 112,      // wParam of the notification: message + 112
};

// Results of ApplyServerSettings.
enum
{
    SERVER_SETTINGS_REFUSED = 0,   // no answer, negative count, or a short or over-claiming answer
    SERVER_SETTINGS_APPLIED = 1,   // also when nothing in it could be applied
    SERVER_SETTINGS_FAILED = -1,   // the files could not be rebuilt; the old ones stay in place
};

// The job the page frame hands to the login-answer worker. The page frame's
// own data may follow these fields.
struct LoginAnswerJob
{
    const BYTE* pAnswer;          // the answer packet; the worker's copy once copied
    CString* pHomePage;           // out, may be null
    CStringArray* pExpressions;   // appended to, may be null
    CStringArray* pGroups;        // appended to, may be null
    int* pClassNumber;            // out, may be null
    HWND hNotifyWnd;              // may be null
    UINT nMessage;                // "PIM_GET_PIMMAIN"
    volatile LONG nState;         // LOGIN_JOB_WAITING, then LOGIN_JOB_COPIED
    int nAnswerLength;            // bytes readable at pAnswer
    int nResult;                  // the result of ApplyServerSettings when it ran
};

// One server address of a settings answer.
struct SettingsServer
{
    ServerRecord record;
    int nKind;            // 1 quotes .. 6 (the key's first word)
    bool bMakeCurrent;
};

// What a settings answer asks for, read from its text in memory: the
// sections of the rebuilt tree and path files, the server records, the
// profile values, the real-time commentary sections and the user's rights.
struct ServerSettingsPlan
{
    WORD wAnswerType = 0;
    bool bHasText = false;                     // false: there is nothing to install
    std::vector<IniSectionValues> tree;        // the tree file rebuilt from them
    std::vector<IniSectionValues> paths;       // the path file rebuilt from them
    std::vector<IniSectionValues> commentary;  // into serversetting.ini
    std::vector<IniSectionValues> profile;     // into the application profile
    std::vector<SettingsServer> servers;
    bool bSyncAllServers = false;
    bool bServersDamaged = false;              // some address of the answer was damaged
    bool bHasHomePage = false;
    CString strHomePage;
    bool bHasRights = false;                   // the rights section came: markets replace the restricted ones
    std::set<long> markets;
    CStringArray expressions;
    CStringArray groups;
    bool bHasClass = false;
    int nClassNumber = 0;
    DWORD dwRightsWord = 0;                    // the rule "rights": flags and grades of the user
};

// Reads a settings answer of nLength bytes into the plan, in memory only:
// SERVER_SETTINGS_REFUSED or SERVER_SETTINGS_APPLIED (bHasText false when
// the answer has no text).
int ReadServerSettings(const BYTE* pAnswer, int nLength, ServerSettingsPlan& plan);
// Puts the plan in place: the restricted markets, the server list, the
// commentary sections, then the rebuilt files and profile values together
// (see ApplyServerSettings). SERVER_SETTINGS_APPLIED or _FAILED.
int InstallServerSettings(const ServerSettingsPlan& plan);

// Applies a settings answer of nLength bytes (20-byte header, int32 text
// length at 20, text at 24). The tree and path files are rebuilt under
// temporary names and replace the old ones only when complete; server
// records of a damaged address section never replace the stored ones.
int ApplyServerSettings(const BYTE* pAnswer, int nLength, CString* pHomePage, CStringArray* pExpressions,
                        CStringArray* pGroups, int* pClassNumber);

// Starts the worker and returns once it has copied the answer (at once when
// no thread can be started). The job must live until the worker has sent
// its notification.
void StartLoginAnswerThread(LoginAnswerJob* pJob);
DWORD WINAPI LoginAnswerThreadProc(LPVOID pParam);
