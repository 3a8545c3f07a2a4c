/*
 * Keeps trading servers and proxies in step between a binary record, the client's
 * Communication.ini and a cached copy of that file for each user. StoreContainerServerList parses
 * a record and replaces the matching sections, and BuildContainerServerList turns such sections
 * back into a record of the same layout. ApplyServerListAnswer rebuilds the cached file from a
 * service answer, then copies it over the configured one. The files hold the shared state; the
 * site block is loaded, changed in memory and saved as a whole.
 */
#include "features/dormant/ContainerServerList.h"
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/ServerConfigBlock.h"
#include "market/StoredPassword.h"
#include <string.h>

namespace {

const char TRADING_PREFIX[] = "交易-";
const char PROXY_WORD[] = "代理";

// Fills a fixed field: zeros first, then at most nSize - 1 bytes, so the text is cut rather than
// left unterminated. A 128-byte field keeps 127 characters. NULL leaves the field empty; nSize
// must be at least 1.
void PutText(char* pField, int nSize, LPCSTR lpszText)
{
    memset(pField, 0, nSize);
    if (lpszText != NULL)
        memcpy(pField, lpszText, strnlen(lpszText, (size_t)nSize - 1));
}

bool StartsWith(const CString& strText, LPCSTR lpszWord)
{
    const int nLength = (int)strlen(lpszWord);
    return strText.GetLength() >= nLength && strncmp(strText, lpszWord, nLength) == 0;
}

// The kind and the flag are reached by byte offset into the whole record, so any change to the
// layout of ServerRecord must keep these offsets valid.
BYTE KindOf(const ServerRecord& record)
{
    return ((const BYTE*)&record)[SERVER_KIND_BYTE_OFFSET];
}

WORD FlagOf(const ServerRecord& record)
{
    WORD wFlag = 0;
    memcpy(&wFlag, (const BYTE*)&record + SERVER_FLAG_OFFSET, 2);
    return wFlag;
}

// A server record as this window writes it: the password field stays empty.
void SaveRecord(LPCSTR lpszName, LPCSTR lpszAddress, LPCSTR lpszUser, int nPort, BYTE cKind, WORD wFlag,
                LPCSTR lpszFile)
{
    ServerRecord record;
    memset(&record, 0, sizeof(record));
    PutText(record.block.szServerName, sizeof(record.block.szServerName), lpszName);
    PutText(record.block.szUserId, sizeof(record.block.szUserId), lpszUser);
    PutText(record.block.szAddress, sizeof(record.block.szAddress), lpszAddress);
    record.block.wPort = (WORD)nPort;
    ((BYTE*)&record)[SERVER_KIND_BYTE_OFFSET] = cKind;
    memcpy((BYTE*)&record + SERVER_FLAG_OFFSET, &wFlag, 2);
    // The section name is read back from the field, so a name cut by PutText is cut in the section
    // as well and the two stay equal.
    const CString strName = TextOfField(record.block.szServerName, sizeof(record.block.szServerName));
    WritePrivateProfileBlock(strName, strName, &record, sizeof(record), lpszFile);
}

// The block is stored under a key named like its section. False means no such block could be read,
// which is how callers pass over sections that are not server records.
bool ReadRecord(LPCSTR lpszSection, ServerRecord& record, LPCSTR lpszFile)
{
    memset(&record, 0, sizeof(record));
    if (GetPrivateProfileBlock(lpszSection, lpszSection, &record, sizeof(record), lpszFile) == 0)
        return false;
    // Whatever an older writer left there, a password is never taken from
    // the record.
    memset(record.block.szPassword, 0, sizeof(record.block.szPassword));
    return true;
}

// Collects the names into an array before callers delete or rewrite sections, so their loops do
// not depend on the changing file. A missing file gives an empty list.
void ListSections(LPCSTR lpszFile, CStringArray& arrNames)
{
    arrNames.RemoveAll();
    if (::GetFileAttributesA(lpszFile) != INVALID_FILE_ATTRIBUTES)
        ReadIniSectionKeys(NULL, arrNames, lpszFile);
}

bool IsProxySection(const CString& strName)
{
    return StartsWith(strName, PROXY_WORD);
}

// The block is zeroed first so that whatever the loader does not set has a known value.
void LoadSite(SiteInfoBlock& site, LPCSTR lpszCommIni)
{
    memset(&site, 0, sizeof(site));
    CCommSiteConfig config;
    config.LoadSiteInfo(&site, lpszCommIni);
}

void SaveSite(const SiteInfoBlock& site, LPCSTR lpszCommIni)
{
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, lpszCommIni);
}

