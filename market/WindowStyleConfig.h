// CWindowStyleConfig: the settings object over Setting\windowstyle.ini
// (format in base/WindowStyleFile.h): the profile operations of
// CCommSiteConfig on that file, and a whole style read into or written from
// a WindowStyleInfo. It caches nothing: every call reads the file again.
#pragma once
#include "base/WindowStyleFile.h"
#include "market/CommSiteConfig.h"
#include "market/WindowStyleInfo.h"

class CWindowStyleConfig : public CCommSiteConfig
{
public:
    // An empty or null path means Setting\windowstyle.ini.
    explicit CWindowStyleConfig(LPCSTR lpszPath = NULL);
    virtual ~CWindowStyleConfig();

    virtual CString GetIniPath();

    // ReadStyle of the style named by [页面风格] 当前风格.
    BOOL LoadCurrentStyle(WindowStyleInfo* pInfo);
    // 1 when the style was read and has a default page; an empty name
    // leaves the record untouched.
    BOOL ReadStyle(LPCSTR lpszStyle, WindowStyleInfo* pInfo);
    // Nothing for a null record or an empty name.
    void WriteStyle(LPCSTR lpszStyle, const WindowStyleInfo* pInfo);

private:
    CString m_strStylePath;
};

// The one program-wide object, made on first use and kept to the end.
CWindowStyleConfig* GetWindowStyleConfig();
// TRUE once GetWindowStyleConfig has built the object.
BOOL HasWindowStyleConfig();
