#include "market/ServerSettingsSync.h"
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "base/FeatureRights.h"
#include "base/IniSectionMerge.h"
#include "base/MoveJournal.h"
#include "base/ProfileWrites.h"
#include "base/RestrictedMarkets.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/ProfileBatch.h"
#include "fw/ProfileFile.h"
#include "fw/WinApp.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "base/StockEntry.h"
#include <set>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

const char kHomePage[] = "首页超文本";
const char kExternalLinks[] = "外部超连接设置";
const char kTitleButtons[] = "标题按钮";
const char kServerAddresses[] = "行情服务器地址";
const char kSyncAllKey[] = "行情-客户端所有地址和服务器同步";
const char kCommentary[] = "实时解盘";
const char kUserGroups[] = "用户分组";
const char kUserRights[] = "用户权限";
const char kRightsKey[] = "限制查看";
const char kInfoPathPrefix[] = "资讯路径-";
// The user's own group of the information tree: its sections ("我的资讯"
// and "我的资讯-...") are the user's, not the server's.
const char kUserInfoGroup[] = "我的资讯";

struct KindPrefix
{
    const char* pszWord;
    int nKind;
};
const KindPrefix kKindPrefixes[] = {
    {"行情", 1}, {"期货", 2}, {"资讯", 3}, {"外汇", 4}, {"港股", 5}, {"外盘", 6},
};

// The server kind named by the key's first two GBK characters and a '-'.
int ServerKindOfKey(const CString& strKey)
{
    if (strKey.GetLength() < 5 || strKey[4] != '-')
        return 0;
    for (const KindPrefix& prefix : kKindPrefixes)
    {
        if (strncmp(strKey, prefix.pszWord, 4) == 0)
            return prefix.nKind;
    }
    return 0;
}

bool IsAllDigits(const CString& strText)
{
    if (strText.IsEmpty())
        return false;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        if (strText[i] < '0' || strText[i] > '9')
            return false;
    }
    return true;
}

// One server address of the answer and whether it is a site record fit to
// replace the stored list.
struct ParsedServer : SettingsServer
{
    bool bWellFormed;
};

// Parses "address:port[,current[,user[,password]]]"; false when the value is
// not an address at all (no ':' before the first ',').
bool ParseServer(const CString& strName, const CString& strValue, int nKind, ParsedServer& server)
{
    CStringArray arrParts, arrPieces;
    SplitString(strValue, ",", arrParts);
    if (SplitString(arrParts[0], ":", arrPieces) < 2)
        return false;
    memset(&server.record, 0, sizeof(server.record));
    ServerConfigBlock& block = server.record.block;
    StockEntry::CopyTextField(block.szServerName, sizeof(block.szServerName), strName);
    StockEntry::CopyTextField(block.szAddress, sizeof(block.szAddress), arrPieces[0]);
    block.wPort = (WORD)atol(arrPieces[1]);
    if (arrParts.GetSize() >= 3)
        StockEntry::CopyTextField(block.szUserId, sizeof(block.szUserId), arrParts[2]);
    if (arrParts.GetSize() >= 4)
    {
        StockEntry::CopyTextField(block.szPassword, sizeof(block.szPassword), arrParts[3]);
        // Kept, but only in its protected form (see SaveServerRecord).
        block.cSavePassword = arrParts[3].IsEmpty() ? 0 : 1;
    }
    server.nKind = nKind;
    server.bMakeCurrent = arrParts.GetSize() >= 2 && atol(arrParts[1]) != 0;
    server.bWellFormed = IsSafeNameComponent(strName) && !arrPieces[0].IsEmpty() && IsAllDigits(arrPieces[1])
                         && atol(arrPieces[1]) > 0 && atol(arrPieces[1]) <= 0xFFFF;
    return true;
}

// One file of the settings rebuild: the rebuilt copy, the file it replaces
// and the name the old file waits under while both are installed.
struct Replacement
{
    CString strBuilt;
    CString strTarget;
    CString strAside;
    bool bAside;
    bool bPlaced;
};

