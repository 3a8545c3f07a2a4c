/*
 * Loads and saves the link settings in ini files: a site block that names the current server of a
 * kind, one section per server record, and plain keys that begin with a shared prefix. To prepare
 * a link, LoadServerConfig reads the site block, takes the current name from it, loads that record
 * and copies its server fields into the link's block. A damaged record is replaced by another
 * server of the same kind. The common password and the server passwords are blanked in the stored
 * blocks and kept under protected keys beside them. Methods that take a file name fall back to the
 * object's own ini path when it is NULL or empty.
 */
#include "market/CommSiteConfig.h"
#include "base/TextField.h"
#include "base/IniFile.h"
#include "market/CommPaths.h"
#include "market/IENetSettings.h"
#include "base/DamagedFileReport.h"
#include "base/LetterPairs.h"
#include "market/StoredPassword.h"
#include <stddef.h>
#include <stdlib.h>
#include <time.h>

// Records are stored as the raw bytes of this struct, so moving a field would make existing files
// decode into the wrong places. These checks stop the build instead.
static_assert(offsetof(ServerConfigBlock, cSavePassword) == 192, "layout");
static_assert(offsetof(ServerConfigBlock, szUserId) == 193, "layout");
static_assert(offsetof(ServerConfigBlock, szPassword) == 257, "layout");
static_assert(offsetof(ServerConfigBlock, wPort) == 338, "layout");
static_assert(offsetof(ServerConfigBlock, lNotifyWindow) == 342, "layout");
static_assert(offsetof(ServerConfigBlock, nSaveMarker) == 352, "layout");
static_assert(offsetof(ServerConfigBlock, lLinkId) == 354, "layout");
static_assert(offsetof(ServerConfigBlock, szAddress) == 358, "layout");
static_assert(offsetof(ServerConfigBlock, nServerNumber) == 486, "layout");
static_assert(offsetof(ServerConfigBlock, nLoginDataLength) == 490, "layout");
static_assert(offsetof(ServerConfigBlock, lLoginData) == 492, "layout");

// Shared by all CCommSiteConfig objects. Their constructor sets it to SITE_KEY_PREFIX again, so
// another value lasts until the next object is made.
CString g_strSiteKeyPrefix;

namespace
{
// Indexed by kind - 1. The order and the words belong to the stored data, because LoadServerRecord
// tells the kind of a record by the word its server name begins with.
const char* const s_kindWords[] = { "行情", "期货", "资讯", "外汇", "港股", "外盘", "交易" };

bool FileExists(LPCSTR lpszPath)
{
    return ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

bool BeginsWith(LPCSTR lpszText, LPCSTR lpszWord)
{
    return strncmp(lpszText, lpszWord, strlen(lpszWord)) == 0;
}

// What is wrong with a stored server record: its letter-pair text (every
// byte two characters of the encoders' range '2'..'P') and the texts of the
// record it decodes to, each ending within its field. "" when whole.
CString RecordDamage(const CString& strText, const ServerRecord& record)
{
    CString strWhy;
    // Two characters carry one byte. The length is checked first, since a shorter text would leave
    // the end of the record undecoded.
    if (strText.GetLength() != 2 * (int)sizeof(ServerRecord))
    {
        strWhy.Format("长度为 %d 个字符,应为 %d", strText.GetLength(), 2 * (int)sizeof(ServerRecord));
        return strWhy;
    }
    for (int i = 0; i < strText.GetLength(); i++)
        if (strText[i] < '2' || strText[i] > 'P')
            return "含有字母对编码以外的字符";
    const ServerConfigBlock& block = record.block;
    // memchr keeps the search inside the field. The password is not checked, because
    // LoadServerRecord blanks it and fills it again from the protected key.
    if (memchr(block.szServerName, 0, sizeof(block.szServerName)) == NULL ||
        memchr(block.szAddress, 0, sizeof(block.szAddress)) == NULL ||
        memchr(block.szUserId, 0, sizeof(block.szUserId)) == NULL)
        return "名称、地址或用户名没有结尾";
    return CString();
}

// Copies a text into a fixed field, cut to leave its terminator.
void SetField(char* pField, int nSize, LPCSTR lpszText)
{
    // Zeroing first removes the rest of a longer old text and leaves the last byte 0, since
    // strncpy copies at most nSize - 1 characters: a 128-byte field takes 127. The source text
    // must therefore not lie inside the field.
    memset(pField, 0, nSize);
    if (lpszText != NULL)
        strncpy(pField, lpszText, nSize - 1);
}

} // namespace

LPCSTR GetServerKindWord(int nKind)
{
    // NULL outside 1 to 7; LoadServerRecord takes that as a kind no record can match.
    return nKind >= 1 && nKind <= 7 ? s_kindWords[nKind - 1] : NULL;
}

CCommSiteConfig::CCommSiteConfig() : m_hDialUp(NULL)
{
    g_strSiteKeyPrefix = SITE_KEY_PREFIX;
}

CCommSiteConfig::~CCommSiteConfig()
{
    FreeDialUp();
}

CString CCommSiteConfig::GetIniPath()
{
    // The path is fetched once and kept, so a later SetCommIniPath does not reach an object that
    // already has its path.
    if (m_strIniPath.IsEmpty())
        m_strIniPath = GetCommIniPath();
    return m_strIniPath;
}

CString CCommSiteConfig::FileOrIni(LPCSTR lpszFile)
{
    return lpszFile != NULL && lpszFile[0] != '\0' ? CString(lpszFile) : GetIniPath();
}

int CCommSiteConfig::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault)
{
    return GetIniInt(lpszSection, lpszKey, nDefault, GetIniPath());
}

