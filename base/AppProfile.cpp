/*
 * Wraps the application object's profile calls so that they can be made before that object exists.
 * The forms that take resource ids first pass through PrepareNames, which loads the names and
 * gives back the application or null; null turns the call into a fixed result of 0, FALSE or an
 * empty text. The ids are resolved anew on each call, as nothing is cached here.
 */
#include "base/AppProfile.h"
#include "fw/WinApp.h"

namespace {

// The application and the section name (and the key name when an id is
// given); null when either is missing.
CWinApp* PrepareNames(UINT nSectionId, UINT nKeyId, CString& strSection, CString& strKey)
{
    CWinApp* pApp = AfxGetApp();
    // An empty section name is refused just like a missing resource, so no call goes out with a
    // blank name.
    if (pApp == NULL || !strSection.LoadString(nSectionId) || strSection.IsEmpty())
        return NULL;
    // Key id 0 means that the caller brings the key as text; strKey then stays empty and is not
    // used.
    if (nKeyId != 0 && (!strKey.LoadString(nKeyId) || strKey.IsEmpty()))
        return NULL;
    return pApp;
}

} // namespace

BOOL ReadAppProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, CString& strValue)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    // strValue is written only when the application exists; after FALSE it still holds what the
    // caller put there.
    strValue = pApp->GetProfileString(lpszSection, lpszKey, lpszDefault);
    return TRUE;
}

int GetProfileIntById(UINT nSectionId, UINT nKeyId, int nDefault)
{
    CString strSection, strKey;
    // Key id 0 is turned away here, because PrepareNames would take it as "no key wanted" and
    // succeed with an empty key name.
    CWinApp* pApp = nKeyId != 0 ? PrepareNames(nSectionId, nKeyId, strSection, strKey) : NULL;
    // nDefault covers only a key missing from the profile. With nDefault 5, a missing key gives 5,
    // but a missing name resource gives 0.
    return pApp != NULL ? (int)pApp->GetProfileInt(strSection, strKey, nDefault) : 0;
}

int GetProfileIntBySectionId(UINT nSectionId, LPCSTR lpszKey, int nDefault)
{
    CString strSection, strKey;
    CWinApp* pApp = PrepareNames(nSectionId, 0, strSection, strKey);
    return pApp != NULL && lpszKey != NULL ? (int)pApp->GetProfileInt(strSection, lpszKey, nDefault) : 0;
}

BOOL WriteProfileIntById(UINT nSectionId, UINT nKeyId, int nValue)
{
    CString strSection, strKey;
    CWinApp* pApp = nKeyId != 0 ? PrepareNames(nSectionId, nKeyId, strSection, strKey) : NULL;
    // FALSE can mean either that the names could not be prepared or that the write itself failed.
    return pApp != NULL ? pApp->WriteProfileInt(strSection, strKey, nValue) : FALSE;
}

BOOL WriteProfileIntBySectionId(UINT nSectionId, LPCSTR lpszKey, int nValue)
{
    CString strSection, strKey;
    CWinApp* pApp = PrepareNames(nSectionId, 0, strSection, strKey);
    return pApp != NULL && lpszKey != NULL ? pApp->WriteProfileInt(strSection, lpszKey, nValue) : FALSE;
}

BOOL WriteProfileStringById(UINT nSectionId, UINT nKeyId, LPCSTR lpszValue)
{
    CString strSection, strKey;
    CWinApp* pApp = nKeyId != 0 ? PrepareNames(nSectionId, nKeyId, strSection, strKey) : NULL;
    return pApp != NULL ? pApp->WriteProfileString(strSection, strKey, lpszValue) : FALSE;
}

BOOL WriteProfileStringBySectionId(UINT nSectionId, LPCSTR lpszKey, LPCSTR lpszValue)
{
    CString strSection, strKey;
    CWinApp* pApp = PrepareNames(nSectionId, 0, strSection, strKey);
    return pApp != NULL && lpszKey != NULL ? pApp->WriteProfileString(strSection, lpszKey, lpszValue) : FALSE;
}

CString GetProfileStringById(UINT nSectionId, UINT nKeyId, LPCSTR lpszDefault)
{
    CString strSection, strKey;
    CWinApp* pApp = nKeyId != 0 ? PrepareNames(nSectionId, nKeyId, strSection, strKey) : NULL;
    return pApp != NULL ? pApp->GetProfileString(strSection, strKey, lpszDefault) : CString();
}

CString GetProfileStringByResId(UINT nSectionId, LPCSTR lpszKey, LPCSTR lpszDefault)
{
    CString strSection, strKey;
    CWinApp* pApp = PrepareNames(nSectionId, 0, strSection, strKey);
    return pApp != NULL && lpszKey != NULL ? pApp->GetProfileString(strSection, lpszKey, lpszDefault) : CString();
}
