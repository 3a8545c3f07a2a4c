/*
 * Wraps the settings codec's password functions, turning their std::string results into CString.
 */
#include "market/StoredPassword.h"
#include "base/SettingsCodec.h"

CString ProtectStoredPassword(LPCSTR lpszPassword)
{
    std::string strText = ProtectPasswordText(lpszPassword);
    return CString(strText.c_str());
}

CString UnprotectStoredPassword(LPCSTR lpszStored)
{
    std::string strPassword = UnprotectPasswordText(lpszStored);
    // The copy has to be made before the next line overwrites the source bytes.
    CString strResult(strPassword.data(), (int)strPassword.size());
    ::SecureZeroMemory(&strPassword[0], strPassword.size());
    return strResult;
}