// Leaves cLogin1Flag alone: the caller decides whether the copied proxy is also switched on. The
// address, port and type set here are what BuildContainerServerList later compares to find the
// proxy in use.
void CopyProxyToSite(SiteInfoBlock& site, const ProxyRecord& proxy)
{
    // The current proxy at 1214: user, password, address, port, type.
    PutText(site.szLogin2Text1, sizeof(site.szLogin2Text1), proxy.szUser);
    // The site block is stored without this field's text: the proxy
    // password stays only in its own protected key.
    memset(site.szLogin2Text2, 0, sizeof(site.szLogin2Text2));
    PutText(site.szLogin2Text3, sizeof(site.szLogin2Text3), proxy.szAddress);
    site.lLogin2Value1 = proxy.lPort;
    site.lLogin2Value2 = proxy.lType;
}

void ClearSiteProxy(SiteInfoBlock& site)
{
    site.cLogin1Flag = 0;
    memset(site.szLogin2Text1, 0, sizeof(site.szLogin2Text1));
    memset(site.szLogin2Text2, 0, sizeof(site.szLogin2Text2));
    memset(site.szLogin2Text3, 0, sizeof(site.szLogin2Text3));
    site.lLogin2Value1 = 0;
    site.lLogin2Value2 = 0;
}

// Copies key by key, so a proxy's protected password travels with its record, still in protected
// form. Keys that exist only in the target section stay there.
void CopySection(LPCSTR lpszSection, LPCSTR lpszFrom, LPCSTR lpszTo)
{
    CStringArray arrKeys;
    if (!ReadIniSectionKeys(lpszSection, arrKeys, lpszFrom))
        return;
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        WriteIniString(lpszSection, arrKeys[i], ReadIniValue(lpszSection, arrKeys[i], "", lpszFrom), lpszTo);
}

BOOL CopyOver(LPCSTR lpszFrom, LPCSTR lpszTo)
{
    if (::GetFileAttributesA(lpszFrom) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return ::CopyFileA(lpszFrom, lpszTo, FALSE);
}

} // namespace

// The id becomes part of a path, so it is checked before the path is built. An empty result also
// reports that the folder could not be created, and callers must stop on it, or a file name
// appended to it would be relative.
CString GetUserCacheFolder(LPCSTR lpszUserId, BOOL bCreate)
{
    if (lpszUserId == NULL || !IsSafeNameComponent(lpszUserId))
        return CString();
    CString strFolder = GetAppDir() + "CommConnInfo\\" + lpszUserId + "\\";
    if (bCreate && !MakeDir(strFolder, TRUE))
        return CString();
    return strFolder;
}

// Works on a copy, so the caller's record keeps its password while the stored block has an empty
// one. The result reports the block write alone, not the writing of the password key.
BOOL SaveProxyRecord(LPCSTR lpszSection, const ProxyRecord& proxy, LPCSTR lpszFile)
{
    ProxyRecord stored = proxy;
    memset(stored.szPassword, 0, sizeof(stored.szPassword));
    BOOL bResult = WritePrivateProfileBlock(lpszSection, lpszSection, &stored, sizeof(stored), lpszFile);
    const CString strPassword = TextOfField(proxy.szPassword, sizeof(proxy.szPassword));
    CString strProtected;
    if (!strPassword.IsEmpty())
        strProtected = ProtectStoredPassword(strPassword);
    // With no password, or when protecting it gave nothing, the value is NULL, the profile
    // convention for removing a key, so an earlier password does not outlive the change.
    WriteIniString(lpszSection, PROTECTED_PASSWORD_KEY, strProtected.IsEmpty() ? NULL : (LPCSTR)strProtected,
                   lpszFile);
    return bResult;
}