BOOL CCommSiteConfig::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue)
{
    CString strValue;
    strValue.Format("%d", nValue);
    return WriteIniString(lpszSection, lpszKey, strValue, GetIniPath());
}

CString CCommSiteConfig::GetProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault)
{
    return ReadIniValue(lpszSection, lpszKey, lpszDefault, GetIniPath());
}

BOOL CCommSiteConfig::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
{
    return WriteIniString(lpszSection, lpszKey, lpszValue, GetIniPath());
}

// On TRUE the caller owns the array and must release it with delete[]. On FALSE the outputs that
// were passed are NULL and 0. A text of 10 characters gives a 5-byte array; one of 0 or 1
// characters counts as no value.
BOOL CCommSiteConfig::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszKey, LPBYTE* ppData, UINT* pBytes)
{
    if (ppData != NULL)
        *ppData = NULL;
    if (pBytes != NULL)
        *pBytes = 0;
    CString strValue = GetProfileString(lpszSection, lpszKey);
    int nBytes = strValue.GetLength() / 2;
    if (nBytes == 0 || ppData == NULL || pBytes == NULL)
        return FALSE;
    *ppData = new BYTE[nBytes];
    *pBytes = (UINT)DecodeLetterPairs(strValue, *ppData, nBytes);
    return TRUE;
}

BOOL CCommSiteConfig::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszKey, const void* pData, UINT nBytes)
{
    CString strValue = EncodeLetterPairs(pData, (int)nBytes, FALSE);
    return WriteProfileString(lpszSection, lpszKey, strValue);
}

