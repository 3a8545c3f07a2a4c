/*
 * Works out where the information texts of a stock come from and which local folder belongs to
 * them. A request is resolved to a provider and a path key; these select a value in a Setting
 * file, whose semicolon-separated parts hold the index address, the item address and the file
 * type. The address is then filled from the stock key and, for an item, from its index record. The
 * provider name is cached behind one mutex, which is released before any profile or ini file is
 * touched. The remaining functions check and build file names and find the records in a loaded
 * index file.
 */
#include "base/InfoConfig.h"
#include "base/TextField.h"
#include "base/AppProfile.h"
#include "base/DeviceNames.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include <mutex>
#include <string.h>

namespace {

// Allocated once and not deleted, as is the cached name, so both stay usable for code that still
// runs while static objects are destroyed at exit.
std::mutex& ProviderLock()
{
    static std::mutex* s_pLock = new std::mutex;
    return *s_pLock;
}

CString& CachedProvider()
{
    static CString* s_pName = new CString;
    return *s_pName;
}

CString SettingFile(LPCSTR lpszName)
{
    return GetSysPath(SYSPATH_SETTING) + lpszName;
}

CString CurrentQuoteSiteName()
{
    return GetIniString("行情站点信息", "Socket/Http/Https_Cur_Server", "", SettingFile("Communication.ini"));
}

CString CodeOf(const StockKey* pKey)
{
    CString strCode = TextOfField(pKey->szCode, sizeof(pKey->szCode));
    strCode.Trim();
    return strCode;
}

// [provider] key of Setting\<file>; a missing key is written with an empty
// value so that the names asked for show in the file (a key that is there
// and empty is left as it is: writing it again changes nothing but costs a
// write of the whole file at every request).
BOOL ReadSourceValue(LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CString& strValue)
{
    // The name is appended to the Setting folder, so one with a separator or colon could lead
    // elsewhere.
    if (!IsSafeNameComponent(lpszFileName))
        return FALSE;
    // Serves as the default value, which tells a key that is not there from one that is there but
    // empty. Both give FALSE, but only the first is written.
    static const char MISSING[] = "\x01";
    CString strFile = SettingFile(lpszFileName);
    strValue = ReadIniValue(lpszProvider, lpszPathKey, MISSING, strFile);
    if (strValue == MISSING)
    {
        strValue.Empty();
        WriteIniString(lpszProvider, lpszPathKey, "", strFile);
        return FALSE;
    }
    return !strValue.IsEmpty();
}

// Provider and path key of a request: the given ones or the current
// provider and the key format filled with the market category.
BOOL ResolveNames(const StockKey* pKey, LPCSTR lpszKeyFormat, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                  CString& strProvider, CString& strPathKey)
{
    // A given provider wins over the current one, and a given path key over the format. A format
    // "A%s" with market type 0x2000 gives the key "A港股". FALSE when either name stays empty, for
    // instance with no path key and a null stock key.
    strProvider = lpszProvider != NULL ? lpszProvider : "";
    if (strProvider.IsEmpty())
        strProvider = GetCurrentInfoProvider();
    if (strProvider.IsEmpty())
        return FALSE;
    strPathKey = lpszPathKey != NULL ? lpszPathKey : "";
    if (strPathKey.IsEmpty() && pKey != NULL && lpszKeyFormat != NULL)
        strPathKey = ReplaceFirstPercentS(lpszKeyFormat, GetInfoMarketCategory(pKey->wMarketType));
    return !strPathKey.IsEmpty();
}

BOOL MakeLocalDir(const CString& strProvider, const CString& strPathKey, CString* pLocalDir)
{
    // A caller that wants no folder gets TRUE, with nothing checked or created.
    if (pLocalDir == NULL)
        return TRUE;
    // Both names become folder levels below the information data folder, so each has to be a
    // single path component.
    if (!IsSafeNameComponent(strProvider) || !IsSafeNameComponent(strPathKey))
        return FALSE;
    *pLocalDir = GetSysPath(SYSPATH_INFODATA) + strProvider + "\\" + strPathKey + "\\";
    MakeDir(*pLocalDir, TRUE);
    return TRUE;
}

} // namespace

bool IsSafeNameComponent(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return false;
    if (strcmp(lpszName, ".") == 0 || strcmp(lpszName, "..") == 0 || IsDeviceFileName(lpszName))
        return false;
    for (const unsigned char* p = (const unsigned char*)lpszName; *p != 0; ++p)
    {
        // Both bytes of a GBK character: a lead byte 0x81-0xFE and a trail
        // byte 0x40-0xFE other than 0x7F. Any other byte stands alone, so
        // that it never hides the separator or colon after it.
        if (*p >= 0x81 && *p <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F)
        {
            ++p;
            continue;
        }
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p) != NULL)
            return false;
    }
    return true;
}