// The files one settings answer rebuilds, installed together: the
// rebuilt files and the profile values the answer sets.
struct SettingsGroup
{
    CArray<Replacement, const Replacement&> files;
    CString strUnique;        // this run's own part of temporary names
    CString strProfileWrites; // an ini file of the profile values to set ("" when none)
};

Replacement MakeReplacement(const CString& strBuilt, const CString& strTarget, const CString& strUnique)
{
    // The aside copy ends in ".tmp": a start after a kill removes it.
    Replacement r = {strBuilt, strTarget, strTarget + "." + strUnique + ".old.tmp", false, false};
    return r;
}

// The server addresses of the answer's section into the plan.
void ReadServerAddresses(const IniSectionValues& section, ServerSettingsPlan& plan)
{
    for (const auto& entry : section.entries)
    {
        const CString strKey(entry.first.c_str());
        const CString strValue(entry.second.c_str());
        if (strValue.IsEmpty())
            continue;
        if (strKey.CompareNoCase(kSyncAllKey) == 0)
        {
            plan.bSyncAllServers = true;
            continue;
        }
        int nKind = ServerKindOfKey(strKey);
        if (nKind == 0)
            continue;
        ParsedServer server;
        if (!ParseServer(strKey, strValue, nKind, server))
        {
            plan.bServersDamaged = true;
            continue;
        }
        if (!server.bWellFormed)
            plan.bServersDamaged = true;
        if (!IsSafeNameComponent(strKey))
            continue;   // never stored under a name that is no plain name
        plan.servers.push_back(server);
    }
}

void InstallServerAddresses(const ServerSettingsPlan& plan, SettingsGroup& group)
{
    const std::vector<SettingsServer>& servers = plan.servers;
    const bool bSyncAll = plan.bSyncAllServers, bDamaged = plan.bServersDamaged;
    if (servers.empty())
        return;
    CCommSiteConfig config;
    // The records go into copies of Communication.ini and of the default
    // file beside it ("new~" before their names) that then take their places
    // whole, with the other files of the answer: a write cut short leaves
    // the old files, never a mixture of old and new records.
    const CString strIni = config.GetIniPath();
    const int nSlash = strIni.ReverseFind('\\');
    const CString strWork = strIni.Left(nSlash + 1) + "new~" + strIni.Mid(nSlash + 1);
    const CString strFiles[2] = {strIni, GetDefaultCommIniPath(strIni)};
    const CString strWorks[2] = {strWork, GetDefaultCommIniPath(strWork)};
    const int nFiles = strFiles[1] == strFiles[0] ? 1 : 2;
    for (int i = 0; i < nFiles; i++)
    {
        ::DeleteFileA(strWorks[i]);
        if (::GetFileAttributesA(strFiles[i]) != INVALID_FILE_ATTRIBUTES &&
            !::CopyFileA(strFiles[i], strWorks[i], FALSE))
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, __FILE__, __LINE__, strFiles[i] + " 无法复制"));
            ::DeleteFileA(strWorks[0]);
            return;
        }
    }
    config.SetIniPath(strWork);
    // The whole list is replaced only by an undamaged answer that brings
    // servers of its own; otherwise the user's records stay.
    if (bSyncAll && !bDamaged)
    {
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        config.LoadSiteInfo(&site);
        ::DeleteFileA(config.GetIniPath());
        config.SaveSiteInfo(&site);
    }
    for (size_t i = 0; i < servers.size(); i++)
    {
        config.SaveServerRecord(&servers[i].record.block);
        if (servers[i].bMakeCurrent)
            config.SetCurrentServerName(servers[i].record.block.szServerName, servers[i].nKind);
    }
    for (int i = nFiles - 1; i >= 0; i--)
    {
        ::WritePrivateProfileStringA(NULL, NULL, NULL, strWorks[i]);   // flush the profile cache
        if (::GetFileAttributesA(strWorks[i]) != INVALID_FILE_ATTRIBUTES)
            group.files.Add(MakeReplacement(strWorks[i], strFiles[i], group.strUnique));
    }
}

