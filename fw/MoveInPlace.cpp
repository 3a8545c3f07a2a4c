/*
 * Moves a finished file over an existing one and tries again while something holds the target
 * open. The narrow entry point converts its paths from the ANSI code page and hands over to the
 * wide one, whose loop tries the move, sorts the error through IsHeld and sleeps between tries.
 * Notices go to one callback shared by the whole process, which runs on the moving thread and so
 * delays the move while it works. Notify sets the last error after the callback, so the callback
 * cannot change what the caller reads.
 */
#include "fw/MoveInPlace.h"
#include <string>

namespace {

MoveInPlaceNoticeFn volatile s_pfnNotice = NULL;

// The label of the notices: the caller's, or "文件" and the target's path.
std::string LabelOf(LPCSTR lpszLabel, const std::wstring& strTarget)
{
    if (lpszLabel != NULL)
        return lpszLabel;
    std::string strLabel = "文件";
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, strTarget.c_str(), -1, NULL, 0, NULL, NULL);
    // The count includes the terminator: 1 is an empty path and 0 a failed conversion, and both
    // leave the bare label.
    if (nBytes > 1)
    {
        std::string strPath((size_t)nBytes, '\0');
        ::WideCharToMultiByte(CP_ACP, 0, strTarget.c_str(), -1, &strPath[0], nBytes, NULL, NULL);
        strLabel += strPath.c_str();
    }
    return strLabel;
}

void Notify(int nNotice, LPCSTR lpszLabel, const std::wstring& strTarget, DWORD dwWaited, DWORD dwError)
{
    // Copied once, so that the pointer tested is also the pointer called if another thread sets a
    // new one in between.
    MoveInPlaceNoticeFn pfnNotice = s_pfnNotice;
    if (pfnNotice != NULL)
        pfnNotice(nNotice, LabelOf(lpszLabel, strTarget).c_str(), dwWaited, dwError);
    ::SetLastError(dwError);
}

// Whether a refusal may be a reader holding the target open: the refusal of
// an open file, and neither a read-only file nor a folder in the way.
bool IsHeld(const std::wstring& strTarget, DWORD dwError)
{
    if (dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION && dwError != ERROR_LOCK_VIOLATION)
        return false;
    const DWORD dwAttributes = ::GetFileAttributesW(strTarget.c_str());
    // Attributes that cannot be read count as held, so the move is tried again rather than given
    // up.
    return dwAttributes == INVALID_FILE_ATTRIBUTES ||
           !(dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

std::wstring Wide(LPCSTR lpsz)
{
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, NULL, 0);
    if (nChars <= 0)
        return std::wstring();
    std::wstring str((size_t)nChars, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, &str[0], nChars);
    // Cuts off the terminator that the conversion counted: "ab" gives nChars 3 and a string of
    // length 2.
    str.resize((size_t)nChars - 1);
    return str;
}

} // namespace

MoveInPlaceNoticeFn AfxSetMoveInPlaceNotice(MoveInPlaceNoticeFn pfnNotice)
{
    MoveInPlaceNoticeFn pfnBefore = s_pfnNotice;
    s_pfnNotice = pfnNotice;
    return pfnBefore;
}

BOOL AfxMoveFileInPlaceW(LPCWSTR lpszNew, LPCWSTR lpszTarget, LPCSTR lpszLabel, DWORD dwMoreFlags)
{
    if (lpszNew == NULL || lpszTarget == NULL)
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring strTarget = lpszTarget;
    const DWORD dwStart = ::GetTickCount();
    bool bWaited = false;
    for (;;)
    {
        if (::MoveFileExW(lpszNew, lpszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | dwMoreFlags))
        {
            // A move that succeeds at the first try sends no notice.
            if (bWaited)
                Notify(MOVE_IN_PLACE_REPLACED, lpszLabel, strTarget, ::GetTickCount() - dwStart, 0);
            ::SetLastError(0);
            return TRUE;
        }
        // Read before any other system call, since GetFileAttributesW in IsHeld may overwrite it.
        const DWORD dwError = ::GetLastError();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
        // 0x00000010 is 0x20, or 32 ms.
        const DWORD dwWaited = ::GetTickCount() - dwStart;
        if (!IsHeld(strTarget, dwError))
        {
            Notify(MOVE_IN_PLACE_REFUSED, lpszLabel, strTarget, dwWaited, dwError);
            return FALSE;
        }
        // Tested after a failed try, so the move is tried at least once, and a last time after the
        // sleep that crosses the bound.
        if (dwWaited >= MOVE_IN_PLACE_WAIT_MS)
        {
            Notify(MOVE_IN_PLACE_STILL_HELD, lpszLabel, strTarget, dwWaited, dwError);
            return FALSE;
        }
        if (!bWaited)
        {
            // Keeps the waiting notice to one per move, however many tries follow.
            bWaited = true;
            Notify(MOVE_IN_PLACE_WAITING, lpszLabel, strTarget, dwWaited, dwError);
        }
        ::Sleep(MOVE_IN_PLACE_STEP_MS);
    }
}

BOOL AfxMoveFileInPlace(LPCSTR lpszNew, LPCSTR lpszTarget, LPCSTR lpszLabel, DWORD dwMoreFlags)
{
    if (lpszNew == NULL || lpszTarget == NULL)
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return AfxMoveFileInPlaceW(Wide(lpszNew).c_str(), Wide(lpszTarget).c_str(), lpszLabel, dwMoreFlags);
}
