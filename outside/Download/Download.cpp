// Download.dll: fetches the program's download items from the loopback
// address and reports their progress to the item's owner window.
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>

// The component's version record, listed by the program's version list.
extern "C" __attribute__((used)) const char g_szDownloadVersionRecord[] =
    "TORQUMARK=module+version+record+of+client=TORQUMARK\0下载组件\0R021.0.0.1";

namespace {

// The download item as the program hands it over: its texts are the
// character pointers of the program's strings (read, never changed).
struct DownloadItemView
{
    const char* pszAddress;    // text 1: the address (or the profile path)
    const char* pszFolder;     // text 2: the folder the file goes to
    int nFlagA;
    HWND hOwner;
    const char* pSite;         // the site name record: name[128], title[64]
    int nFlagB;
    const char* pszProgram;    // text 3: the program folder
    const char* pszDataFolder; // text 4
    int nFlags;
};

// "PIM_DOWNLOADDATA_MSG" wParam 2: state, total, current, text.
#pragma pack(push, 1)
struct ProgressRecord
{
    // Packed with 32-bit longs, the record is 3 * 4 + 256 = 268 bytes; the owner window has to
    // read it by this layout.
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

const int SITE_FLAGS = 0xa0000;
const int SITE_NAME_SIZE = 128;
const int SITE_TITLE_SIZE = 64;
const size_t MAX_HEAD = 16 * 1024;
const size_t MAX_BODY = 8 * 1024 * 1024;
const DWORD SOCKET_TIMEOUT_MS = 30000;
// A job sends START first and always sends END; STEP comes only after a fetch with status 200, and
// SETUP follows END only when a setup program was saved.
const long STATE_START = 0, STATE_END = 2, STATE_STEP = 4, STATE_SETUP = 9;
const char SETUP_NAME[] = "Setup.EXE";
const char DIGEST_HEADER[] = "x-content-sha256:";

// Shared by all job threads, so it is changed only with InterlockedIncrement. It starts again at 0
// when the module is loaded anew, and WriteWhole then replaces files of the same name.
LONG g_nNextName = 0;

// Does nothing unless the environment variable names a file. Failures are ignored, so logging
// can't stop a download.
void Record(const std::string& strLine)
{
    char szRecord[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TORQU_DOWNLOAD_RECORD", szRecord, MAX_PATH) == 0 || szRecord[0] == '\0')
        return;
    // Append access puts each write at the end of the file, and the sharing flags let several
    // threads have it open together.
    HANDLE hFile = CreateFileA(szRecord, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    const std::string strText = strLine + "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strText.data(), (DWORD)strText.size(), &dwWritten, NULL);
    CloseHandle(hFile);
}

// Copies at most nMax bytes, so a field without a terminating zero is cut there; NULL gives an
// empty text.
std::string Text(const char* psz, size_t nMax = 4096)
{
    return psz != NULL ? std::string(psz, strnlen(psz, nMax)) : std::string();
}

std::string Folder(std::string strFolder)
{
    // An empty folder stays empty, as a lone backslash would mean the root of the drive.
    if (!strFolder.empty() && strFolder.back() != '\\' && strFolder.back() != '/')
        strFolder += '\\';
    return strFolder;
}

// Holds copies of the item's texts, since the thread can still be running after OperatorA has
// returned to the program that owns the strings. JobThread deletes it.
struct Job
{
    std::string strAddress;
    std::string strFolder;
    std::string strProgramFolder;
    HWND hOwner;
};

void Report(const Job& job, long lState, long lTotal, long lCurrent, const std::string& strText)
{
    // Registering the same name gives the same number throughout the session, so the owner window
    // needs only the text to recognize the message.
    static const UINT s_nMessage = RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG");
    if (job.hOwner == NULL || !IsWindow(job.hOwner))
        return;
    ProgressRecord record = {};
    record.lState = lState;
    record.lTotal = lTotal;
    record.lCurrent = lCurrent;
    lstrcpynA(record.szText, strText.c_str(), sizeof(record.szText));
    // SendMessage returns only after the owner has handled the message, so the record can live on
    // the stack, and the owner must copy what it keeps. The job thread waits meanwhile.
    SendMessageA(job.hOwner, s_nMessage, 2, (LPARAM)&record);
}

// "http://127.0.0.1[:port]/path": the port and the path; false for any
// other host or form.
bool ParseAddress(const std::string& strAddress, unsigned short& wPort, std::string& strPath)
{
    const std::string strScheme = "http://127.0.0.1";
    if (strAddress.compare(0, strScheme.size(), strScheme) != 0)
        return false;
    size_t nAt = strScheme.size();
    wPort = 80;
    if (nAt < strAddress.size() && strAddress[nAt] == ':')
    {
        unsigned long ulPort = 0;
        size_t nDigits = 0;
        // At most six digits are taken, so the number can't overflow. In ":0000080/" six digits
        // give 8, the next character is 0 instead of a slash, and the address is refused.
        for (nAt++; nAt < strAddress.size() && isdigit((unsigned char)strAddress[nAt]) && nDigits < 6; nAt++, nDigits++)
            ulPort = ulPort * 10 + (unsigned long)(strAddress[nAt] - '0');
        if (nDigits == 0 || ulPort == 0 || ulPort > 65535)
            return false;
        wPort = (unsigned short)ulPort;
    }
    // Requiring the slash right here also refuses a longer host that merely begins with the
    // loopback address.
    if (nAt >= strAddress.size() || strAddress[nAt] != '/')
        return false;
    strPath = strAddress.substr(nAt);
    // The path is pasted into the request line, where a space or CR LF would end it early and
    // could add header lines.
    for (char c : strPath)
        if ((unsigned char)c < 0x21 || (unsigned char)c == 0x7F)
            return false;
    return true;
}

// One bounded HTTP/1.0 GET; the status, the body and the declared digest.
bool Fetch(unsigned short wPort, const std::string& strPath, int& nStatus, std::string& strBody,
           std::string& strDigest, std::string& strError)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
    {
        strError = "winsock";
        return false;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    bool bOk = false;
    if (s != INVALID_SOCKET)
    {
        // The limit applies to each single receive or send, not to the whole transfer.
        DWORD dwTimeout = SOCKET_TIMEOUT_MS;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&dwTimeout, sizeof(dwTimeout));
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, (const char*)&dwTimeout, sizeof(dwTimeout));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(wPort);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, (sockaddr*)&addr, sizeof(addr)) == 0)
        {
            // With HTTP/1.0 the server marks the end of the body by closing the connection, which
            // ends the receive loop with 0.
            const std::string strRequest = "GET " + strPath + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
            if (send(s, strRequest.data(), (int)strRequest.size(), 0) == (int)strRequest.size())
            {
                std::string strAll;
                char buffer[8192];
                int n;
                bool bTooLong = false;
                while ((n = recv(s, buffer, sizeof(buffer), 0)) > 0)
                {
                    strAll.append(buffer, (size_t)n);
                    if (strAll.size() > MAX_HEAD + MAX_BODY)
                    {
                        bTooLong = true;
                        break;
                    }
                }
                const size_t nHeadEnd = strAll.find("\r\n\r\n");
                // After the size break n is still positive, so without this test first a truncated
                // answer would be parsed as a whole one.
                if (bTooLong)
                    strError = "too long";
                else if (n < 0)
                    strError = "receive failed";
                else if (nHeadEnd == std::string::npos || nHeadEnd > MAX_HEAD)
                    strError = "no header";
                else
                {
                    // The CR LF of the last header line is kept, so the loop below finds an end
                    // for each line.
                    std::string strHead = strAll.substr(0, nHeadEnd + 2);
                    strBody = strAll.substr(nHeadEnd + 4);
                    nStatus = 0;
                    // "HTTP/1.0 200 OK" gives 200, the number after the first space; another kind
                    // of start leaves 0 and fails as not HTTP.
                    if (strHead.compare(0, 5, "HTTP/") == 0 && strHead.find(' ') != std::string::npos)
                        nStatus = atoi(strHead.c_str() + strHead.find(' ') + 1);
                    long long llLength = -1;
                    size_t nLine = strHead.find("\r\n");
                    while (nLine != std::string::npos && nLine + 2 < strHead.size())
                    {
                        const size_t nNext = strHead.find("\r\n", nLine + 2);
                        // nLine stands on the CR LF before a header line and nNext on the one
                        // after it, so the status line is skipped at the start.
                        std::string strLine = strHead.substr(nLine + 2, nNext - nLine - 2);
                        std::string strLower = strLine;
                        for (char& c : strLower)
                            c = (char)tolower((unsigned char)c);
                        if (strLower.compare(0, 15, "content-length:") == 0)
                            llLength = _atoi64(strLine.c_str() + 15);
                        else if (strLower.compare(0, sizeof(DIGEST_HEADER) - 1, DIGEST_HEADER) == 0)
                        {
                            strDigest = strLine.substr(sizeof(DIGEST_HEADER) - 1);
                            strDigest.erase(0, strDigest.find_first_not_of(' '));
                            strDigest.erase(strDigest.find_last_not_of(' ') + 1);
                            // A digest that isn't 64 hex digits is treated as not declared, so
                            // RunJob saves the file as an ordinary one.
                            if (strDigest.size() != 64 ||
                                strDigest.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                                strDigest.clear();
                        }
                        nLine = nNext;
                    }
                    if (nStatus == 0)
                        strError = "not HTTP";
                    else if (llLength >= 0 && (unsigned long long)llLength != strBody.size())
                        strError = "cut short";
                    else
                        bOk = true;
                }
            }
            else
                strError = "send failed";
        }
        else
            strError = "connect failed";
        closesocket(s);
    }
    else
        strError = "no socket";
    WSACleanup();
    return bOk;
}

// The data goes to a neighbouring .part file that is renamed when complete, so strPath never holds
// half a file and an older one survives a failed write.
bool WriteWhole(const std::string& strPath, const std::string& strData)
{
    const std::string strTemp = strPath + ".part";
    HANDLE hFile = CreateFileA(strTemp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    const bool bWritten = WriteFile(hFile, strData.data(), (DWORD)strData.size(), &dwWritten, NULL) &&
                          dwWritten == strData.size();
    CloseHandle(hFile);
    if (!bWritten || !MoveFileExA(strTemp.c_str(), strPath.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileA(strTemp.c_str());
        return false;
    }
    return true;
}

void RunJob(Job& job)
{
    Report(job, STATE_START, 0, 0, job.strAddress);
    unsigned short wPort = 0;
    std::string strPath, strBody, strDigest, strError;
    int nStatus = 0;
    // Fetch fills strError whenever it returns false, so only a status other than 200 still needs
    // a text here. An empty strError afterwards means there is a body to save.
    if (!ParseAddress(job.strAddress, wPort, strPath))
        strError = "not a loopback address";
    else if (Fetch(wPort, strPath, nStatus, strBody, strDigest, strError) && nStatus != 200)
        strError = "status " + std::to_string(nStatus);
    std::string strSaved;
    if (strError.empty())
    {
        Report(job, STATE_STEP, (long)strBody.size(), (long)strBody.size(), std::string());
        // A setup program (its answer declares its digest) goes to the
        // program folder under its own name; other files get a name here.
        char szName[32];
        // The first file is pim0001.dat. A setup program uses up a number too, though its name
        // doesn't show it.
        snprintf(szName, sizeof(szName), "pim%04ld.dat", (long)InterlockedIncrement(&g_nNextName));
        const std::string strFolder = !strDigest.empty() && !job.strProgramFolder.empty() ? job.strProgramFolder
                                                                                         : job.strFolder;
        strSaved = Folder(strFolder) + (strDigest.empty() ? szName : SETUP_NAME);
        // An empty folder fails before the write, which would otherwise land in the current
        // directory.
        if (strFolder.empty() || !WriteWhole(strSaved, strBody))
        {
            strError = "cannot write " + strSaved;
            strSaved.clear();
        }
    }
    if (strError.empty())
        Record("saved|" + strSaved + "|" + std::to_string(strBody.size()) + (strDigest.empty() ? "" : "|" + strDigest));
    else
        Record("failed|" + job.strAddress + "|" + strError);
    // Sent on failure too: an empty text tells that nothing was saved, while the size is still
    // that of the body received.
    Report(job, STATE_END, (long)strBody.size(), (long)strBody.size(), strSaved);
    if (!strSaved.empty() && !strDigest.empty())
        Report(job, STATE_SETUP, 0, 0, strDigest);
}

DWORD WINAPI JobThread(LPVOID pParameter)
{
    Job* pJob = (Job*)pParameter;
    RunJob(*pJob);
    delete pJob;
    // The thread held the module: it is let go as the thread ends.
    HMODULE hSelf = NULL;
    // The unchanged flag leaves the count alone: this only looks up the handle whose reference
    // OperatorA took.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&JobThread, &hSelf);
    // Freeing and leaving must be one call: after a plain FreeLibrary the code to return to could
    // be unmapped. The call doesn't return, so the job has to be deleted before it.
    FreeLibraryAndExitThread(hSelf, 0);
    return 0;
}

} // namespace

// The download manager's start: its parameter block is an item whose texts
// are the title, the data folder, the program folder and the data folder
// again, with the notify window and its message. The manager is told once.
extern "C" int WINAPI PimStart(const DownloadItemView* pBlock)
{
    if (pBlock == NULL)
    {
        Record("PimStart|null");
        return 0;
    }
    static const UINT s_nMessage = RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG");
    Record("PimStart|" + Text(pBlock->pszAddress) + "|" + Text(pBlock->pszFolder, MAX_PATH) + "|" +
           ((UINT)pBlock->nFlagA == s_nMessage ? "progress message" : "other message") + "|" +
           (pBlock->hOwner != NULL && IsWindow(pBlock->hOwner) ? "owner" : "no owner") + "|" +
           std::to_string(pBlock->nFlagB) + "|" + Text(pBlock->pszProgram, MAX_PATH) + "|" +
           Text(pBlock->pszDataFolder, MAX_PATH));
    return 1;
}

extern "C" int WINAPI PimSetOption(int nValue)
{
    Record("PimSetOption|" + std::to_string(nValue));
    return 1;
}

// Only logs: jobs still running are neither stopped nor waited for.
extern "C" int WINAPI PimEnd(int nValue)
{
    Record("PimEnd|" + std::to_string(nValue));
    return 1;
}

// Returns 1 once the item is logged or its thread is created, not when the file has arrived; the
// outcome reaches the owner window as progress messages.
extern "C" int WINAPI OperatorA(const DownloadItemView* pItem)
{
    if (pItem == NULL)
    {
        Record("OperatorA|null");
        return 0;
    }
    // Tested before the address, because a site record may carry one too and must not be fetched.
    if (pItem->nFlags == SITE_FLAGS)
    {
        std::string strName, strTitle;
        if (pItem->pSite != NULL)
        {
            strName = Text(pItem->pSite, SITE_NAME_SIZE);
            strTitle = Text(pItem->pSite + SITE_NAME_SIZE, SITE_TITLE_SIZE);
        }
        Record("OperatorA|site|" + strName + "|" + strTitle + "|" + Text(pItem->pszAddress));
        return 1;
    }
    // An item without an address fetches nothing: it is only written down.
    if (Text(pItem->pszAddress).empty())
    {
        char szItem[64];
        snprintf(szItem, sizeof(szItem), "OperatorA|item|%#x|%s", (unsigned)pItem->nFlags,
                 pItem->hOwner != NULL ? "owner" : "no owner");
        Record(szItem);
        return 1;
    }
    Job* pJob = new Job;
    pJob->strAddress = Text(pItem->pszAddress);
    pJob->strFolder = Text(pItem->pszFolder, MAX_PATH);
    pJob->strProgramFolder = Text(pItem->pszProgram, MAX_PATH);
    pJob->hOwner = pItem->hOwner;
    char szFlags[16];
    snprintf(szFlags, sizeof(szFlags), "%#x", (unsigned)pItem->nFlags);
    Record("OperatorA|get|" + pJob->strAddress + "|" + pJob->strFolder + "|" + szFlags);
    // The module stays loaded while the thread runs.
    HMODULE hSelf = NULL;
    // Taken before the thread exists, so the module can't be unloaded between the thread's
    // creation and its first step. Without the unchanged flag the call adds a reference, which
    // JobThread gives back.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)&JobThread, &hSelf))
    {
        delete pJob;
        return 0;
    }
    HANDLE hThread = CreateThread(NULL, 0, JobThread, pJob, 0, NULL);
    if (hThread == NULL)
    {
        FreeLibrary(hSelf);
        delete pJob;
        return 0;
    }
    CloseHandle(hThread);
    return 1;
}