// The user's rights of the answer's section into the plan.
void ReadUserRights(const IniSectionValues& section, ServerSettingsPlan& plan)
{
    plan.bHasRights = true;
    CString strRules;
    for (const auto& entry : section.entries)
        if (CString(entry.first.c_str()).CompareNoCase(kRightsKey) == 0)
            strRules = entry.second.c_str();
    CStringArray arrRules;
    if (!strRules.IsEmpty())
        SplitString(strRules, "|", arrRules);
    for (INT_PTR i = 0; i < arrRules.GetSize(); i++)
    {
        CStringArray arrPieces, arrItems;
        if (SplitString(arrRules[i], "=", arrPieces) < 2 || arrPieces[1].IsEmpty())
            continue;
        SplitString(arrPieces[1], ";", arrItems);
        for (INT_PTR j = 0; j < arrItems.GetSize(); j++)
            arrItems[j].Trim();
        CString strName = arrPieces[0];
        if (strName.CompareNoCase("market") == 0)
        {
            for (INT_PTR j = 0; j < arrItems.GetSize(); j++)
                plan.markets.insert(atol(arrItems[j]));
        }
        else if (strName.CompareNoCase("express") == 0)
            plan.expressions.Append(arrItems);
        else if (strName.CompareNoCase("group") == 0)
            plan.groups.Append(arrItems);
        else if (strName.CompareNoCase("class") == 0)
        {
            plan.bHasClass = true;
            plan.nClassNumber = atoi(arrItems[0]);
        }
        else if (strName.CompareNoCase("rights") == 0)
        {
            // The user's rights word: decimal, or hexadecimal after 0x.
            plan.dwRightsWord = (DWORD)strtoul(arrItems[0], NULL, 0);
        }
    }
}

// The keys of the section with a value (those that are plain names only,
// with bKeysAreNames) as a section of a rebuilt file.
IniSectionValues ValuesToCopy(const IniSectionValues& section, const std::string& strTargetSection,
                              bool bKeysAreNames)
{
    IniSectionValues values;
    values.section = strTargetSection;
    for (const auto& entry : section.entries)
        if (!entry.second.empty() && (!bKeysAreNames || IsSafeNameComponent(entry.first.c_str())))
            values.entries.push_back(entry);
    return values;
}

// Copies every key with a value from the section of the answer into the
// target section; false when a write fails.
bool CopySection(const CString& strSection, const CStringArray& arrKeys, const CString& strTemp,
                 LPCSTR lpszTargetSection, const CString& strTarget, bool bKeysAreNames)
{
    bool bOk = true;
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        if (bKeysAreNames && !IsSafeNameComponent(arrKeys[i]))
            continue;
        CString strValue = ReadIniValue(strSection, arrKeys[i], "", strTemp);
        if (!strValue.IsEmpty() && !WriteIniString(lpszTargetSection, arrKeys[i], strValue, strTarget))
            bOk = false;
    }
    return bOk;
}

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

void ReportFailure(int nLine, const CString& strDescription)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, __FILE__, nLine, strDescription));
}

// Undoes an unfinished install: rebuilt files that were placed go, old files
// come back. False when an old file could not come back (the run log then
// names where it is kept).
bool RestoreReplaced(Replacement* pFiles, int nFiles)
{
    bool bRestored = true;
    for (int i = 0; i < nFiles; i++)
    {
        Replacement& r = pFiles[i];
        if (r.bPlaced && !r.bAside)
            ::DeleteFileA(r.strTarget);
        if (r.bAside && !r.bPlaced)
            ::DeleteFileA(r.strAside);   // the old file never left its place
        else if (r.bAside && !::MoveFileExA(r.strAside, r.strTarget, MOVEFILE_REPLACE_EXISTING))
        {
            bRestored = false;
            ReportFailure(__LINE__, r.strTarget + " 无法恢复,原文件保存为 " + r.strAside);
        }
    }
    return bRestored;
}

// The journal of an install in Setting\: once it is in place the install
// is decided, and a start after a kill finishes it (FinishJournals): per
// file the rebuilt file moved over its old one, or the old one removed
// when it was not rebuilt, then the profile values set.
const char kJournalName[] = "LoginSettings.journal";

