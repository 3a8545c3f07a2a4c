// CUpdateProgramThread: the update check. It downloads the update
// description named by Setting\FilterMenu.cfg [VersionInfo] VerURL (every
// "#LocVersion#" in it replaced by the client's version text, string 136)
// into Setting\UpdateConfig.ini and compares its [UPDATE] Version with the
// client's own:
// - newer: "发现新的客户端版本，是否立即更新？"; on OK AutoUpdate.exe of the
//   program folder starts with "/<program file>/<version>" and the program
//   closes without its exit question;
// - not newer, the first time in the run: silent, and ConfigUpdate.exe of
//   the program folder starts in that folder when [FileConfig] has lines;
// - not newer once the run's check is done (the user asked, or a check
//   already found nothing): "当前版本是最新版本！".
// An empty VerURL, an unreachable server or an answer other than 200
// shows nothing. The check runs on a thread of its own that ends after it;
// one check runs at a time, and a request made during a check runs once
// that check is over, so the description file has one writer.
#pragma once
#include "fw/afxwin.h"

class CUpdateProgramThread : public CWinThread
{
    DECLARE_DYNCREATE(CUpdateProgramThread)
public:
    CUpdateProgramThread();

    // Runs the check, and the checks asked for meanwhile; FALSE, so that
    // the thread ends after them.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

protected:
    DECLARE_MESSAGE_MAP()
};

// Starts an update check on its own thread, or, while one runs, has one
// more run after it. The first call that finds a main window records it
// and the program's instance for the update prompt.
void StartUpdateCheck();
// Whether a check runs or waits (tests).
BOOL IsUpdateCheckRunning();
// The main window and instance the first call recorded (NULL before).
HWND GetUpdateMainWindow();
HINSTANCE GetUpdateInstance();
