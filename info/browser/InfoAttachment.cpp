// The attachments of an information item.
#include "info/browser/InfoAttachment.h"
#include "base/TextField.h"
#include "fw/afxwin.h"

namespace {

INT_PTR ShellOpen(LPCSTR lpszPath, LPCSTR lpszVerb)
{
    CWnd* pMain = AfxGetMainWnd();
    return (INT_PTR)::ShellExecuteA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, lpszVerb, lpszPath, NULL, NULL,
                                    SW_SHOWNORMAL);
}

// Kept in lower case and without the dot, because SafeOpenExtension compares them with a
// lower-cased extension that has lost its dot.
const char* const REFUSED_EXTENSIONS[] = {"exe", "com", "bat", "cmd", "scr", "pif", "js",  "jse", "vbs", "vbe",
                                          "wsf", "wsh", "hta", "msi", "msp", "lnk", "cpl", "reg", "ps1", "inf"};

} // namespace

ShellOpenFn g_pfnShellOpenFile = &ShellOpen;

void FreeInfoAttachments(InfoAttachmentArray& arr)
{
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr[i];
    arr.RemoveAll();
}

int SplitInfoContent(const InfoItem& item, const BYTE* pContent, int nLength, CString& strText,
                     InfoAttachmentArray& arr, CString* pHeader1, CString* pHeader2)
{
    FreeInfoAttachments(arr);
    strText.Empty();
    if (pHeader1 != NULL)
        pHeader1->Empty();
    if (pHeader2 != NULL)
        pHeader2->Empty();
    if (pContent == NULL || nLength <= 0)
        return 0;
    const long lCount = item.lIndexNumber != 0 ? item.lSlots[0] : item.GetAttachmentCount();
    int nTextLength = nLength;
    // With 300 bytes and a count of 2, the records take 2 * 82 = 164 bytes, the text keeps 136,
    // and the records start at 136 and 218. A count outside 1 to 64, or one that does not fit,
    // leaves all bytes to the text.
    if (lCount > 0 && lCount <= INFO_ATTACHMENT_MAX && (long)nLength >= lCount * INFO_ATTACHMENT_RECORD_SIZE)
    {
        nTextLength = nLength - (int)lCount * INFO_ATTACHMENT_RECORD_SIZE;
        for (int i = 0; i < (int)lCount; ++i)
        {
            const BYTE* pRecord = pContent + nTextLength + i * INFO_ATTACHMENT_RECORD_SIZE;
            InfoAttachmentEntry* pEntry = new InfoAttachmentEntry;
            memset(pEntry, 0, sizeof(*pEntry));
            // There can be more records than slots; an entry past the last slot gets number 0.
            pEntry->lNumber = i < INFO_ITEM_SLOTS ? item.lSlots[i] : 0;
            // The first entry gets 0x81, the third 0x83. The limit of 64 records keeps position +
            // 1 clear of bit 0x80.
            pEntry->cTag = (BYTE)((i + 1) | 0x80);
            const CString strName = TextOfField((const char*)pRecord, INFO_ATTACHMENT_NAME_SIZE);
            // At most 79 bytes are copied into the zeroed entry, so the name stays
            // zero-terminated.
            memcpy(pEntry->szName, (LPCSTR)strName, strName.GetLength() < INFO_ATTACHMENT_NAME_SIZE
                                                          ? strName.GetLength()
                                                          : INFO_ATTACHMENT_NAME_SIZE - 1);
            arr.Add(pEntry);
        }
    }
    // Tagged headers at the end of the text.
    CString* headers[2] = {pHeader1, pHeader2};
    // Headers are peeled off from the end backwards: a text of 200 bytes with two of them shrinks
    // to 130, then 60. The first block whose byte 9 is neither 1 nor 2 ends the search. A header
    // is cut off even when the caller passed NULL for its kind.
    for (int n = 0; n < 2 && nTextLength >= INFO_TAGGED_HEADER_SIZE; ++n)
    {
        const BYTE* pHeader = pContent + nTextLength - INFO_TAGGED_HEADER_SIZE;
        const BYTE cKind = pHeader[INFO_TAGGED_HEADER_KIND_AT];
        if (cKind != 1 && cKind != 2)
            break;
        if (headers[cKind - 1] != NULL)
            *headers[cKind - 1] = CString((const char*)pHeader, INFO_TAGGED_HEADER_SIZE);
        nTextLength -= INFO_TAGGED_HEADER_SIZE;
    }
    const char* pText = (const char*)pContent;
    // The content need not end in a zero byte, so the search for one is bounded by the text
    // length. Anything after a zero byte inside the text is dropped.
    strText = CString(pText, (int)strnlen(pText, (size_t)nTextLength));
    strText += "\r\n";
    return 1;
}

CString SafeOpenExtension(const CString& strFileName)
{
    // The last dot decides: "a.txt.exe" is judged as "exe" and refused, "report.PDF" gives ".pdf".
    // A name without a dot, or ending in one, gives an empty result.
    const int nDot = strFileName.ReverseFind('.');
    if (nDot < 0 || nDot + 1 >= strFileName.GetLength())
        return CString();
    CString strExtension = strFileName.Mid(nDot + 1);
    for (int i = 0; i < strExtension.GetLength(); ++i)
    {
        const char c = strExtension[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return CString();
    }
    strExtension.MakeLower();
    for (const char* pszRefused : REFUSED_EXTENSIONS)
        if (strExtension == pszRefused)
            return CString();
    return "." + strExtension;
}

namespace {

BOOL HasOpenCommand(const CString& strKey)
{
    HKEY hKey = NULL;
    // Only the presence of the key counts; the command stored in it is not read.
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, strKey + "\\shell\\open\\command", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(hKey);
    return TRUE;
}

} // namespace

BOOL IsFileTypeRegistered(const CString& strFileName)
{
    const int nDot = strFileName.ReverseFind('.');
    if (nDot < 0 || nDot + 1 >= strFileName.GetLength())
        return FALSE;
    const CString strExtension = strFileName.Mid(nDot);
    // The last dot may stand in a folder name, and a backslash would make the registry open a
    // deeper key than an extension.
    if (strExtension.FindOneOf("\\/") >= 0)
        return FALSE;
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, strExtension, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char szKind[256] = "";
    DWORD dwType = 0;
    // One byte is held back because a registry string may be stored without its ending zero; the
    // zeroed buffer then supplies it. A longer value makes the query fail, and the extension's own
    // key is tried.
    DWORD dwSize = sizeof(szKind) - 1;
    const LONG lResult = ::RegQueryValueExA(hKey, NULL, NULL, &dwType, (BYTE*)szKind, &dwSize);
    ::RegCloseKey(hKey);
    // The file kind is joined into a key path, so one with a backslash is passed over rather than
    // followed into another branch.
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ && dwSize > 0 && szKind[0] != '\0' &&
        strchr(szKind, '\\') == NULL && HasOpenCommand(szKind))
        return TRUE;
    return HasOpenCommand(strExtension);
}