CString JournalPath(const CString& strDir)
{
    return strDir + kJournalName;
}

CMoveJournal MakeJournal(const CString& strDir, const Replacement* pFiles, int nFiles, const CString& strProfileWrites,
                         const CString& strProfile)
{
    CMoveJournal journal(CMoveJournal::Wide(JournalPath(strDir)));
    for (int i = 0; i < nFiles; i++)
    {
        if (FileExists(pFiles[i].strBuilt))
            journal.AddMove(CMoveJournal::Wide(pFiles[i].strBuilt), CMoveJournal::Wide(pFiles[i].strTarget));
        else
            journal.AddRemove(CMoveJournal::Wide(pFiles[i].strTarget));
    }
    if (!strProfileWrites.IsEmpty())
        journal.AddProfileWrites(CMoveJournal::Wide(strProfileWrites), CMoveJournal::Wide(strProfile));
    return journal;
}

// Puts every rebuilt file in place of its old one (a file that was not
// rebuilt removes the old one) and sets the profile values, all of them or
// none: the old files are first copied aside, the journal written, then
// the rebuilt ones moved in over them and the values set; a failure moves
// the old ones back, and a kill after the journal is finished at the next
// start. INSTALL_DONE, INSTALL_KEPT_OLD (the run log says which step
// failed) or INSTALL_NOT_RESTORED (an old file is kept under its aside
// name, which the run log gives).
enum { INSTALL_DONE, INSTALL_KEPT_OLD, INSTALL_NOT_RESTORED };
int InstallRebuilt(Replacement* pFiles, int nFiles, const CString& strDir, const CString& strProfileWrites,
                   const CString& strProfile)
{
    if (nFiles == 0 && strProfileWrites.IsEmpty())
        return INSTALL_DONE;
    for (int i = 0; i < nFiles; i++)
    {
        Replacement& r = pFiles[i];
        r.bAside = r.bPlaced = false;
        ::WritePrivateProfileStringA(NULL, NULL, NULL, r.strBuilt);   // flush the profile cache
        if (!FileExists(r.strTarget))
            continue;
        ::SetFileAttributesA(r.strTarget, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(r.strAside);
        // A copy waits aside: the old file itself stays in place until the
        // rebuilt one replaces it, so a kill between the steps never leaves
        // it missing.
        if (!::CopyFileA(r.strTarget, r.strAside, FALSE))
        {
            ReportFailure(__LINE__, r.strTarget + " 无法替换");
            return RestoreReplaced(pFiles, nFiles) ? INSTALL_KEPT_OLD : INSTALL_NOT_RESTORED;
        }
        r.bAside = true;
    }
    const CMoveJournal journal = MakeJournal(strDir, pFiles, nFiles, strProfileWrites, strProfile);
    if (!journal.Decide())
    {
        ReportFailure(__LINE__, JournalPath(strDir) + " 无法写入");
        return RestoreReplaced(pFiles, nFiles) ? INSTALL_KEPT_OLD : INSTALL_NOT_RESTORED;
    }
    for (int i = 0; i < nFiles; i++)
    {
        Replacement& r = pFiles[i];
        if (!FileExists(r.strBuilt))
        {
            if (r.bAside)
                r.bPlaced = ::DeleteFileA(r.strTarget) != FALSE;
            continue;
        }
        const BOOL bMoved = ::MoveFileExA(r.strBuilt, r.strTarget, MOVEFILE_REPLACE_EXISTING);
        CProfileFile::FromPath(r.strTarget)->Reload();   // another file in its place
        if (!bMoved)
        {
            ReportFailure(__LINE__, r.strTarget + " 无法写入新文件");
            journal.Drop();
            return RestoreReplaced(pFiles, nFiles) ? INSTALL_KEPT_OLD : INSTALL_NOT_RESTORED;
        }
        r.bPlaced = true;
    }
    if (!strProfileWrites.IsEmpty())
        ApplyProfileWrites(strProfileWrites, strProfile);
    journal.Drop();
    for (int i = 0; i < nFiles; i++)
        if (pFiles[i].bAside)
            ::DeleteFileA(pFiles[i].strAside);
    return INSTALL_DONE;
}

// Copies the user's group sections of the old tree file into the rebuilt
// one (the user's keys win over the server's of the same name), as the
// information-tree bar keeps that group when the tree is filled again.
bool KeepUserTreeSections(const CString& strOldTree, const CString& strNewTree)
{
    if (!FileExists(strOldTree))
        return true;
    const CString strGroup = kUserInfoGroup;
    bool bOk = true;
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, strOldTree);
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CString strSection = arrSections[i];
        strSection.Trim();
        if (strSection != strGroup && strSection.Left(strGroup.GetLength() + 1) != strGroup + "-")
            continue;
        CStringArray arrKeys;
        if (ReadIniSectionKeys(arrSections[i], arrKeys, strOldTree) &&
            !CopySection(arrSections[i], arrKeys, strOldTree, strSection, strNewTree, false))
            bOk = false;
    }
    return bOk;
}

} // namespace

