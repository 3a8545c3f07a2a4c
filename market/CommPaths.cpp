/*
 * Holds two program-wide path strings as function-local statics behind one mutex. The getters fill
 * in an empty path from the settings folder, then return a copy made under the lock. The setters
 * replace a path; NULL or "" empties it, so the next getter call brings the default back.
 */
#include "market/CommPaths.h"
#include "base/SysPath.h"
#include <mutex>

namespace
{
std::mutex& PathLock()
{
    static std::mutex s_lock;
    return s_lock;
}
CString& CommIniPath()
{
    static CString s_strPath;
    return s_strPath;
}
CString& MainOptionPath()
{
    static CString s_strPath;
    return s_strPath;
}
const char s_szCommIni[] = "Communication.ini";
const char s_szCommDefaultIni[] = "Communication_Default.ini";
} // namespace

void InitCommPaths()
{
    std::lock_guard<std::mutex> lock(PathLock());
    if (CommIniPath().IsEmpty())
        CommIniPath() = GetSysPath(SYSPATH_SETTING) + s_szCommIni;
    if (MainOptionPath().IsEmpty())
        MainOptionPath() = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
}

CString GetCommIniPath()
{
    // InitCommPaths takes and releases the same lock; std::mutex is not recursive, so the call
    // must come before the lock_guard below.
    InitCommPaths();
    std::lock_guard<std::mutex> lock(PathLock());
    return CommIniPath();
}

void SetCommIniPath(LPCSTR lpszPath)
{
    std::lock_guard<std::mutex> lock(PathLock());
    CommIniPath() = lpszPath != NULL ? lpszPath : "";
}

CString GetMainOptionFilePath()
{
    InitCommPaths();
    std::lock_guard<std::mutex> lock(PathLock());
    return MainOptionPath();
}

void SetMainOptionFilePath(LPCSTR lpszPath)
{
    std::lock_guard<std::mutex> lock(PathLock());
    MainOptionPath() = lpszPath != NULL ? lpszPath : "";
}

CString GetDefaultCommIniPath(LPCSTR lpszCommIniPath)
{
    CString strPath(lpszCommIniPath);
    CString strLower(strPath);
    strLower.MakeLower();
    CString strName(s_szCommIni);
    strName.MakeLower();
    // The position found in the lower-case copy also fits strPath. A path that already names
    // Communication_Default.ini has no match and comes back unchanged.
    int nAt = strLower.Find(strName);
    if (nAt < 0)
        return strPath;
    return strPath.Left(nAt) + s_szCommDefaultIni + strPath.Mid(nAt + strName.GetLength());
}
