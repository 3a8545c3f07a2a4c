// The web dialog's requests and file answers.
#include "info/webview/WebDialogRequests.h"
#include "info/editor/HtmlTextFunctions.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "calc/LetterCoding.h"
#include "calc/UniqueFileName.h"
#include "fw/File.h"
#include <string.h>

namespace {

// Turns text submitted by a web page into fixed-layout request packets, and file answers into
// files on disk. ParseAddUserForm fills the form that CheckAddUserForm judges and
// BuildAddUserRequest packs; the builder does not repeat the checks. The request builders share
// one start, the type in bytes 0 and 1 and the serial in byte 2, over a zeroed buffer.
// WalkFileAnswer hands out records whose name, content and length match what SaveAnswerFile takes.
// Nothing is kept between calls.
const char ADD_USER_NAME[] = "PimAddUsrCommand";
const char EXPRESS_NAME[] = "PimExpressCommand";

// A form value as the page typed it: "+" a blank, "%XX" the byte.
CString FormDecoded(const CString& strValue)
{
    // Plus signs are replaced before unescaping, so that an encoded plus survives: "a+b%2Bc"
    // becomes "a b+c".
    CString strBlanks(strValue);
    strBlanks.Replace('+', ' ');
    return UrlUnescape(strBlanks);
}

void PutText(BYTE* pField, int nSize, const CString& strText)
{
    // Longer text is cut and then fills the field with no terminator; shorter text is padded only
    // by the zeroes the caller put there first.
    const int n = strText.GetLength() < nSize ? strText.GetLength() : nSize;
    memcpy(pField, (LPCSTR)strText, n);
}

void PutHeader(BYTE* pOut, WORD wType, BYTE cSerial)
{
    memcpy(pOut, &wType, 2);
    pOut[2] = cSerial;
}

} // namespace

AddUserForm ParseAddUserForm(LPCSTR lpszQuery)
{
    AddUserForm form;
    CString strQuery = lpszQuery != NULL ? lpszQuery : "";
    int nStart = 0;
    // The last pair sets nStart one past the length, which ends the loop. For "a=1&b" nStart goes
    // 0, 4, 6.
    while (nStart <= strQuery.GetLength())
    {
        int nEnd = strQuery.Find('&', nStart);
        if (nEnd < 0)
            nEnd = strQuery.GetLength();
        const CString strPair = strQuery.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPair.IsEmpty())
            continue;
        const int nEq = strPair.Find('=');
        const CString strName = nEq >= 0 ? strPair.Left(nEq) : strPair;
        // Decoding comes after the splits at "&" and "=", so an encoded "%26" or "%3D" stays part
        // of the value.
        const CString strValue = nEq >= 0 ? FormDecoded(strPair.Mid(nEq + 1)) : CString();
        // The flag tells a field given empty from one not given, which BuildAddUserRequest encodes
        // differently. Of repeated names the last wins.
        if (strName.CompareNoCase(ADD_USER_NAME) == 0)
            form.bBranch = TRUE, form.strBranch = strValue;
        else if (strName.CompareNoCase("user") == 0)
            form.strUser = strValue;
        else if (strName.CompareNoCase("password") == 0)
            form.strPassword = strValue;
        else if (strName.CompareNoCase("checkpassword") == 0)
            form.bCheckPassword = TRUE, form.strCheckPassword = strValue;
        else if (strName.CompareNoCase("limit") == 0)
            form.bLimit = TRUE, form.strLimit = strValue;
        else if (strName.CompareNoCase("overtime") == 0)
            form.bOvertime = TRUE, form.strOvertime = strValue;
        else if (strName.CompareNoCase("comment") == 0)
            form.strComment = strValue;
    }
    return form;
}

CString CheckAddUserForm(const AddUserForm& form)
{
    if (form.strUser.IsEmpty())
        return "请输入用户名称！";
    if (form.strPassword.IsEmpty())
        return "请输入密码！";
    if (form.strCheckPassword.IsEmpty())
        return "请输入确认密码！";
    if (form.strPassword != form.strCheckPassword)
        return "密码不一致，请重新输入密码！";
    // A missing field and an empty one look alike here. A parsed form that passes has both numbers
    // given, so the builder's values for empty ones, 1 and 5, are not used for it.
    if (form.strLimit.IsEmpty())
        return "请输入同时最大登录数！";
    if (form.strOvertime.IsEmpty())
        return "请输入最大超时（分）！";
    return CString();
}

