/*
 * Keeps one password change in file-level variables until the server has answered, then carries it
 * into the connection and the settings file. RememberPasswordChange fills the variables,
 * ApplyPasswordChange uses them and ends by clearing them, and ForgetPasswordChange clears them
 * without applying. ApplyToSettings and IsUser read the same variables, so they work only while a
 * change is kept.
 */
#include "features/account/ChangedPassword.h"
#include "base/TextField.h"
#include "features/account/PasswordChange.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/ServerConfigBlock.h"
#include "market/SiteInfoBlock.h"

namespace {

CString s_strUser;
CString s_strPassword;
bool s_bPending = false;

// Copies the text into a NUL-padded field of nSize bytes.
void PutField(char* pField, int nSize, const CString& strText)
{
    // Clearing the whole field first leaves no tail of a longer old password. The copy has no
    // bound of its own: the caller must have checked the length.
    WipeBytes(pField, (size_t)nSize);
    memcpy(pField, (LPCSTR)strText, (size_t)strText.GetLength());
}

bool IsUser(const char* pField, int nSize)
{
    return TextOfField(pField, nSize) == s_strUser;
}

int ApplyToSettings(LPCSTR lpszFile)
{
    CCommSiteConfig config;
    const CString strFile = lpszFile != NULL && lpszFile[0] != '\0' ? CString(lpszFile) : config.GetIniPath();
    if (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return 0;
    int nChanged = 0;
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    if (config.LoadSiteInfo(&site, strFile) == 0)
        return 0;
    // With a common login only the site's common password is considered; the quote server's record
    // is looked at only without one.
    if (site.cCommonLogin != 0)
    {
        if (site.cCommonSavePassword != 0 && IsUser(site.szCommonUserId, sizeof(site.szCommonUserId)))
        {
            PutField(site.szCommonPassword, sizeof(site.szCommonPassword), s_strPassword);
            // The bit is set only after a successful save, so the result tells what really reached
            // the file.
            if (config.SaveSiteInfo(&site, strFile))
                nChanged |= CHANGED_COMMON;
        }
    }
    else
    {
        ServerRecord record;
        memset(&record, 0, sizeof(record));
        if (config.LoadServerRecord(GetCurrentServerName(&site, SERVER_KIND_QUOTE), &record, SERVER_KIND_QUOTE,
                                    strFile) &&
            record.block.cSavePassword != 0 && IsUser(record.block.szUserId, sizeof(record.block.szUserId)))
        {
            PutField(record.block.szPassword, sizeof(record.block.szPassword), s_strPassword);
            if (config.SaveServerRecord(&record.block, strFile))
                nChanged |= CHANGED_SERVER;
        }
        // The local copies hold passwords, so they are wiped before the stack is given up.
        WipeBytes(&record, sizeof(record));
    }
    WipeBytes(site.szCommonPassword, sizeof(site.szCommonPassword));
    return nChanged;
}

} // namespace

void RememberPasswordChange(const CString& strUser, CString& strNew)
{
    // Wipes an earlier password before the assignment below replaces it.
    ForgetPasswordChange();
    s_strUser = strUser;
    s_strPassword = strNew;
    s_bPending = true;
    WipeText(strNew);
}

void ForgetPasswordChange()
{
    WipeText(s_strPassword);
    s_strUser.Empty();
    s_bPending = false;
}

bool IsPasswordChangePending()
{
    return s_bPending;
}

int ApplyPasswordChange(CCommConnection* pLink, LPCSTR lpszFile)
{
    int nChanged = 0;
    // The length limit protects the unbounded copy in PutField.
    if (s_bPending && pLink != NULL && !s_strPassword.IsEmpty() && s_strPassword.GetLength() <= PASSWORD_NEW_MAX)
    {
        ServerConfigBlock& block = pLink->GetBlock();
        if (IsUser(block.szUserId, sizeof(block.szUserId)))
        {
            PutField(block.szPassword, sizeof(block.szPassword), s_strPassword);
            // The bits add up: link 0x01 and common password 0x04 give 0x05.
            nChanged |= CHANGED_LINK | ApplyToSettings(lpszFile);
        }
    }
    // Reached on every path, so a change that was not applied is dropped too.
    ForgetPasswordChange();
    return nChanged;
}