// Returns 0 when there is no block to read, 1 when the file does not exist, otherwise the result
// of the block read. In the missing-file case *pSite is not touched, so callers zero it
// beforehand.
int CCommSiteConfig::LoadSiteInfo(SiteInfoBlock* pSite, LPCSTR lpszFile)
{
    if (pSite == NULL)
        return 0;
    CString strFile = FileOrIni(lpszFile);
    if (!FileExists(strFile))
        return 1;
    // The default file goes first, because SaveSiteInfo writes there; the given file serves when
    // that one has no block. strSource remembers which one was used, so that the password is read
    // from the same file as the block.
    CString strSource = GetDefaultCommIniPath(strFile);
    int nRead = GetPrivateProfileBlock(SITE_INFO_SECTION, SITE_INFO_SECTION, pSite, sizeof(*pSite), strSource);
    if (nRead == 0)
    {
        strSource = strFile;
        nRead = GetPrivateProfileBlock(SITE_INFO_SECTION, SITE_INFO_SECTION, pSite, sizeof(*pSite), strSource);
    }
    if (nRead == 0)
        return 0;

    // The common password lives protected beside the block.
    memset(pSite->szCommonPassword, 0, sizeof(pSite->szCommonPassword));
    CString strProtected = GetIniString(SITE_INFO_SECTION, PROTECTED_COMMON_PASSWORD_KEY, "", strSource);
    if (!strProtected.IsEmpty())
        SetField(pSite->szCommonPassword, sizeof(pSite->szCommonPassword), UnprotectStoredPassword(strProtected));

    // A block without a second login gets a copy of the first. Setting the flag keeps a later load
    // from overwriting the second login once the block has been saved.
    if (pSite->lLogin2Present == 0)
    {
        pSite->lLogin2Present = 1;
        memcpy(pSite->szLogin2Text1, pSite->szLogin1Text1, 64);
        memcpy(pSite->szLogin2Text2, pSite->szLogin1Text2, 64);
        // Up to 128 characters from the third text, stopping at its end.
        const char* pFrom = pSite->szLogin1Text3;
        int n = 0;
        while (n < 128 && pFrom[n] != '\0')
        {
            pSite->szLogin2Text3[n] = pFrom[n];
            n++;
        }
        if (n < 128)
            pSite->szLogin2Text3[n] = '\0';
        pSite->lLogin2Value1 = pSite->lLogin1Value1;
        pSite->lLogin2Value2 = pSite->lLogin1Value2;
    }
    // Makes sure that a site read from a file has at least one kind set.
    if (SumServerKinds(pSite) == 0)
        pSite->cServerKinds[0] = 1;
    // The dial-up library is loaded with the first site block and kept until the object goes. A
    // failed attempt leaves the handle NULL, is tried again at the next load and does not change
    // the result here.
    if (m_hDialUp == NULL)
        LoadDialUp();
    return nRead;
}

BOOL CCommSiteConfig::SaveSiteInfo(const SiteInfoBlock* pSite, LPCSTR lpszFile)
{
    if (pSite == NULL)
        return FALSE;
    CString strTarget = GetDefaultCommIniPath(FileOrIni(lpszFile));
    // The password is blanked in a copy, so the caller's block keeps it and it can still be
    // protected below.
    SiteInfoBlock stored = *pSite;
    memset(stored.szCommonPassword, 0, sizeof(stored.szCommonPassword));
    BOOL bResult = WritePrivateProfileBlock(SITE_INFO_SECTION, SITE_INFO_SECTION, &stored, sizeof(stored), strTarget);
    CString strPassword = TextOfField(pSite->szCommonPassword, sizeof(pSite->szCommonPassword));
    CString strProtected;
    if (pSite->cCommonSavePassword != 0 && !strPassword.IsEmpty())
        strProtected = ProtectStoredPassword(strPassword);
    // Written on each save, with NULL as the value when the password is empty or is not to be
    // kept. The result returned speaks for the block alone.
    WriteIniString(SITE_INFO_SECTION, PROTECTED_COMMON_PASSWORD_KEY,
                   strProtected.IsEmpty() ? NULL : (LPCSTR)strProtected, strTarget);
    return bResult;
}

int CCommSiteConfig::SetCurrentServerName(LPCSTR lpszName, int nKind, LPCSTR lpszFile)
{
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    // The name is a field inside the block, so the whole block is loaded, changed and written
    // back. A missing file gives 1 here, and the zeroed block then becomes the new site.
    if (LoadSiteInfo(&site, lpszFile) == 0)
        return 0;
    // There are current-server fields for kinds 1 to 6. With another kind the block is saved
    // without a new name.
    if (nKind >= 1 && nKind <= 6)
        SetField(site.szCurrentServer[nKind - 1], 128, lpszName);
    return SaveSiteInfo(&site, lpszFile);
}