int ReadServerSettings(const BYTE* pAnswer, int nLength, ServerSettingsPlan& plan)
{
    if (pAnswer == NULL || nLength < (int)sizeof(PacketHead))
        return SERVER_SETTINGS_REFUSED;
    PacketHead head;
    memcpy(&head, pAnswer, sizeof(head));
    if (head.nCount < 0 || nLength < SETTINGS_ANSWER_TEXT_OFFSET)
        return SERVER_SETTINGS_REFUSED;
    long lTextLength = 0;
    memcpy(&lTextLength, pAnswer + sizeof(PacketHead), sizeof(lTextLength));
    if (lTextLength <= 0)
        return SERVER_SETTINGS_APPLIED;
    if (lTextLength > nLength - SETTINGS_ANSWER_TEXT_OFFSET)
        return SERVER_SETTINGS_REFUSED;
    plan.wAnswerType = head.wType;
    plan.bHasText = true;

    std::vector<IniSectionValues> sections;
    ReadIniTextSections((const char*)pAnswer + SETTINGS_ANSWER_TEXT_OFFSET, (size_t)lTextLength, sections);
    for (const IniSectionValues& section : sections)
    {
        const std::string& strSection = section.section;
        if (strSection == kHomePage)
        {
            for (const auto& entry : section.entries)
                if (CString(entry.first.c_str()).CompareNoCase(kHomePage) == 0 && !entry.second.empty())
                {
                    plan.bHasHomePage = true;
                    plan.strHomePage = entry.second.c_str();
                    IniSectionValues values;
                    values.section = kHomePage;
                    values.entries.push_back({kHomePage, entry.second});
                    plan.profile.push_back(values);
                }
            // The tree file keeps the section too.
            plan.tree.push_back(ValuesToCopy(section, strSection, false));
        }
        else if (strSection == kExternalLinks)
        {
            IniSectionValues clear;
            clear.section = PROFILE_WRITES_CLEAR_SECTION;
            clear.entries.push_back({kExternalLinks, "1"});
            plan.profile.push_back(clear);
            plan.profile.push_back(ValuesToCopy(section, kExternalLinks, false));
        }
        else if (strSection == kTitleButtons || strSection == kUserGroups)
        {
        }
        else if (strSection == kServerAddresses)
        {
            ReadServerAddresses(section, plan);
        }
        else if (strSection == kCommentary)
        {
            CString strTarget;
            strTarget.Format("%s-%d", kCommentary, (int)head.wType);
            IniSectionValues emptied;
            emptied.section = (LPCSTR)strTarget;
            emptied.bRemove = true;
            plan.commentary.push_back(emptied);
            plan.commentary.push_back(ValuesToCopy(section, (LPCSTR)strTarget, false));
        }
        else if (strSection == kUserRights)
        {
            ReadUserRights(section, plan);
        }
        else if (strSection.compare(0, strlen(kInfoPathPrefix), kInfoPathPrefix) == 0)
        {
            // The provider and its path keys name folders of downloaded
            // information: only plain names are taken.
            const std::string strProvider = strSection.substr(strlen(kInfoPathPrefix));
            if (IsSafeNameComponent(strProvider.c_str()))
                plan.paths.push_back(ValuesToCopy(section, strProvider, true));
        }
        else
        {
            plan.tree.push_back(ValuesToCopy(section, strSection, false));
        }
    }
    return SERVER_SETTINGS_APPLIED;
}