CString GetFileNamePart(const CString& strPath)
{
    // ReverseFind gives -1 when there is no separator, and Mid(0) then returns the whole text.
    // "a/b\c.htm" gives "c.htm".
    int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return strPath.Mid(nSlash + 1);
}

// Counts the bytes, at most nMax, that can be kept without cutting a two-byte character. With one
// single-byte and two double-byte characters and nMax 4 the count goes 1, 3, and stops because 5
// is over 4; the result is 3.
int FitWholeChars(LPCSTR lpszText, int nMax)
{
    int n = 0;
    const BYTE* p = (const BYTE*)(lpszText != NULL ? lpszText : "");
    while (p[n] != 0)
    {
        // A lead byte right before the terminator counts as one byte, so the loop can't step past
        // the end of the text.
        int nChar = p[n] >= 0x81 && p[n + 1] != 0 ? 2 : 1;
        if (n + nChar > nMax)
            break;
        n += nChar;
    }
    return n;
}

// Replaces each forbidden byte by '-', one for one, so the length is kept: "a:b" becomes "a-b".
// Names that replacing can't mend, such as an empty one or "..", come back empty.
CString MakeValidInfoFileName(const CString& strName)
{
    CString strValid = strName;
    for (int i = 0; i < strValid.GetLength(); i++)
    {
        const BYTE c = (BYTE)strValid[i];
        if (c >= 0x81 && i + 1 < strValid.GetLength())
        {
            i++;   // both bytes of a GBK character stay
            continue;
        }
        if (c < 0x20 || strchr("\\/:*?\"<>|", c) != NULL)
            strValid.SetAt(i, '-');
    }
    return IsSafeNameComponent(strValid) ? strValid : CString();
}

CString BuildInfoFileName(LPCSTR lpszPath, LPCSTR lpszTitle)
{
    // The limits keep the result within 200 bytes: 64 for the title, 1 for the underscore and 135
    // for the file part. Title "A/B" and path "x/y.htm" give "A-B_y.htm". Without a file part the
    // name is empty, even when there is a title.
    CString strPart = GetFileNamePart(lpszPath != NULL ? lpszPath : "");
    strPart = strPart.Left(FitWholeChars(strPart, 135));
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    strTitle.Trim();
    strTitle = strTitle.Left(FitWholeChars(strTitle, 64));
    if (strPart.IsEmpty())
        return CString();
    return MakeValidInfoFileName(strTitle.IsEmpty() ? strPart : strTitle + "_" + strPart);
}

// A null or empty name clears the cache, so the next GetCurrentInfoProvider works the provider out
// again.
void SetCurrentInfoProvider(LPCSTR lpszName, BOOL bStore)
{
    {
        std::lock_guard<std::mutex> guard(ProviderLock());
        CachedProvider() = lpszName != NULL ? lpszName : "";
    }
    CWinApp* pApp = AfxGetApp();
    // The quote site's name is the profile key, so each site remembers its own provider.
    if (bStore && pApp != NULL)
        pApp->WriteProfileString(INFO_PROVIDER_SECTION, CurrentQuoteSiteName(), lpszName != NULL ? lpszName : "");
}

CString GetCurrentInfoProvider()
{
    {
        std::lock_guard<std::mutex> guard(ProviderLock());
        if (!CachedProvider().IsEmpty())
            return CachedProvider();
    }
    CString strSite = CurrentQuoteSiteName();
    CString strName;
    ReadAppProfileString(INFO_PROVIDER_SECTION, strSite, "", strName);
    CStringArray arrSections;
    BOOL bListed = ReadIniSectionKeys(NULL, arrSections, SettingFile(INFO_PATH_FILE));
    if (!strName.IsEmpty())
    {
        // Only cached, as the name has just been read from the profile. It is replaced by the
        // first listed section, and that one stored, when the list could be read and doesn't
        // contain it. An unreadable or empty list leaves the name standing.
        SetCurrentInfoProvider(strName, FALSE);
        if (bListed && arrSections.GetSize() > 0)
        {
            bool bFound = false;
            for (INT_PTR i = 0; i < arrSections.GetSize() && !bFound; i++)
                bFound = arrSections[i].CompareNoCase(strName) == 0;
            if (!bFound)
                SetCurrentInfoProvider(arrSections[0], TRUE);
        }
    }
    else if (arrSections.GetSize() > 0)
    {
        SetCurrentInfoProvider(arrSections[0], TRUE);
    }
    // Still empty when neither the profile nor the path file names a provider; the next call then
    // searches again.
    std::lock_guard<std::mutex> guard(ProviderLock());
    return CachedProvider();
}