bool CCommSiteConfig::LoadServerRecord(LPCSTR lpszName, ServerRecord* pRecord, int nKind, LPCSTR lpszFile)
{
    if (lpszName == NULL || pRecord == NULL)
        return false;
    // ListServersOfKind tries each section of the file, so the sections that are not servers are
    // turned away here by name.
    if (CString(lpszName).CompareNoCase(SITE_INFO_SECTION) == 0 || BeginsWith(lpszName, "代理"))
        return false;
    CString strFile = FileOrIni(lpszFile);
    // Stays empty when the section has no record or the record is of another kind, and is filled
    // when a text is present but broken. LoadServerConfig needs this difference to decide whether
    // to look for a substitute.
    m_strRecordDamage.Empty();
    const CString strText = GetIniString(lpszName, lpszName, "", strFile);
    memset(pRecord, 0, sizeof(*pRecord));
    if (strText.IsEmpty())
        return false;
    // Decoding is limited to the size of the record and comes before the check, which looks at
    // both the text and the decoded fields. After a false result *pRecord may hold partly decoded
    // bytes and must not be used.
    DecodeLetterPairs(strText, pRecord, sizeof(*pRecord));
    m_strRecordDamage = RecordDamage(strText, *pRecord);
    if (!m_strRecordDamage.IsEmpty())
        return false;
    ServerConfigBlock& block = pRecord->block;
    if (nKind != SERVER_KIND_ANY)
    {
        // With kind 3, for example, the server name has to begin with the third word of
        // s_kindWords.
        LPCSTR lpszWord = GetServerKindWord(nKind);
        if (lpszWord == NULL || !BeginsWith(block.szServerName, lpszWord))
            return false;
    }
    // The record never holds the password; it comes from the protected key.
    memset(block.szPassword, 0, sizeof(block.szPassword));
    if (block.cSavePassword != 0)
    {
        CString strProtected = GetIniString(lpszName, PROTECTED_PASSWORD_KEY, "", strFile);
        if (!strProtected.IsEmpty())
            SetField(block.szPassword, sizeof(block.szPassword), UnprotectStoredPassword(strProtected));
    }
    return true;
}

int CCommSiteConfig::ListServersOfKind(CStringArray& arrNames, int nKind, LPCSTR lpszFile)
{
    arrNames.RemoveAll();
    CString strFile = FileOrIni(lpszFile);
    CStringArray arrSections;
    // Passing NULL as the section yields the section names, which are the candidate server names.
    if (!ReadIniSectionKeys(NULL, arrSections, strFile))
        return 0;
    ServerRecord record;
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        // Damaged records and those of other kinds fail to load and so stay off the list. Each
        // attempt that reads a record also resets m_strRecordDamage.
        if (LoadServerRecord(arrSections[i], &record, nKind, strFile))
            arrNames.Add(arrSections[i]);
    }
    ::SecureZeroMemory(&record, sizeof(record));
    return (int)arrNames.GetSize();
}

bool CCommSiteConfig::LoadFirstWholeServer(ServerRecord* pRecord, int nKind, LPCSTR lpszFile)
{
    if (!FileExists(lpszFile))
        return false;
    CStringArray arrNames;
    // The list holds names, not records, so the chosen one is loaded a second time.
    return ListServersOfKind(arrNames, nKind, lpszFile) > 0 && LoadServerRecord(arrNames[0], pRecord, nKind, lpszFile);
}

bool CCommSiteConfig::PickRandomServer(ServerRecord* pRecord, int nKind, LPCSTR lpszFile)
{
    CStringArray arrNames;
    int nCount = ListServersOfKind(arrNames, nKind, lpszFile);
    if (nCount <= 0)
        return false;
    srand((unsigned)time(NULL));
    // nCount is above 0 here, so the remainder is a valid index from 0 to nCount - 1.
    return LoadServerRecord(arrNames[rand() % nCount], pRecord, nKind, lpszFile);
}

bool CCommSiteConfig::PickNextServer(LPCSTR lpszName, ServerRecord* pRecord, int nKind, LPCSTR lpszFile)
{
    if (lpszName == NULL)
        return false;
    CStringArray arrNames;
    int nCount = ListServersOfKind(arrNames, nKind, lpszFile);
    for (int i = 0; i < nCount; i++)
    {
        if (arrNames[i].CompareNoCase(lpszName) == 0)
        {
            // The remainder wraps the list: with 3 servers, index 2 leads to (2 + 1) % 3 = 0. A
            // single server is followed by itself.
            LoadServerRecord(arrNames[(i + 1) % nCount], pRecord, nKind, lpszFile);
            return true;
        }
    }
    return false;
}