void BuildAddUserRequest(const AddUserForm& form, BYTE cSerial, BYTE* pOut)
{
    memset(pOut, 0, WEBDLG_ADD_USER_SIZE);
    PutHeader(pOut, WEBDLG_ADD_USER_TYPE, cSerial);
    const short nCount = 1;
    memcpy(pOut + 16, &nCount, 2);
    // Not given is 0, given but empty is 0xFF, otherwise the number itself: "12" is stored as 12.
    pOut[18] = !form.bBranch ? 0 : form.strBranch.IsEmpty() ? 0xFF : (BYTE)atoi(form.strBranch);
    // The name takes bytes 23 to 38 and the password starts at 39, so a 16-character name runs up
    // to it without a zero between.
    PutText(pOut + 23, WEBDLG_FIELD_TEXT, form.strUser);
    PutText(pOut + 39, WEBDLG_FIELD_TEXT, form.strPassword);
    pOut[56] = !form.bLimit ? 0 : form.strLimit.IsEmpty() ? 1 : (BYTE)atoi(form.strLimit);
    pOut[57] = !form.bOvertime ? 0 : form.strOvertime.IsEmpty() ? 5 : (BYTE)atoi(form.strOvertime);
    // 62 + 128 = 190: a full comment ends on the request's last byte, so offset and sizes must
    // change together.
    PutText(pOut + 62, WEBDLG_COMMENT_SIZE, form.strComment);
}

std::vector<BYTE> BuildExpressRequest(LPCSTR lpszText, BYTE cSerial)
{
    std::vector<CString> parts;
    const CString strText = lpszText != NULL ? lpszText : "";
    int nStart = 0;
    while (nStart <= strText.GetLength())
    {
        int nEnd = strText.Find('&', nStart);
        if (nEnd < 0)
            nEnd = strText.GetLength();
        CString strPart = strText.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.IsEmpty())
            continue;
        // The command name is stripped from whichever part begins with it, in any case, leaving
        // the letters behind it.
        if (strPart.GetLength() >= (int)strlen(EXPRESS_NAME) &&
            strPart.Left((int)strlen(EXPRESS_NAME)).CompareNoCase(EXPRESS_NAME) == 0)
            strPart = strPart.Mid((int)strlen(EXPRESS_NAME));
        parts.push_back(strPart);
    }
    const int nParts = (int)parts.size();
    // 280 is the 20-byte header and one spare slot. Two parts give 800 bytes, with names at 20 and
    // 280 and zeroes from 540 on.
    std::vector<BYTE> packet((size_t)nParts * WEBDLG_NAME_SLOT + 280, 0);
    PutHeader(packet.data(), WEBDLG_EXPRESS_TYPE, cSerial);
    memcpy(&packet[16], &nParts, 4);
    int nSlot = 0;
    for (const CString& strPart : parts)
    {
        char szName[WEBDLG_NAME_SLOT + 1] = {0};
        DecodeLetters(strPart, strPart.GetLength(), szName, WEBDLG_NAME_SLOT);
        // A part that decodes to nothing takes no slot, so the filled slots follow each other
        // without gaps.
        if (szName[0] == '\0')
            continue;
        memcpy(&packet[WEBDLG_EXPRESS_HEADER + (size_t)nSlot * WEBDLG_NAME_SLOT], szName,
               strnlen(szName, WEBDLG_NAME_SLOT));
        ++nSlot;
    }
    return packet;
}

void BuildDownloadIndexRequest(LPCSTR lpszValue, BYTE cSerial, BYTE* pOut)
{
    memset(pOut, 0, WEBDLG_DOWNLOAD_INDEX_SIZE);
    PutHeader(pOut, WEBDLG_DOWNLOAD_INDEX_TYPE, cSerial);
    // The value's slot, 16 + 260 = 276, reaches the end of the packet; unlike the express request,
    // no count precedes it.
    PutText(pOut + 16, WEBDLG_NAME_SLOT, lpszValue != NULL ? lpszValue : "");
}