BOOL LoadProxyRecord(LPCSTR lpszSection, ProxyRecord& proxy, LPCSTR lpszFile)
{
    memset(&proxy, 0, sizeof(proxy));
    if (GetPrivateProfileBlock(lpszSection, lpszSection, &proxy, sizeof(proxy), lpszFile) == 0)
        return FALSE;
    // The bytes come from a file and may lack a terminator, yet later code reads these fields as
    // plain strings.
    proxy.szUser[sizeof(proxy.szUser) - 1] = '\0';
    proxy.szAddress[sizeof(proxy.szAddress) - 1] = '\0';
    const CString strProtected = GetIniString(lpszSection, PROTECTED_PASSWORD_KEY, "", lpszFile);
    // Overwrites the whole password field, so whatever the stored block held there is dropped in
    // favour of the protected key.
    PutText(proxy.szPassword, sizeof(proxy.szPassword),
            strProtected.IsEmpty() ? "" : (LPCSTR)UnprotectStoredPassword(strProtected));
    return TRUE;
}

// The record is a 16-byte head, the trading entries, two integers (proxy count and index in use)
// and the proxy entries. The list is reset first, so after FALSE it is empty. Entries are copied
// out, and nothing in the list points into pRecord.
BOOL ReadContainerServerList(const BYTE* pRecord, int nLength, ContainerServerList& list)
{
    list = ContainerServerList();
    // The counts are checked against the bytes the sender gave before
    // anything is read.
    if (pRecord == NULL || nLength < CONTAINER_LIST_HEAD + 8)
        return FALSE;
    int nTrading = 0, nSiteValue = 0;
    memcpy(&nTrading, pRecord + 8, 4);
    memcpy(&nSiteValue, pRecord + 12, 4);
    // Dividing the room left avoids overflow in the multiplication by the entry size. The 8 bytes
    // held back guarantee that the proxy count and index can be read next. A record of 288 bytes
    // has room for (288 - 16 - 8) / 261 = 1 trading entry, so a count of 2 is refused.
    if (nTrading < 0 || nTrading > (nLength - CONTAINER_LIST_HEAD - 8) / CONTAINER_TRADING_ENTRY)
        return FALSE;
    const int nProxyHead = CONTAINER_LIST_HEAD + nTrading * CONTAINER_TRADING_ENTRY;
    int nProxies = 0, nInUse = -1;
    memcpy(&nProxies, pRecord + nProxyHead, 4);
    memcpy(&nInUse, pRecord + nProxyHead + 4, 4);
    if (nProxies < 0 || nProxies > (nLength - nProxyHead - 8) / CONTAINER_PROXY_ENTRY)
        return FALSE;
    list.cSiteValue = (BYTE)(nSiteValue & 0xFF);
    list.nInUse = nInUse;
    for (int i = 0; i < nTrading; i++)
    {
        const BYTE* pEntry = pRecord + CONTAINER_LIST_HEAD + i * CONTAINER_TRADING_ENTRY;
        ContainerTradingServer server;
        int nPort = 0;
        memcpy(&nPort, pEntry + 256, 4);
        server.strName = CString(TRADING_PREFIX) + TextOfField((const char*)pEntry, 128);
        server.strAddress = TextOfField((const char*)pEntry + 128, 128);
        // Only the low 16 bits are kept, the width of the port in the stored record.
        server.nPort = nPort & 0xFFFF;
        server.wFlag = pEntry[260];
        list.trading.push_back(server);
    }
    for (int i = 0; i < nProxies; i++)
    {
        const BYTE* pEntry = pRecord + nProxyHead + 8 + i * CONTAINER_PROXY_ENTRY;
        ContainerProxy proxy;
        memset(&proxy.record, 0, sizeof(proxy.record));
        PutText(proxy.record.szUser, sizeof(proxy.record.szUser), TextOfField((const char*)pEntry + 261, 64));
        PutText(proxy.record.szPassword, sizeof(proxy.record.szPassword), TextOfField((const char*)pEntry + 325, 64));
        PutText(proxy.record.szAddress, sizeof(proxy.record.szAddress), TextOfField((const char*)pEntry + 129, 128));
        memcpy(&proxy.record.lPort, pEntry + 257, 4);
        proxy.record.lType = pEntry[128];
        // The entry's last byte chooses the digit in the section name, and
        // BuildContainerServerList derives the byte from that digit again.
        proxy.strSection = CString(pEntry[389] != 0 ? "代理1-" : "代理0-") + TextOfField((const char*)pEntry, 128);
        list.proxies.push_back(proxy);
    }
    return TRUE;
}

