/*
 * Starts programs, waits for their end, brings their windows forward and finds those already
 * running. Launch and FindRunningProgram first resolve a shortcut to its target and otherwise take
 * the path as given; the search then compares each entry of a fresh process list through
 * IsSameProgramFile. ParseCommand splits a command text by calling NextToken, which reads the text
 * and position stored in the object, so an object parses one text at a time. COM is initialised by
 * the constructor and released by the destructor, so both belong on the same thread.
 */
#include "base/ProgramLauncher.h"
#include "base/ProcessEntry.h"
#include "base/ProcessList.h"
#include "fw/DocManager.h"
#include "fw/afxwin.h"
#include <objbase.h>
#include <shellapi.h>

namespace {

struct WindowSearch
{
    DWORD dwProcessId;
    HWND hFound;
};

// Called for each top-level window until it returns FALSE, which happens at the first visible
// window of the process that has a title. GetParent also gives the owner of a popup, so owned
// dialogs are passed over.
BOOL CALLBACK FindTitledWindow(HWND hWnd, LPARAM lParam)
{
    WindowSearch* pSearch = (WindowSearch*)lParam;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != pSearch->dwProcessId || ::GetParent(hWnd) != NULL || !::IsWindowVisible(hWnd))
        return TRUE;
    char szTitle[1024] = "";
    if (::GetWindowTextA(hWnd, szTitle, sizeof(szTitle)) <= 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

} // namespace

CProgramLauncher::CProgramLauncher() : m_strSeparators(" \t"), m_nPosition(0), m_nLength(0)
{
    ::CoInitialize(NULL);
}

CProgramLauncher::~CProgramLauncher()
{
    ::CoUninitialize();
}

int CProgramLauncher::ActivateProcessWindow(DWORD dwProcessId)
{
    WindowSearch search = {dwProcessId, NULL};
    ::EnumWindows(FindTitledWindow, (LPARAM)&search);
    if (search.hFound == NULL)
        return 0;
    // A minimized window would stay an icon when activated, so it is restored first.
    if (::IsIconic(search.hFound))
        ::ShowWindow(search.hFound, SW_RESTORE);
    ::SetForegroundWindow(search.hFound);
    ::SetActiveWindow(search.hFound);
    ::SetFocus(search.hFound);
    return 1;
}

CString CProgramLauncher::BuildCommandLine(const CString& strTarget, const CString& strParameters)
{
    CString strLine = strTarget;
    // Quotes keep a path with blanks together as one argument: C:\My Tools\a.exe with /x becomes
    // "C:\My Tools\a.exe" /x. The parameters are appended as given.
    if (strTarget.FindOneOf(" \t") >= 0)
        strLine = "\"" + strTarget + "\"";
    if (!strParameters.IsEmpty())
        strLine += " " + strParameters;
    return strLine;
}

int CProgramLauncher::ResolveShortcut(LPCSTR lpszPath, CString& strTarget)
{
    char szTarget[MAX_PATH] = "";
    if (lpszPath == NULL || !AfxResolveShortcut(NULL, lpszPath, szTarget, MAX_PATH))
        return 0;
    strTarget = szTarget;
    if (strTarget.Find('%') >= 0)
    {
        char szExpanded[MAX_PATH] = "";
        const DWORD dwLength = ::ExpandEnvironmentStringsA(szTarget, szExpanded, MAX_PATH);
        // A length above MAX_PATH is the size that would have been needed; the unexpanded target
        // is then kept.
        if (dwLength > 0 && dwLength <= MAX_PATH)
            strTarget = szExpanded;
    }
    return 1;
}

DWORD CProgramLauncher::FindRunningProgram(LPCSTR lpszPath)
{
    CString strTarget;
    if (!ResolveShortcut(lpszPath, strTarget))
        strTarget = lpszPath != NULL ? lpszPath : "";
    strTarget.Trim();
    if (strTarget.IsEmpty())
        return 0;
    char szShort[MAX_PATH] = "";
    const DWORD dwShort = ::GetShortPathNameA(strTarget, szShort, MAX_PATH - 1);
    // A process may be listed under its 8.3 path, so the short form is compared too. It stays
    // empty when Windows gives none, as for a file that does not exist, and is then left out of
    // the comparison.
    const CString strShort = dwShort > 0 && dwShort < MAX_PATH - 1 ? CString(szShort) : CString();
    CProcessList* pList = CreateProcessList();
    if (pList == NULL)
        return 0;
    DWORD dwFound = 0;
    if (pList->Refresh())
        for (CProcessEntry* pEntry = pList->GetNext(); pEntry != NULL && dwFound == 0; pEntry = pList->GetNext())
            if (IsSameProgramFile(pEntry->GetName(), strTarget) ||
                (!strShort.IsEmpty() && IsSameProgramFile(pEntry->GetName(), strShort)))
                dwFound = pEntry->GetId();
    delete pList;
    return dwFound;
}

// Gives -1 after a message when the program cannot be started, otherwise the exit code with bWait
// and the process id without it.
int CProgramLauncher::Launch(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszFolder, BOOL bWait)
{
    CString strTarget;
    if (!ResolveShortcut(lpszPath, strTarget))
        strTarget = lpszPath != NULL ? lpszPath : "";
    const BOOL bFolder = lpszFolder != NULL && *lpszFolder != '\0';
    char szProgram[MAX_PATH] = "";
    // FindExecutable reports success by a value above 32; smaller ones are error codes.
    if ((INT_PTR)::FindExecutableA(strTarget, bFolder ? lpszFolder : NULL, szProgram) <= 32)
    {
        ReportError(::GetLastError(), strTarget);
        return -1;
    }
    CString strLine = BuildCommandLine(strTarget, lpszParameters != NULL ? lpszParameters : "");
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    // CreateProcess may write to the command line, so it gets the string's own buffer, which both
    // outcomes hand back with ReleaseBuffer.
    if (!::CreateProcessA(szProgram, strLine.GetBuffer(), NULL, NULL, TRUE, 0, NULL, bFolder ? lpszFolder : NULL,
                          &startup, &process))
    {
        strLine.ReleaseBuffer();
        ReportError(::GetLastError(), strTarget);
        return -1;
    }
    strLine.ReleaseBuffer();
    ::WaitForInputIdle(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return bWait ? WaitForExit(process.dwProcessId) : (int)process.dwProcessId;
}

int CProgramLauncher::WaitForExit(DWORD dwProcessId)
{
    // SYNCHRONIZE is the right needed for waiting, PROCESS_QUERY_INFORMATION the one for the exit
    // code.
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == NULL)
        return -1;
    DWORD dwCode = STILL_ACTIVE;
    // Each wait lasts at most 500 ms and ends at once when the process does; then the exit code is
    // asked for again.
    while (::GetExitCodeProcess(hProcess, &dwCode) && dwCode == STILL_ACTIVE)
        ::WaitForSingleObject(hProcess, 500);
    ::CloseHandle(hProcess);
    return (int)dwCode;
}

// Gives the next token and leaves m_nPosition behind it. The word cd is a command only when
// unquoted, in either case; "cd" in quotes is an ordinary word.
CProgramLauncher::TokenClass CProgramLauncher::NextToken(CString& strToken)
{
    strToken.Empty();
    while (m_nPosition < m_nLength && m_strSeparators.Find(m_strSource[m_nPosition]) >= 0)
        ++m_nPosition;
    if (m_nPosition >= m_nLength)
        return TOKEN_END;
    if (m_strSource[m_nPosition] == '"')
    {
        const int nClose = m_strSource.Find('"', m_nPosition + 1);
        // Without a closing quote the word runs to the end of the text. For "a b" at position 0
        // the closing quote is at 4, so Mid(1, 3) gives a b.
        const int nEnd = nClose >= 0 ? nClose : m_nLength;
        strToken = m_strSource.Mid(m_nPosition + 1, nEnd - m_nPosition - 1);
        m_nPosition = nClose >= 0 ? nClose + 1 : m_nLength;
        return TOKEN_WORD;
    }
    if (m_strSource[m_nPosition] == ';')
    {
        ++m_nPosition;
        strToken = ";";
        return TOKEN_SEMICOLON;
    }
    const int nStart = m_nPosition;
    // A semicolon ends a word without a blank before it, so cd C:\Data; gives three tokens.
    while (m_nPosition < m_nLength && m_strSeparators.Find(m_strSource[m_nPosition]) < 0 &&
           m_strSource[m_nPosition] != ';')
    {
        // A double-byte character is taken whole.
        if ((unsigned char)m_strSource[m_nPosition] >= 0x81 && m_nPosition + 1 < m_nLength)
            ++m_nPosition;
        ++m_nPosition;
    }
    strToken = m_strSource.Mid(nStart, m_nPosition - nStart);
    return strToken.CompareNoCase("cd") == 0 ? TOKEN_CD : TOKEN_WORD;
}

// Takes an optional folder command, the program and its arguments: cd "C:\My Data"; tool.exe a b
// gives the folder C:\My Data, the program tool.exe and the arguments a b. The results may be
// partly filled when 0 is returned, so they count only with 1.
int CProgramLauncher::ParseCommand(LPCSTR lpszText, CString& strProgram, CString& strArguments, CString& strFolder)
{
    strProgram.Empty();
    strArguments.Empty();
    strFolder.Empty();
    m_strSource = lpszText != NULL ? lpszText : "";
    m_nLength = m_strSource.GetLength();
    m_nPosition = 0;
    CString strToken;
    for (TokenClass token = NextToken(strToken); token != TOKEN_END; token = NextToken(strToken))
    {
        if (token == TOKEN_CD)
        {
            CString strWord;
            // cd must come before the program and be followed by one word and a semicolon. A
            // second cd before the program replaces the folder of the first.
            if (!strProgram.IsEmpty() || NextToken(strWord) != TOKEN_WORD)
                return 0;
            CString strEnd;
            if (NextToken(strEnd) != TOKEN_SEMICOLON)
                return 0;
            strFolder = strWord;
        }
        else if (token == TOKEN_WORD)
        {
            if (strProgram.IsEmpty())
                strProgram = strToken;
            else
                strArguments += (strArguments.IsEmpty() ? "" : " ") + strToken;
        }
    }
    return strProgram.IsEmpty() ? 0 : 1;
}

void CProgramLauncher::ReportError(DWORD dwError, LPCSTR lpszPath)
{
    CString strSystem;
    if (!FormatSystemError(dwError, strSystem))
        strSystem = "Unknown error.";
    AfxMessageBox(CString(lpszPath != NULL ? lpszPath : "") + "\r\n" + strSystem, MB_ICONSTOP);
}

namespace {

CString FullPathOf(const CString& strPath)
{
    char szFull[MAX_PATH * 2] = "";
    LPSTR lpszName = NULL;
    const DWORD dwLength = ::GetFullPathNameA(strPath, sizeof(szFull), szFull, &lpszName);
    // A result as large as the buffer or larger is the size needed, not a path written.
    if (dwLength == 0 || dwLength >= sizeof(szFull))
        return CString();
    return CString(szFull);
}

CString FileNameOf(const CString& strPath)
{
    // Without a backslash ReverseFind gives -1, so Mid(0) takes the whole text.
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

} // namespace

// The process list may give bare names or full paths, so both are accepted: notepad.exe matches
// C:\Windows\NOTEPAD.EXE, while two full paths must also agree in their folders. Neither case nor
// the direction of the slashes matters.
BOOL IsSameProgramFile(LPCSTR lpszRunning, LPCSTR lpszProgram)
{
    if (lpszRunning == NULL || lpszProgram == NULL || *lpszRunning == '\0' || *lpszProgram == '\0')
        return FALSE;
    CString strRunning(lpszRunning);
    CString strProgram(lpszProgram);
    strRunning.Replace('/', '\\');
    strProgram.Replace('/', '\\');
    strRunning.Trim();
    strProgram.Trim();
    // A side named without a folder matches by its file name alone.
    if (strProgram.Find('\\') < 0 || strRunning.Find('\\') < 0)
        return FileNameOf(strRunning).CompareNoCase(FileNameOf(strProgram)) == 0;
    const CString strFullRunning = FullPathOf(strRunning);
    const CString strFullProgram = FullPathOf(strProgram);
    // The test for an empty path keeps two failed lookups from counting as the same file.
    return !strFullRunning.IsEmpty() && strFullRunning.CompareNoCase(strFullProgram) == 0;
}

BOOL FormatSystemError(DWORD dwError, CString& strText)
{
    LPSTR lpszBuffer = NULL;
    // With ALLOCATE_BUFFER the function stores the address of its own buffer, hence the cast; that
    // buffer must be released with LocalFree.
    const DWORD dwLength = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                                FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                            NULL, dwError, 0, (LPSTR)&lpszBuffer, 0, NULL);
    if (dwLength == 0 || lpszBuffer == NULL)
        return FALSE;
    strText = lpszBuffer;
    ::LocalFree(lpszBuffer);
    // System messages usually end in a line break, which is cut off so that the text can stand
    // inside another message.
    if (strText.GetLength() >= 2 && strText.Right(2) == "\r\n")
        strText = strText.Left(strText.GetLength() - 2);
    return TRUE;
}