bool CCommSiteConfig::LoadServerConfig(ServerConfigBlock* pLink, int nKind, SiteInfoBlock* pSite, LPCSTR lpszFile)
{
    if (pLink == NULL)
        return false;
    CString strFile = FileOrIni(lpszFile);
    // Without a file the link keeps what its block already holds, which is enough when address and
    // port are set.
    if (!FileExists(strFile))
        return pLink->szAddress[0] != '\0' && pLink->wPort != 0;
    SiteInfoBlock local;
    memset(&local, 0, sizeof(local));
    // A site block passed by the caller is filled as well and also receives the name of a
    // substitute server.
    SiteInfoBlock* pUse = pSite != NULL ? pSite : &local;
    if (LoadSiteInfo(pUse, strFile) == 0)
        return false;
    ServerRecord record;
    const CString strCurrent = GetCurrentServerName(pUse, nKind);
    bool bLoaded = LoadServerRecord(strCurrent, &record, nKind, strFile);
    // A current server that is missing or of another kind gets no substitute; the result is then
    // false and the link's block stays as it was.
    if (!bLoaded && !m_strRecordDamage.IsEmpty())
    {
        // The current server's record is damaged: never handed to the link
        // (it would fail there as a network fault). Another whole server of
        // the kind takes its place, that of the default file last.
        CString strInstead;
        // This text must be built before the search below, because loading other records
        // overwrites m_strRecordDamage.
        strInstead.Format("服务器记录\"%s\"已损坏(%s),", (LPCSTR)strCurrent, (LPCSTR)m_strRecordDamage);
        const CString strDefault = GetDefaultCommIniPath(strFile);
        bLoaded = LoadFirstWholeServer(&record, nKind, strFile);
        // The second search is skipped when the file is itself the default file, which has just
        // been searched.
        if (!bLoaded && strDefault.CompareNoCase(strFile) != 0 && LoadFirstWholeServer(&record, nKind, strDefault))
        {
            // The default file's server goes into the file, where the link
            // finds it from now on.
            bLoaded = true;
            // A saved password goes along: LoadServerRecord has put it into the block, and
            // SaveServerRecord protects it again in the target file.
            SaveServerRecord(&record.block, strFile);
        }
        if (bLoaded)
        {
            const CString strName = TextOfField(record.block.szServerName, sizeof(record.block.szServerName));
            strInstead += "改用服务器\"" + strName + "\"";
            SetCurrentServerName(strName, nKind, strFile);
            // pUse was read before the name changed in the file, so it is brought in line here.
            if (nKind >= 1 && nKind <= 6)
                SetField(pUse->szCurrentServer[nKind - 1], 128, strName);
        }
        else
            strInstead += "没有其他可用的服务器,请在\"通讯设置\"中重新设置服务器";
        ReportDamagedFile(strFile, "", strInstead);
    }
    if (bLoaded)
        CopyServerRecord(pLink, &record, pUse);
    ::SecureZeroMemory(&record, sizeof(record));
    ::SecureZeroMemory(local.szCommonPassword, sizeof(local.szCommonPassword));
    return bLoaded;
}

BOOL CCommSiteConfig::SaveServerRecord(const ServerConfigBlock* pBlock, LPCSTR lpszFile)
{
    if (pBlock == NULL)
        return FALSE;
    CString strFile = FileOrIni(lpszFile);
    CString strName = TextOfField(pBlock->szServerName, sizeof(pBlock->szServerName));
    // The name serves as both section and key, so a block without one cannot be stored.
    if (strName.IsEmpty())
        return FALSE;
    ServerRecord record;
    memset(&record, 0, sizeof(record));
    record.block = *pBlock;
    memset(record.block.szPassword, 0, sizeof(record.block.szPassword));
    // Window and memory addresses of this run mean nothing to the next one
    // (loading copies only the server's own fields): none is stored, so a
    // record has the same bytes from every run and either build.
    record.block.lNotifyWindow = 0;
    record.block.lHandleAddress = 0;
    record.block.lLoginData = 0;
    memset(record.block.wideAddresses, 0, sizeof(record.block.wideAddresses));
    BOOL bResult = WritePrivateProfileBlock(strName, strName, &record, sizeof(record), strFile);
    // Taken from the caller's block, since the copy in record has already been blanked.
    CString strPassword = TextOfField(pBlock->szPassword, sizeof(pBlock->szPassword));
    CString strProtected;
    if (pBlock->cSavePassword != 0 && !strPassword.IsEmpty())
        strProtected = ProtectStoredPassword(strPassword);
    WriteIniString(strName, PROTECTED_PASSWORD_KEY, strProtected.IsEmpty() ? NULL : (LPCSTR)strProtected, strFile);
    return bResult;
}