CString GetInfoMarketCategory(WORD wMarketType)
{
    bool bDetailed = GetCurrentInfoProvider() == INFO_DETAILED_PROVIDER;
    // The top digit is the class, the top three the group and the last the kind. 0x1103 has class
    // 0x1000, group 0x1100 and kind 3: "上证债券" for the detailed provider, "上证" for others. A class
    // 0x1000 type outside groups 0x1100 and 0x1200 falls through to "股票".
    int nClass = wMarketType & 0xF000, nGroup = wMarketType & 0xFFF0, nKind = wMarketType & 0xF;
    if (nClass == 0x2000)
        return "港股";
    if (nGroup == 0x1100 || nGroup == 0x1200)
    {
        bool bSh = nGroup == 0x1100;
        if (!bDetailed)
            return bSh ? "上证" : "深证";
        switch (nKind)
        {
        case 3: return bSh ? "上证债券" : "深证债券";
        case 10: return bSh ? "上证权证" : "深证权证";
        case 4: return "上证基金";
        default: return bSh ? "上证" : "深证";
        }
    }
    switch (nClass)
    {
    case 0x1000: return "股票";
    case 0x4000: return "期货";
    case 0x8000: return "外汇";
    case 0x5000: return "外盘";
    default: return "未知";
    }
}

CString ReplaceFirstPercentS(const CString& strText, LPCSTR lpszValue)
{
    int nAt = strText.Find("%s");
    if (nAt < 0)
        return strText;
    // Works on plain text, not as a printf format, so other percent signs in an address stay as
    // they are.
    return strText.Left(nAt) + (lpszValue != NULL ? lpszValue : "") + strText.Mid(nAt + 2);
}

CString NameInfoItemAddress(const CString& strAddress, const CString& strFile)
{
    // A placeholder is filled even when the file name is empty; the cases below concern addresses
    // without one.
    if (strAddress.Find("%s") >= 0)
        return ReplaceFirstPercentS(strAddress, strFile);
    // An address with no place for the item (a tree entry's type word such
    // as "list") would name every item and every attachment alike: the
    // item's own name follows it as its last part.
    if (strFile.IsEmpty())
        return strAddress;
    if (strAddress.IsEmpty())
        return strFile;
    // A separator at the end, not the second byte of a GBK character.
    const int nLast = strAddress.GetLength() - 1;
    const char cLast = strAddress[nLast];
    // When the last byte is the second half of a character, FitWholeChars stops one byte earlier
    // and the test fails. So "list" and "a.htm" give "list/a.htm", while "list/" gets no second
    // slash.
    const bool bSeparator = (cLast == '/' || cLast == '\\') && FitWholeChars(strAddress, nLast) == nLast;
    return bSeparator ? strAddress + strFile : strAddress + "/" + strFile;
}

CString BuildInfoUrl(LPCSTR lpszTemplate, const StockKey* pKey)
{
    CString strUrl(lpszTemplate != NULL ? lpszTemplate : "");
    if (pKey == NULL)
        return strUrl;
    // Lowering comes first so that $JYS and $CODE are found in any case and the inserted code
    // keeps its own. With a null key the template is returned above, unchanged.
    strUrl.MakeLower();
    CString strExchange;
    if ((pKey->wMarketType & 0xF000) == 0x1000 && (pKey->wMarketType & 0x0F00) == 0x0100)
        strExchange = "shase";
    else if ((pKey->wMarketType & 0xF000) == 0x1000 && (pKey->wMarketType & 0x0F00) == 0x0200)
        strExchange = "sznse";
    else if ((pKey->wMarketType & 0xF000) == 0x4000)
        strExchange = "future";
    else if ((pKey->wMarketType & 0xF000) == 0x8000)
        strExchange = "exchange";
    // For markets without an exchange word the text is empty, which removes the placeholder.
    strUrl.Replace("$jys", strExchange);
    strUrl.Replace("$code", CodeOf(pKey));
    return strUrl;
}

BOOL ResolveInfoIndexSource(const StockKey* pKey, LPCSTR lpszKeyFormat, CString* pIndexUrl, CString* pLocalDir,
                            LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CString* pFileType)
{
    CString strProvider, strPathKey;
    if (!ResolveNames(pKey, lpszKeyFormat, lpszProvider, lpszPathKey, strProvider, strPathKey))
        return FALSE;
    // The Setting file is read only when an address or a type is wanted; a request for the folder
    // alone needs no file name.
    if (pIndexUrl != NULL || pFileType != NULL)
    {
        CString strValue;
        if (lpszFileName == NULL || *lpszFileName == '\0'
            || !ReadSourceValue(strProvider, strPathKey, lpszFileName, strValue))
            return FALSE;
        CStringArray arrParts;
        if (SplitString(strValue, ";", arrParts) < 1)
            return FALSE;
        if (pIndexUrl != NULL)
        {
            *pIndexUrl = BuildInfoUrl(arrParts[0], pKey);
            if (pKey != NULL)
                *pIndexUrl = ReplaceFirstPercentS(*pIndexUrl, CodeOf(pKey));
        }
        // With fewer than three parts the caller's type is left untouched, so it should be set
        // beforehand.
        if (pFileType != NULL && arrParts.GetSize() >= 3)
            *pFileType = arrParts[2];
    }
    return MakeLocalDir(strProvider, strPathKey, pLocalDir);
}

