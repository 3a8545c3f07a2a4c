// CProgramLauncher: starts outside programs the user configured (trading
// clients, tools) and reports failures in the system's own words; reads
// commands of the form [cd <folder> ;] <program> [arguments].
#pragma once
#include "fw/afx.h"

class CProgramLauncher
{
public:
    CProgramLauncher();
    virtual ~CProgramLauncher();

    // Brings the process's first top-level window without a parent, with a
    // title and visible to the front (restored when minimised): 1; 0 when
    // it has none, so that its caller starts the program again.
    static int ActivateProcessWindow(DWORD dwProcessId);

    // The target of a shell link (environment variables expanded): 1; 0
    // when the path is no shell link or it cannot be read.
    static int ResolveShortcut(LPCSTR lpszPath, CString& strTarget);
    // The id of a running process of the program (the shortcut's target,
    // or the path; also its short form), from a fresh process list: the
    // first process that IsSameProgramFile finds the program; 0 when none.
    static DWORD FindRunningProgram(LPCSTR lpszPath);

    // The command line of a target: quoted when it holds a blank or a tab,
    // then a blank and the parameters when there are any.
    static CString BuildCommandLine(const CString& strTarget, const CString& strParameters);

    // Starts the program: its id, or its exit code when bWait is set; -1
    // after ReportError when it cannot be found or started.
    int Launch(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszFolder, BOOL bWait);
    // The exit code of the process once it has ended; -1 when it cannot be
    // opened.
    int WaitForExit(DWORD dwProcessId);

    // Reads "[cd <folder> ;] <program> [words]": tokens are separated by
    // blanks and tabs, a quoted token runs to the next quote (quotes
    // dropped), ";" is a token of its own. 1 with the program, the words
    // joined by one blank and the folder; 0 when the text names no
    // program, a "cd" comes after the program, its folder is missing, or
    // the folder is not followed by ";".
    int ParseCommand(LPCSTR lpszText, CString& strProgram, CString& strArguments, CString& strFolder);

    // Shows the path and the system's text of the error (stop icon).
    virtual void ReportError(DWORD dwError, LPCSTR lpszPath);

private:
    enum TokenClass
    {
        TOKEN_END,
        TOKEN_CD,
        TOKEN_SEMICOLON,
        TOKEN_WORD,
    };
    TokenClass NextToken(CString& strToken);

    CString m_strSeparators;
    int m_nPosition;
    CString m_strSource;
    int m_nLength;
};

// Whether a running process's executable is the program: whole paths
// compared without letter case, or whole file names when either side is
// named without a folder (a process list may give bare names; "t.exe" is
// not "client.exe").
BOOL IsSameProgramFile(LPCSTR lpszRunning, LPCSTR lpszProgram);

// The system's text of an error code without its line end; FALSE when the
// system has none.
BOOL FormatSystemError(DWORD dwError, CString& strText);