// Puts the prefix and the index into a pattern: with prefix P, "%s_Port%d" and 2 give "P_Port2". A
// pattern without %d simply leaves the index unused.
CString CCommSiteConfig::Key(LPCSTR lpszPattern, int nIndex) const
{
    CString strKey;
    strKey.Format(lpszPattern, (LPCSTR)g_strSiteKeyPrefix, nIndex);
    return strKey;
}

// Index -1 stands for the current server: the section then holds the name of another section,
// whose keys carry index 0. nIndex is changed through the reference, so callers must call this
// before they build keys with it.
CString CCommSiteConfig::ResolveSection(LPCSTR lpszSection, int& nIndex)
{
    if (nIndex != -1)
        return CString(lpszSection);
    nIndex = 0;
    return GetProfileString(lpszSection, Key("%s_Cur_Server"));
}

int CCommSiteConfig::ReadServerEntry(LPCSTR lpszSection, SiteServerEntry* pEntry, int nIndex)
{
    if (pEntry == NULL)
        return -1;
    CString strSection = ResolveSection(lpszSection, nIndex);
    pEntry->strName = GetProfileString(strSection, Key("%s_Name%d", nIndex));
    pEntry->strAddress = GetProfileString(strSection, Key("%s_Address%d", nIndex));
    // An entry counts as present when it has an address. Without one the result is -1, with the
    // name already set but port and path untouched; otherwise it is the index used, so -1 passed
    // in comes back as 0.
    if (pEntry->strAddress.IsEmpty())
        return -1;
    pEntry->nPort = GetProfileInt(strSection, Key("%s_Port%d", nIndex), 8001);
    pEntry->strHttpVirtualPath = GetProfileString(strSection, Key("%s_HttpVirtualPath%d", nIndex));
    return nIndex;
}

int CCommSiteConfig::ReadProxySettings(LPCSTR lpszSection, SiteProxySettings* pProxy)
{
    if (pProxy == NULL)
        return 0;
    // With the IE settings in use, the section's own proxy keys are not read at all.
    if (IsUseIENetSettings())
        return GetIEProxy(pProxy, IE_PROXY_EITHER);
    int nUse = GetProfileInt(lpszSection, Key("%s_UseProxy"), 0);
    pProxy->strAddress = GetProfileString(lpszSection, Key("%s_ProxyAddr"));
    pProxy->nPort = GetProfileInt(lpszSection, Key("%s_ProxyPort"), 1080);
    pProxy->strUser = GetProfileString(lpszSection, Key("%s_ProxyUser"));
    pProxy->nType = GetProfileInt(lpszSection, Key("%s_ProxyType"), 0);
    pProxy->strPassword.Empty();
    // The password is looked up just for a proxy with a user name. The fields are filled even when
    // the proxy is switched off, which the return value tells.
    if (!pProxy->strUser.IsEmpty())
    {
        CString strStored = GetProfileString(lpszSection, Key("%s_ProxyPwd"));
        if (!strStored.IsEmpty())
            pProxy->strPassword = UnprotectStoredPassword(strStored);
    }
    return nUse;
}

int CCommSiteConfig::ReadDialUpSettings(SiteDialUpSettings* pDialUp)
{
    if (pDialUp == NULL)
        return 0;
    // Cleared first, so that the caller gets an empty connection and 0 when the IE settings are
    // not in use.
    pDialUp->strConnection.Empty();
    pDialUp->dwNoNetDial = 0;
    if (!IsUseIENetSettings())
        return 0;
    return GetIEAutodial(pDialUp->dwNoNetDial, pDialUp->strConnection);
}

int CCommSiteConfig::ReadUserLogin(LPCSTR lpszSection, SiteUserLogin* pLogin, int nIndex)
{
    if (pLogin == NULL)
        return 0;
    CString strSection = ResolveSection(lpszSection, nIndex);
    pLogin->strPassword.Empty();
    pLogin->nSavePassword = 0;
    pLogin->strUserId = GetProfileString(strSection, Key("%s_UserID%d", nIndex));
    // Still 1: the result is 0 just for a NULL pLogin, so callers must look at strUserId to see
    // whether a login is stored.
    if (pLogin->strUserId.IsEmpty())
        return 1;
    pLogin->nSavePassword = GetProfileInt(strSection, Key("%s_SavePwd%d", nIndex), 0);
    if (pLogin->nSavePassword != 0)
    {
        CString strStored = GetProfileString(strSection, Key("%s_Pwd%d", nIndex));
        if (!strStored.IsEmpty())
            pLogin->strPassword = UnprotectStoredPassword(strStored);
    }
    return 1;
}