BOOL ResolveInfoContentSource(const StockKey* pKey, const InfoIndexRecord* pRecord, LPCSTR lpszKeyFormat,
                              CString* pItemUrl, CString* pLocalDir, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                              LPCSTR lpszFileName, CString* pFileType)
{
    CString strProvider, strPathKey;
    if (!ResolveNames(pKey, lpszKeyFormat, lpszProvider, lpszPathKey, strProvider, strPathKey))
        return FALSE;
    bool bNamedFile = lpszFileName != NULL && *lpszFileName != '\0';
    if (pItemUrl != NULL || pFileType != NULL)
    {
        // Used when no Setting file is named: the record's file text then becomes the whole
        // address, and the type is html.
        CString strValue = "%s;%s;html";
        if (bNamedFile && !ReadSourceValue(strProvider, strPathKey, lpszFileName, strValue))
            return FALSE;
        CStringArray arrParts;
        if (SplitString(strValue, ";", arrParts) < 2)
            return FALSE;
        if (pItemUrl != NULL && pRecord != NULL)
        {
            *pItemUrl = BuildInfoUrl(arrParts[1], pKey);
            CString strFile = TextOfField(pRecord->szFile, sizeof(pRecord->szFile));
            // With a configured address the record supplies only the last part of its path.
            if (bNamedFile)
                strFile = GetFileNamePart(strFile);
            *pItemUrl = NameInfoItemAddress(*pItemUrl, strFile);
        }
        if (pFileType != NULL && arrParts.GetSize() >= 3)
            *pFileType = arrParts[2];
    }
    return MakeLocalDir(strProvider, strPathKey, pLocalDir);
}

// Returns a pointer into the caller's buffer, which must outlive the records. A file of just a
// header gives a non-null pointer with nCount 0, so loops must go by the count.
const InfoIndexRecord* GetInfoFileRecords(const void* pData, int nSize, int& nCount)
{
    nCount = 0;
    if (pData == NULL || nSize <= 0)
        return NULL;
    const char* p = (const char*)pData;
    bool bMagic = (nSize >= 6 && memcmp(p, "kqinfo", 6) == 0)
                  || (nSize >= 8 && (memcmp(p, "VORANDEL", 8) == 0 || memcmp(p, "VaduZide", 8) == 0));
    if (bMagic)
    {
        // With a known signature the rest must be a whole number of records, otherwise the file is
        // refused.
        if (nSize < INFO_FILE_HEADER_SIZE || (nSize - INFO_FILE_HEADER_SIZE) % INFO_INDEX_RECORD_SIZE != 0)
            return NULL;
        nCount = (nSize - INFO_FILE_HEADER_SIZE) / INFO_INDEX_RECORD_SIZE;
        return (const InfoIndexRecord*)(p + INFO_FILE_HEADER_SIZE);
    }
    // Without a signature the length decides: a remainder equal to the header size means a header
    // stands in front, 0 means bare records, and anything else is refused.
    int nRest = nSize % INFO_INDEX_RECORD_SIZE;
    if (nRest == INFO_FILE_HEADER_SIZE)
    {
        nCount = (nSize - INFO_FILE_HEADER_SIZE) / INFO_INDEX_RECORD_SIZE;
        return (const InfoIndexRecord*)(p + INFO_FILE_HEADER_SIZE);
    }
    if (nRest != 0)
        return NULL;
    nCount = nSize / INFO_INDEX_RECORD_SIZE;
    return (const InfoIndexRecord*)p;
}

CString GetUserInfoDir()
{
    CString strDir = GetSysPath(SYSPATH_INFODATA) + "UsrDefInfo\\";
    MakeDir(strDir, TRUE);
    return strDir;
}

CString GetInfoSearchDir()
{
    CString strDir = GetSysPath(SYSPATH_INFODATA) + "Search\\";
    MakeDir(strDir, TRUE);
    return strDir;
}

bool IsSpecialInfoTreeSection(LPCSTR lpszSection)
{
    if (lpszSection == NULL)
        return false;
    static const char* const s_prefixes[] = {"添加主菜单", "添加资料子菜单", "_系统信息_", "$$$$$$"};
    for (const char* pszPrefix : s_prefixes)
    {
        // Only the beginning has to match, case included, so "$$$$$$1" counts too.
        if (strncmp(lpszSection, pszPrefix, strlen(pszPrefix)) == 0)
            return true;
    }
    return false;
}