// The record is parsed completely before the first section is removed, which is what leaves the
// file untouched on a bad record. The site block is saved last, after the proxy loop has settled
// its fields.
BOOL StoreContainerServerList(const BYTE* pRecord, int nLength, LPCSTR lpszCommIni)
{
    ContainerServerList list;
    if (!ReadContainerServerList(pRecord, nLength, list))
        return FALSE;

    SiteInfoBlock site;
    LoadSite(site, lpszCommIni);
    CStringArray arrSections;
    ListSections(lpszCommIni, arrSections);
    // Removes the old proxies and trading servers, so entries absent from the new list disappear.
    // Server records of other kinds, such as quote servers, stay.
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        ServerRecord record;
        ProxyRecord proxy;
        if (IsProxySection(arrSections[i]))
        {
            if (LoadProxyRecord(arrSections[i], proxy, lpszCommIni))
                WriteIniString(arrSections[i], NULL, NULL, lpszCommIni);
            ::SecureZeroMemory(&proxy, sizeof(proxy));
        }
        else if (ReadRecord(arrSections[i], record, lpszCommIni) && KindOf(record) == STORED_KIND_TRADING)
        {
            WriteIniString(arrSections[i], NULL, NULL, lpszCommIni);
        }
    }
    site.cReservedFlag = list.cSiteValue;

    for (const ContainerTradingServer& server : list.trading)
        SaveRecord(server.strName, server.strAddress, "", server.nPort, STORED_KIND_TRADING, server.wFlag,
                   lpszCommIni);

    // Cleared before the loop, so a list without proxies, or with an index beyond its end, leaves
    // no earlier proxy in the site block.
    ClearSiteProxy(site);
    for (size_t i = 0; i < list.proxies.size(); i++)
    {
        const ContainerProxy& proxy = list.proxies[i];
        SaveProxyRecord(proxy.strSection, proxy.record, lpszCommIni);
        // With index -1 the first proxy is copied to the site but its flag stays 0. With index 1
        // the second is copied and the flag becomes 1.
        if ((list.nInUse == -1 && i == 0) || (int)i == list.nInUse)
        {
            CopyProxyToSite(site, proxy.record);
            site.cLogin1Flag = (int)i == list.nInUse ? 1 : 0;
        }
    }
    SaveSite(site, lpszCommIni);
    return TRUE;
}

