// The system page table and the page-name helpers.
#include "pages/SystemPages.h"
#include "pages/PageDefine.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "market/WindowStyleConfig.h"
#include <algorithm>

namespace {

struct SystemPage
{
    long nPageType;
    const char* pszName;
};

// The order matters to callers: GetSystemPageTypeAt indexes this table, and the list of
// IsSystemPageName numbers its lines by it.
const SystemPage s_aSystemPages[] = {
    { -1, "技术分析" },     { 26201, "动态显示牌" }, { 29856, "多图组合" },   { 30121, "主菜单" },
    { 28491, "资料浏览" },  { 28691, "浏览器" },     { 26040, "特色资料浏览" }, { 26023, "明细表" },
    { 26024, "报表分析" },  { 26025, "财务分析" },   { 26041, "数据搜索页面" }, { 26043, "拆分页面" },
    { 30649, "财务图示" },  { 29899, "两股对比" },   { 28496, "信息树浏览" }, { 28497, "新拆分框架" },
    { 28791, "板块热点追踪" }, { 26045, "高级资讯" },
};
const int SYSTEM_PAGE_COUNT = (int)(sizeof(s_aSystemPages) / sizeof(s_aSystemPages[0]));

} // namespace

int GetSystemPageCount()
{
    return SYSTEM_PAGE_COUNT;
}

long GetSystemPageTypeAt(int n)
{
    // An index outside the table gives 0, which is no type in the table.
    return n >= 0 && n < SYSTEM_PAGE_COUNT ? s_aSystemPages[n].nPageType : 0;
}

BOOL IsSystemPageName(LPCSTR lpszName, CString* pList)
{
    // Without a list the first match ends the search; with one the loop runs to the end, so that
    // the text names every page even after a match.
    BOOL bFound = FALSE;
    if (pList != NULL)
        *pList = "以下为系统页面名称:\r\n";
    for (int i = 0; i < SYSTEM_PAGE_COUNT; i++)
    {
        if (lpszName != NULL && lstrcmpiA(lpszName, s_aSystemPages[i].pszName) == 0)
        {
            bFound = TRUE;
            if (pList == NULL)
                return TRUE;
        }
        if (pList != NULL)
        {
            CString strLine;
            strLine.Format("   (%2i)、%s\r\n", i + 1, s_aSystemPages[i].pszName);
            *pList += strLine;
        }
    }
    return bFound;
}

BOOL IsSystemPage(const CPageDefine* pDefine, CString* pList)
{
    // A null definition returns before the list is touched, so the caller's string keeps its old
    // content.
    return pDefine != NULL && IsSystemPageName(pDefine->name, pList);
}

long GetSystemPageId(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return 0;
    CString strName = lpszName;
    int nDot = strName.ReverseFind('.');
    // A dot counts as the start of an extension only behind the last separator. "主菜单.qte" is cut
    // to "主菜单", while "a.b\x" has its dot at 1 and its separator at 3 and stays whole.
    int nSlash = std::max(strName.ReverseFind('\\'), strName.ReverseFind('/'));
    if (nDot > nSlash && nDot >= 0)
        strName = strName.Left(nDot);
    for (int i = 0; i < SYSTEM_PAGE_COUNT; i++)
        if (lstrcmpiA(strName, s_aSystemPages[i].pszName) == 0)
            return s_aSystemPages[i].nPageType;
    return 0;
}

CString GetSystemPageName(long nPageType)
{
    for (int i = 0; i < SYSTEM_PAGE_COUNT; i++)
        if (s_aSystemPages[i].nPageType == nPageType)
            return s_aSystemPages[i].pszName;
    return CString();
}

namespace {

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ and CONOUT$ (any case),
// alone or before a dot or blanks: Windows opens the device for such a
// file name, whatever follows.
BOOL IsDeviceName(LPCSTR lpszName)
{
    // The cut at the first dot comes before the trim, so "con .txt" becomes "con " and then "CON",
    // a device. "COM10" has five characters and passes the length test below.
    CString strStem(lpszName);
    const int nDot = strStem.Find('.');
    if (nDot >= 0)
        strStem = strStem.Left(nDot);
    strStem.TrimRight(" ");
    strStem.MakeUpper();
    static const char* const s_apszDevices[] = { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    for (const char* pszDevice : s_apszDevices)
        if (strStem == pszDevice)
            return TRUE;
    return strStem.GetLength() == 4 && (strStem.Left(3) == "COM" || strStem.Left(3) == "LPT") &&
           strStem[3] >= '1' && strStem[3] <= '9';
}

} // namespace

CString BadPageNameMessage()
{
    return "页面名称不能包含下列任何字符之一:\r\\/:*?\"<>|";
}

BOOL IsSafePageName(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return FALSE;
    if (strcmp(lpszName, ".") == 0 || strcmp(lpszName, "..") == 0)
        return FALSE;
    if (IsDeviceName(lpszName))
        return FALSE;
    for (const unsigned char* p = (const unsigned char*)lpszName; *p != '\0'; p++)
    {
        // In code page 936 the second byte of a character can equal a forbidden mark such as 0x5C,
        // the backslash, so both bytes are skipped together. A lead byte directly before the
        // terminator is not skipped, which keeps the loop from stepping past the end.
        if (IsDBCSLeadByteEx(936, *p) && p[1] != '\0')
        {
            p++;
            continue;
        }
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p) != NULL)
            return FALSE;
    }
    return TRUE;
}

CString GetPageFilePath(const CPageDefine& define, LPCSTR lpszExtension)
{
    // The name is checked before it is joined to the folder; callers must take the empty string as
    // a refusal, not as a path.
    if (!IsSafePageName(define.name))
        return CString();
    return GetSysPath(SYSPATH_SELFDIR) + define.name + (lpszExtension != NULL ? lpszExtension : "");
}

CString GetDefaultPageName()
{
    CWinApp* pApp = AfxGetApp();
    CString strName;
    if (pApp != NULL)
        strName = pApp->GetProfileString("页面", "缺省页面", "");
    // The window style is loaded only when the profile gave no name, including when there is no
    // application object.
    if (strName.IsEmpty())
    {
        WindowStyleInfo info;
        GetWindowStyleConfig()->LoadCurrentStyle(&info);
        strName = info.m_strDefaultPage;
    }
    if (strName.IsEmpty())
        strName = "报价";
    return strName;
}