int InstallServerSettings(const ServerSettingsPlan& plan)
{
    // Logins of several links may answer at once: one install at a time.
    static CRITICAL_SECTION* s_pLock = [] {
        CRITICAL_SECTION* p = new CRITICAL_SECTION;
        ::InitializeCriticalSection(p);
        return p;
    }();
    struct Hold
    {
        CRITICAL_SECTION* p;
        explicit Hold(CRITICAL_SECTION* pLock) : p(pLock) { ::EnterCriticalSection(p); }
        ~Hold() { ::LeaveCriticalSection(p); }
    } hold(s_pLock);

    if (!plan.bHasText)
        return SERVER_SETTINGS_APPLIED;
    const bool bInfoAnswer = plan.wAnswerType == 0x0102;
    if (bInfoAnswer)
        SetCurrentInfoProvider("", FALSE);
    if (plan.bHasRights)
    {
        ReplaceRestrictedMarkets(plan.markets);
        // The user's level is the class the section gives (none: no user
        // functions), its rights word the rights rule's.
        SetGrantedUserRights(plan.bHasClass ? plan.nClassNumber : 0, plan.dwRightsWord);
    }
    CString strDir = GetSysPath(SYSPATH_SETTING);
    CString strTree = strDir + (bInfoAnswer ? "InfoTree.ini" : "baseinfotree.ini");
    CString strPaths = strDir + (bInfoAnswer ? INFO_PATH_FILE : "secrettree.ini");

    // Names of this run's own files; the thread id keeps overlapping
    // workers apart.
    srand((unsigned)time(NULL));
    CString strUnique;
    strUnique.Format("%d%lu", rand(), (unsigned long)::GetCurrentThreadId());
    CString strNewTree = strTree + "." + strUnique + ".tmp";
    CString strNewPaths = strPaths + "." + strUnique + ".tmp";

    CWinApp* pApp = AfxGetApp();
    const CString strProfile = pApp != NULL && pApp->m_pszProfileName != NULL ? CString(pApp->m_pszProfileName)
                                                                               : CString();
    SettingsGroup group;
    group.strUnique = strUnique;
    // The profile values go into a file of their own first and are set
    // with the other files of the answer.
    const CString strWrites = strDir + "LoginSettings." + strUnique + ".profile.tmp";
    if (!strProfile.IsEmpty() && !plan.profile.empty())
    {
        group.strProfileWrites = strWrites;
        MergeIniSections(strWrites, plan.profile);
    }
    InstallServerAddresses(plan, group);
    if (!plan.commentary.empty())
        MergeIniSections(strDir + "serversetting.ini", plan.commentary);
    // Each rebuilt file is written whole in one step.
    bool bRebuilt = (plan.paths.empty() || MergeIniSections(strNewPaths, plan.paths)) &&
                    (plan.tree.empty() || MergeIniSections(strNewTree, plan.tree));
    if (bRebuilt && bInfoAnswer && !KeepUserTreeSections(strTree, strNewTree))
        bRebuilt = false;

    // The trees, the server list and the profile values of the answer go
    // in together; the server list and the values also when the trees
    // could not be rebuilt.
    if (bRebuilt)
    {
        group.files.Add(MakeReplacement(strNewTree, strTree, strUnique));
        group.files.Add(MakeReplacement(strNewPaths, strPaths, strUnique));
    }
    else
    {
        ReportFailure(__LINE__, "写入新文件失败: " + strNewTree + "," + strNewPaths);
    }
    int nInstall = InstallRebuilt(group.files.GetData(), (int)group.files.GetSize(), strDir, group.strProfileWrites,
                                  strProfile);
    ::DeleteFileA(strNewTree);
    ::DeleteFileA(strNewPaths);
    ::DeleteFileA(strWrites);
    for (INT_PTR i = 0; i < group.files.GetSize(); i++)
        ::DeleteFileA(group.files[i].strBuilt);
    if (!bRebuilt && nInstall == INSTALL_DONE)
        nInstall = INSTALL_KEPT_OLD;
    if (nInstall == INSTALL_KEPT_OLD)
    {
        ReportFailure(__LINE__, strTree + "," + strPaths + " 更新失败,保留原文件");
        return SERVER_SETTINGS_FAILED;
    }
    if (nInstall == INSTALL_NOT_RESTORED)
    {
        ReportFailure(__LINE__, strTree + "," + strPaths + " 更新失败,原文件未能全部恢复");
        return SERVER_SETTINGS_FAILED;
    }
    return SERVER_SETTINGS_APPLIED;
}