// Works in two passes: the first collects the section names, because the counts fix the size and
// the position of the proxy part, and the second reads each section again to fill its entry.
// Sections that cannot be read are not counted.
int BuildContainerServerList(int nCode, LPCSTR lpszCommIni, CByteArray& arrRecord)
{
    CStringArray arrSections;
    ListSections(lpszCommIni, arrSections);
    SiteInfoBlock site;
    LoadSite(site, lpszCommIni);

    CStringArray arrTrading, arrProxies;
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        ServerRecord record;
        ProxyRecord proxy;
        if (IsProxySection(arrSections[i]))
        {
            if (LoadProxyRecord(arrSections[i], proxy, lpszCommIni))
                arrProxies.Add(arrSections[i]);
        }
        else if (ReadRecord(arrSections[i], record, lpszCommIni) && KindOf(record) == STORED_KIND_TRADING)
        {
            arrTrading.Add(arrSections[i]);
        }
        ::SecureZeroMemory(&proxy, sizeof(proxy));
    }
    const int nTrading = (int)arrTrading.GetSize();
    const int nProxies = (int)arrProxies.GetSize();
    // The 27 bytes are the 16-byte head, the 8 bytes of proxy count and index, and the 3 spare
    // ones. One trading server and one proxy give 27 + 261 + 390 = 678, with 677 in the length
    // field.
    const int nLength = 27 + CONTAINER_TRADING_ENTRY * nTrading + CONTAINER_PROXY_ENTRY * nProxies;
    arrRecord.SetSize(nLength);
    BYTE* p = arrRecord.GetData();
    memset(p, 0, nLength);
    const int nLengthField = nLength - 1;
    // The byte is widened with its sign, so a stored 0xFF goes out as -1.
    const int nSiteValue = (signed char)site.cReservedFlag;
    memcpy(p, &nCode, 4);
    memcpy(p + 4, &nLengthField, 4);
    memcpy(p + 8, &nTrading, 4);
    memcpy(p + 12, &nSiteValue, 4);
    for (int i = 0; i < nTrading; i++)
    {
        ServerRecord record;
        ReadRecord(arrTrading[i], record, lpszCommIni);
        BYTE* pEntry = p + CONTAINER_LIST_HEAD + i * CONTAINER_TRADING_ENTRY;
        CString strName = TextOfField(record.block.szServerName, sizeof(record.block.szServerName));
        // The prefix belongs to the file's section names, not to the record.
        // ReadContainerServerList puts it back.
        if (StartsWith(strName, TRADING_PREFIX))
            strName = strName.Mid((int)strlen(TRADING_PREFIX));
        PutText((char*)pEntry, 128, strName);
        PutText((char*)pEntry + 128, 128, TextOfField(record.block.szAddress, sizeof(record.block.szAddress)));
        const int nPort = record.block.wPort;
        memcpy(pEntry + 256, &nPort, 4);
        pEntry[260] = FlagOf(record) != 0 ? 1 : 0;
    }
    const int nProxyHead = CONTAINER_LIST_HEAD + nTrading * CONTAINER_TRADING_ENTRY;
    int nInUse = -1;
    for (int i = 0; i < nProxies; i++)
    {
        ProxyRecord proxy;
        LoadProxyRecord(arrProxies[i], proxy, lpszCommIni);
        // The first proxy equal in address (ignoring case), port and type counts as the one in
        // use. The user name is not compared. While the site's flag is 0 the index stays -1.
        if (nInUse == -1 && site.cLogin1Flag != 0 &&
            CString(proxy.szAddress).CompareNoCase(TextOfField(site.szLogin2Text3, sizeof(site.szLogin2Text3))) == 0 &&
            proxy.lPort == site.lLogin2Value1 && proxy.lType == site.lLogin2Value2)
            nInUse = i;
        BYTE* pEntry = p + nProxyHead + 8 + i * CONTAINER_PROXY_ENTRY;
        // The name after "代理" and the list digit and dash.
        PutText((char*)pEntry, 128, arrProxies[i].Mid(6));
        pEntry[128] = (BYTE)proxy.lType;
        PutText((char*)pEntry + 129, 128, proxy.szAddress);
        memcpy(pEntry + 257, &proxy.lPort, 4);
        PutText((char*)pEntry + 261, 64, proxy.szUser);
        PutText((char*)pEntry + 325, 64, proxy.szPassword);
        pEntry[389] = StartsWith(arrProxies[i], "代理0") ? 0 : 1;
        ::SecureZeroMemory(&proxy, sizeof(proxy));
    }
    memcpy(p + nProxyHead, &nProxies, 4);
    memcpy(p + nProxyHead + 4, &nInUse, 4);
    return nLength;
}

// The folder is created even when nothing is cached yet; the copy then finds no file and returns
// FALSE.
BOOL CopyCachedServerList(LPCSTR lpszUserId, LPCSTR lpszCommIni)
{
    const CString strFolder = GetUserCacheFolder(lpszUserId, TRUE);
    if (strFolder.IsEmpty())
        return FALSE;
    return CopyOver(strFolder + "Communication.ini", lpszCommIni);
}