int WalkFileAnswer(const BYTE* pAnswer, int nSize,
                   const std::function<void(const CString& strName, const BYTE* pContent, int nLength)>& visit)
{
    if (pAnswer == NULL || nSize < WEBDLG_ANSWER_HEADER)
        return 0;
    int nCount = 0;
    memcpy(&nCount, pAnswer + 16, 4);
    int nWalked = 0;
    // With 10 content bytes in the first record, the next one starts at 20 + 260 + 4 + 10 + 1 =
    // 295.
    size_t nAt = WEBDLG_ANSWER_HEADER;
    const size_t nEnd = (size_t)nSize;
    for (int i = 0; i < nCount; ++i)
    {
        // Name and length field must lie whole inside the answer before the length is read; this
        // also ends the walk when the count promises more records than there are.
        if (nAt + WEBDLG_NAME_SLOT + 4 > nEnd)
            break;
        int nLength = 0;
        memcpy(&nLength, pAnswer + nAt + WEBDLG_NAME_SLOT, 4);
        // The sign is tested first, because the cast would turn a negative length into a huge one.
        if (nLength < 0 || (size_t)nLength > nEnd - (nAt + WEBDLG_NAME_SLOT + 4))
            break;
        const char* pName = (const char*)pAnswer + nAt;
        const CString strName(pName, (int)strnlen(pName, WEBDLG_NAME_SLOT));
        // The content pointer leads into the answer itself, so a visitor that needs the bytes
        // after the answer is freed must copy them.
        visit(strName, pAnswer + nAt + WEBDLG_NAME_SLOT + 4, nLength);
        ++nWalked;
        // The trailing byte may be missing at the very end.
        nAt += (size_t)WEBDLG_NAME_SLOT + 4 + (size_t)nLength + 1;
    }
    return nWalked;
}

CString SaveAnswerFile(const CString& strName, const BYTE* pContent, int nLength, BOOL bTemp)
{
    CString strPath;
    if (bTemp)
    {
        const CString strFolder = GetSysPath(SYSPATH_SELFTEMP);
        CString strExtension;
        const CString strBase = SplitFileName(IsUsableFileName(strName) ? strName : CString(), strExtension);
        const CString strTail = strExtension.IsEmpty() ? CString() : "." + strExtension;
        strPath = strFolder + strBase + strTail;
        // The number goes between base and extension: a.txt, a1.txt, a2.txt, up to 9999.
        for (int n = 1; ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES && n < 10000; ++n)
        {
            CString strNumber;
            strNumber.Format("%d", n);
            strPath = strFolder + strBase + strNumber + strTail;
        }
    }
    else
    {
        // Every component must stay one plain name below the client folder.
        CString strRelative = strName;
        // Slashes are unified first, so that "a/b" is checked as two components.
        strRelative.Replace('/', '\\');
        if (strRelative.IsEmpty())
            return CString();
        int nStart = 0;
        while (nStart <= strRelative.GetLength())
        {
            int nEnd = strRelative.Find('\\', nStart);
            if (nEnd < 0)
                nEnd = strRelative.GetLength();
            // The whole name is checked before MakeDir runs, so a refused name leaves no folders
            // behind.
            if (!IsSafeNameComponent(strRelative.Mid(nStart, nEnd - nStart)))
                return CString();
            nStart = nEnd + 1;
        }
        strPath = GetAppDir() + strRelative;
        const int nSlash = strPath.ReverseFind('\\');
        // Opening with modeCreate makes the file but not its folders, so they must exist by then.
        MakeDir(strPath.Left(nSlash + 1), TRUE);
    }
    CFile file;
    // An existing file at this path is emptied and overwritten.
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return CString();
    // A record without content still leaves an empty file and returns its path.
    if (nLength > 0)
        file.Write(pContent, (UINT)nLength);
    file.Close();
    return strPath;
}