BOOL CCommSiteConfig::WriteUserLogin(LPCSTR lpszSection, const SiteUserLogin& login, int nIndex)
{
    CString strSection = ResolveSection(lpszSection, nIndex);
    BOOL bResult = WriteProfileString(strSection, Key("%s_UserID%d", nIndex), login.strUserId);
    // The write stands to the left of &&, so it runs even when the user id could not be written.
    // The other way round it would be skipped.
    bResult = WriteProfileInt(strSection, Key("%s_SavePwd%d", nIndex), login.nSavePassword) && bResult;
    CString strProtected;
    if (login.nSavePassword != 0 && !login.strPassword.IsEmpty())
        strProtected = ProtectStoredPassword(login.strPassword);
    WriteProfileString(strSection, Key("%s_Pwd%d", nIndex), strProtected.IsEmpty() ? NULL : (LPCSTR)strProtected);
    return bResult;
}

bool CCommSiteConfig::LoadDialUp()
{
    static const char* const s_names[] = { "RasEnumEntriesA",   "RasGetEntryDialParamsA", "RasSetEntryDialParamsA",
                                           "RasDialA",          "RasHangUpA",             "RasGetErrorStringA",
                                           "RasEnumConnectionsA", "RasGetConnectStatusA" };
    // Releases a library held from an earlier call, so that one handle at most has to be freed.
    FreeDialUp();
    HMODULE hModule = ::LoadLibraryA("RasAPI32.DLL");
    if (hModule == NULL)
        return false;
    // The library is kept when it has all eight functions and released otherwise. The addresses
    // found here are not stored, just the module handle.
    for (LPCSTR lpszName : s_names)
    {
        if (::GetProcAddress(hModule, lpszName) == NULL)
        {
            ::FreeLibrary(hModule);
            return false;
        }
    }
    m_hDialUp = hModule;
    return true;
}

void CCommSiteConfig::FreeDialUp()
{
    if (m_hDialUp != NULL)
    {
        ::FreeLibrary(m_hDialUp);
        // Both LoadDialUp and the destructor come here; the NULL keeps a second call from freeing
        // the library twice.
        m_hDialUp = NULL;
    }
}

int CopyServerRecord(ServerConfigBlock* pLink, const ServerRecord* pRecord, const SiteInfoBlock* pSite)
{
    if (pRecord == NULL || pLink == NULL)
        return 0;
    const ServerConfigBlock& from = pRecord->block;
    // Copied field by field rather than as a block, because the link's window, handle, link id and
    // login data belong to the running link and must survive a change of server.
    memcpy(pLink->szServerName, from.szServerName, sizeof(pLink->szServerName));
    memcpy(pLink->szAddress, from.szAddress, sizeof(pLink->szAddress));
    pLink->wPort = from.wPort;
    // With a common login, user, password and save flag come from the site together, so the two
    // sources are not mixed.
    if (pSite != NULL && pSite->cCommonLogin != 0)
    {
        memcpy(pLink->szUserId, pSite->szCommonUserId, sizeof(pLink->szUserId));
        memcpy(pLink->szPassword, pSite->szCommonPassword, sizeof(pLink->szPassword));
        pLink->cSavePassword = pSite->cCommonSavePassword;
    }
    else
    {
        memcpy(pLink->szUserId, from.szUserId, sizeof(pLink->szUserId));
        memcpy(pLink->szPassword, from.szPassword, sizeof(pLink->szPassword));
        pLink->cSavePassword = from.cSavePassword;
    }
    return 1;
}

int GetMainServerKind()
{
    CCommSiteConfig config;
    SiteInfoBlock site;
    // Needed because LoadSiteInfo returns 1 without filling the block when the file does not
    // exist.
    memset(&site, 0, sizeof(site));
    if (config.LoadSiteInfo(&site) == 0)
        return 1;
    return SumServerKinds(&site);
}