// Three cases lead to the final copy: a checksum of "-1" takes the cache as it is, an answer
// without the server columns leaves the cache unchanged too, and a full answer rebuilds it first.
// The configured file is written only by that copy.
BOOL ApplyServerListAnswer(const ServiceAnswerMap& map, const BYTE* pPacket, int nPacketLength,
                           LPCSTR lpszUserId, LPCSTR lpszCommIni, LPCSTR lpszProfile)
{
    const CString strFolder = GetUserCacheFolder(lpszUserId, TRUE);
    if (strFolder.IsEmpty())
        return FALSE;
    const CString strCache = strFolder + "Communication.ini";

    CStringArray* pCrc = GetServiceColumn(map, "l_crc_server");
    if (pCrc != NULL && pCrc->GetSize() > 0 && (*pCrc)[0] == "-1")
        return CopyOver(strCache, lpszCommIni);
    // Remembers the new checksum for each user, under the user id as key.
    if (pCrc != NULL && pCrc->GetSize() > 0)
        WriteIniString(LAST_UPDATED_SECTION, lpszUserId, (*pCrc)[0], lpszProfile);

    CStringArray* pTypes = GetServiceColumn(map, "c_server_type");
    CStringArray* pAddresses = GetServiceColumn(map, "vc_server_address");
    // The c_server_pt column only has to exist; its values are not read.
    if (pTypes != NULL && GetServiceColumn(map, "c_server_pt") != NULL && pAddresses != NULL &&
        pAddresses->GetSize() > 0)
    {
        SiteInfoBlock site;
        LoadSite(site, lpszCommIni);
        // The answer as received: the head and the body its length field
        // states, bounded by the bytes that arrived.
        int nBody = 0;
        if (pPacket != NULL && nPacketLength >= 20)
            memcpy(&nBody, pPacket + 16, 4);
        if (nBody < 0)
            nBody = 0;
        // The length field cannot claim more than what arrived: for a packet of 120 bytes a stated
        // body of 500 becomes 100, and 120 bytes are written. A packet shorter than the 20-byte
        // head is not written at all.
        if (nBody > nPacketLength - 20)
            nBody = nPacketLength - 20;
        if (pPacket != NULL && nPacketLength >= 20)
        {
            CFile file;
            if (file.Open(strFolder + "Transmit.dat", CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
            {
                file.Write(pPacket, (UINT)(nBody + 20));
                file.Close();
            }
        }
        CStringArray arrOld;
        ListSections(strCache, arrOld);
        // Empties the cache section by section, so servers missing from this answer do not linger.
        for (INT_PTR i = 0; i < arrOld.GetSize(); i++)
            WriteIniString(arrOld[i], NULL, NULL, strCache);
        // Slot 0 is left out: it names the quote server and must keep its earlier value when the
        // answer brings none.
        for (int k = 1; k < 6; k++)
            memset(site.szCurrentServer[k], 0, sizeof(site.szCurrentServer[k]));
        memset(site.szTradeServer, 0, sizeof(site.szTradeServer));

        BOOL bQuoteArrived = FALSE;
        // The shorter column sets the limit, so neither array is read past its end.
        const INT_PTR nRows = pTypes->GetSize() < pAddresses->GetSize() ? pTypes->GetSize() : pAddresses->GetSize();
        for (INT_PTR i = 0; i < nRows; i++)
        {
            CStringArray arrParts;
            // An address needs a host and a port. A type 2 row with "host1:7709" becomes the
            // section "行情-host1" with port 7709.
            if (SplitToArray((*pAddresses)[i], arrParts, ":") < 2)
                continue;
            const CString& strHost = arrParts[0];
            LPCSTR lpszPrefix = NULL;
            BYTE cKind = 0;
            const int nType = atoi((*pTypes)[i]);
            switch (nType)
            {
            case 1: lpszPrefix = "交易"; cKind = STORED_KIND_TRADING; break;
            case 2: lpszPrefix = "行情"; cKind = STORED_KIND_QUOTE; break;
            case 3: lpszPrefix = "资讯"; cKind = STORED_KIND_INFO; break;
            case 4: lpszPrefix = "主推"; cKind = STORED_KIND_PUSH; break;
            default: continue;
            }
            const CString strName = CString(lpszPrefix) + "-" + strHost;
            // The site block has one slot for each of these types, so the last row of a type wins
            // there, while different hosts still get their own records. Type 4 has a record but no
            // slot here.
            if (nType == 1)
            {
                PutText(site.szTradeServer, sizeof(site.szTradeServer), strName);
                site.cReservedFlag = 0;
            }
            else if (nType == 2)
            {
                PutText(site.szCurrentServer[0], sizeof(site.szCurrentServer[0]), strName);
                bQuoteArrived = TRUE;
            }
            else if (nType == 3)
            {
                PutText(site.szCurrentServer[2], sizeof(site.szCurrentServer[2]), strName);
            }
            SaveRecord(strName, strHost, lpszUserId, atoi(arrParts[1]), cKind, 0, strCache);
        }
        // Saved before the old sections are copied; the loop below therefore passes over the site
        // section, whose old content would undo these changes.
        SaveSite(site, strCache);

        CStringArray arrSections;
        ListSections(lpszCommIni, arrSections);
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        {
            // The answer carries no proxies, so the configured ones are carried over, or the final
            // copy would erase them.
            if (IsProxySection(arrSections[i]))
            {
                CopySection(arrSections[i], lpszCommIni, strCache);
                continue;
            }
            ServerRecord record;
            // Without a quote server in the answer the configured server records are kept,
            // whatever their kind, so the name left in slot 0 still has its section.
            if (!bQuoteArrived && arrSections[i] != SITE_INFO_SECTION &&
                ReadRecord(arrSections[i], record, lpszCommIni))
                CopySection(arrSections[i], lpszCommIni, strCache);
        }
    }
    return CopyOver(strCache, lpszCommIni);
}
