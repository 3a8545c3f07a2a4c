// The site test's account, from the client folder's settings.
#include "features/download/SiteTestAccount.h"
#include "base/SysPath.h"

namespace {

const char SITE_TEST_SECTION[] = "SiteTest";

CString ReadKey(LPCSTR lpszKey, const CString& strFile)
{
    // A missing file or key reads as an empty string, and a value is cut at 63 characters.
    char szValue[64] = "";
    ::GetPrivateProfileStringA(SITE_TEST_SECTION, lpszKey, "", szValue, sizeof(szValue), strFile);
    CString strValue(szValue);
    ::SecureZeroMemory(szValue, sizeof(szValue));
    return strValue;
}

} // namespace

CString GetSiteTestAccountPath()
{
    return GetSysPath(SYSPATH_SETTING) + "SiteTest.ini";
}

BOOL ReadSiteTestAccount(CString& strUserId, CString& strPassword)
{
    const CString strFile = GetSiteTestAccountPath();
    strUserId = ReadKey("UserId", strFile);
    strPassword = ReadKey("Password", strFile);
    // The user id alone decides: an empty password still returns TRUE, while a password without a
    // user id is discarded.
    if (!strUserId.IsEmpty())
        return TRUE;
    strPassword.Empty();
    return FALSE;
}