int ApplyServerSettings(const BYTE* pAnswer, int nLength, CString* pHomePage, CStringArray* pExpressions,
                        CStringArray* pGroups, int* pClassNumber)
{
    ServerSettingsPlan plan;
    const int nRead = ReadServerSettings(pAnswer, nLength, plan);
    if (nRead != SERVER_SETTINGS_APPLIED)
        return nRead;
    if (pHomePage != NULL && plan.bHasHomePage)
        *pHomePage = plan.strHomePage;
    if (pExpressions != NULL)
        pExpressions->Append(plan.expressions);
    if (pGroups != NULL)
        pGroups->Append(plan.groups);
    if (pClassNumber != NULL && plan.bHasClass)
        *pClassNumber = plan.nClassNumber;
    return InstallServerSettings(plan);
}

DWORD WINAPI LoginAnswerThreadProc(LPVOID pParam)
{
    LoginAnswerJob* pJob = (LoginAnswerJob*)pParam;
    long lTextLength = 0;
    if (pJob->pAnswer != NULL && pJob->nAnswerLength >= SETTINGS_ANSWER_TEXT_OFFSET)
        memcpy(&lTextLength, pJob->pAnswer + sizeof(PacketHead), sizeof(lTextLength));
    if (lTextLength <= 0 || lTextLength > pJob->nAnswerLength - SETTINGS_ANSWER_TEXT_OFFSET)
    {
        ::InterlockedExchange(&pJob->nState, LOGIN_JOB_COPIED);
        return 0;
    }
    int nCopy = SETTINGS_ANSWER_TEXT_OFFSET + (int)lTextLength;
    BYTE* pCopy = new BYTE[nCopy + 1];
    memcpy(pCopy, pJob->pAnswer, nCopy);
    pCopy[nCopy] = 0;
    pJob->pAnswer = pCopy;
    pJob->nAnswerLength = nCopy;
    ::InterlockedExchange(&pJob->nState, LOGIN_JOB_COPIED);

    pJob->nResult = ApplyServerSettings(pCopy, nCopy, pJob->pHomePage, pJob->pExpressions, pJob->pGroups,
                                        pJob->pClassNumber);
    // The job may be freed by the receiver of the notification: it is not
    // touched after the message.
    pJob->pAnswer = NULL;
    if (pJob->hNotifyWnd != NULL && !::IsWindow(pJob->hNotifyWnd))
        ReportFailure(__LINE__, "登录结果的接收窗口已不存在");
    if (pJob->hNotifyWnd != NULL)
        ::SendMessageA(pJob->hNotifyWnd, pJob->nMessage, pJob->nMessage + LOGIN_JOB_RESULT_OFFSET, (LPARAM)pJob);
    delete[] pCopy;
    return 0;
}

void StartLoginAnswerThread(LoginAnswerJob* pJob)
{
    if (pJob == NULL)
        return;
    ::InterlockedExchange(&pJob->nState, LOGIN_JOB_WAITING);
    DWORD dwId = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, LoginAnswerThreadProc, pJob, 0, &dwId);
    if (hThread == NULL)
        return;
    ::CloseHandle(hThread);
    while (::InterlockedCompareExchange(&pJob->nState, 0, 0) == LOGIN_JOB_WAITING)
        ::Sleep(20);
}
