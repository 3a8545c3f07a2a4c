// The page store.
#include "pages/PageConfig.h"
#include "datastore/DataFiles.h"
#include "pages/PageFrames.h"
#include "pages/KqChildFrame.h"
#include "pages/SystemPages.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/IniSectionRead.h"
#include "base/IniSectionMerge.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

void DefaultPrompt(LPCSTR lpszText)
{
    AfxMessageBox(lpszText, MB_OK | MB_ICONINFORMATION);
}

const char* const PAGE_STORE_FILE = "页面设置.cfg";

// Pages of these groups keep their section whatever it holds.
bool IsKeptGroup(long nGroup)
{
    return nGroup >= 1 && nGroup <= 20;
}

// A stored definition that may not stay: type 0 (a name without a section
// reads so), or a split page without its page file.
bool IsBadDefinition(const CPageDefine& define)
{
    if (define.pageType == 0)
        return true;
    return define.pageType == PAGE_TYPE_SPLIT &&
           GetFileAttributesA(GetPageFilePath(define, ".qte")) == INVALID_FILE_ATTRIBUTES;
}

void LogPageDrop(LPCSTR lpszName)
{
    CString strText;
    strText.Format("删除页面:%s", lpszName);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\PimDlgNewPage", 630, strText));
}

} // namespace

PageStorePromptFn g_pfnPageStorePrompt = DefaultPrompt;

CPageConfig* GetPageConfig()
{
    static CPageConfig s_config;
    return &s_config;
}

CPageConfig::CPageConfig(LPCSTR lpszPath) : m_strPath(lpszPath != NULL ? lpszPath : "") {}

CPageConfig::~CPageConfig() {}

CString CPageConfig::GetIniPath()
{
    if (m_strPath.IsEmpty())
        return GetSysPath(SYSPATH_SELFDIR) + PAGE_STORE_FILE;
    return m_strPath;
}

int CPageConfig::GetPageNames(CStringArray& arrNames)
{
    arrNames.RemoveAll();
    ReadIniSectionKeys(NULL, arrNames, GetIniPath());
    return (int)arrNames.GetSize();
}

BOOL CPageConfig::SectionExists(LPCSTR lpszName)
{
    CStringArray arrNames;
    GetPageNames(arrNames);
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
        if (arrNames[i].CompareNoCase(lpszName) == 0)
            return TRUE;
    return FALSE;
}

int CPageConfig::GetPageDefine(LPCSTR lpszName, CPageDefine& define)
{
    long nId = GetSystemPageId(lpszName);
    if (nId != 0)
    {
        define.name = lpszName;
        define.pageType = nId;
        define.showInMainMenu = 0;
        return -1;
    }
    if (!IsSafePageName(lpszName))
        return 0;
    define.name = lpszName;
    // The section read once, its values taken from it.
    const CIniSectionRead stored(lpszName, GetIniPath());
    define.hotKey = stored.String("快键", "");
    define.description = stored.String("描述", "");
    define.pageType = stored.Int("页面ID", 0);
    define.menuId = stored.Int("菜单ID", 0);
    define.mainMenuId = stored.Int("主菜单ID", 0);
    define.toolbarId = stored.Int("工具条ID", 0);
    define.showInMainMenu = stored.Int("在主菜单里显示", 1);
    define.SetMarketTypes(stored.String("打开类型", ""));
    define.openCode = stored.String("打开代码", "");
    define.noPaneResize = stored.Int("不允许改变窗口大小", 0);
    define.group = stored.Int("所属组别", 0);
    define.notOverwritable = stored.Int("不可覆盖", 0);
    define.fixedTabName = stored.String("固定分类页签名称", "");
    define.styleMask = stored.Int("适用风格", 65535);
    define.autoScale = stored.Int("自动缩放", 1);
    define.minWidth = stored.Int("最小宽度", 600);
    define.minHeight = stored.Int("最小高度", 400);
    if (!IsBadDefinition(define))
    {
        // Stored again since a sweep dropped it.
        TakeDroppedName(lpszName);
        return 1;
    }
    if (!IsKeptGroup(define.group))
        DropBadPages(define);
    return 0;
}

BOOL CPageConfig::TakeDroppedName(LPCSTR lpszName)
{
    for (INT_PTR i = 0; i < m_arrDropped.GetSize(); i++)
        if (m_arrDropped[i].CompareNoCase(lpszName) == 0)
        {
            m_arrDropped.RemoveAt(i);
            return TRUE;
        }
    return FALSE;
}

int CPageConfig::DropBadPages(const CPageDefine& found)
{
    CStringArray arrNames;
    GetPageNames(arrNames);
    const std::string strFound = FoldedIniName((LPCSTR)found.name);
    BOOL bFoundStored = FALSE;
    for (INT_PTR i = 0; i < arrNames.GetSize() && !bFoundStored; i++)
        bFoundStored = FoldedIniName((LPCSTR)arrNames[i]) == strFound;
    // A page an earlier sweep dropped, met again from a list of names read
    // before it: logged and gone then.
    if (TakeDroppedName(found.name) && !bFoundStored)
        return 0;
    // A name the store does not hold drops nothing: nothing to log.
    if (!bFoundStored)
        return 0;

    // The names whose section (the first of that name: the one the profile
    // functions read) a lookup would drop: by the same reads and rules,
    // system and unsafe names left alone.
    std::set<std::string> bad, read;
    bad.insert(strFound);
    read.insert(strFound);
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        const CString& strName = arrNames[i];
        if (!read.insert(FoldedIniName((LPCSTR)strName)).second || GetSystemPageId(strName) != 0 ||
            !IsSafePageName(strName))
            continue;
        CPageDefine define;
        define.name = strName;
        define.pageType = GetProfileInt(strName, "页面ID", 0);
        if (!IsBadDefinition(define))
            continue;
        define.group = GetProfileInt(strName, "所属组别", 0);
        if (!IsKeptGroup(define.group))
            bad.insert(FoldedIniName((LPCSTR)strName));
    }
    // One replacement of the store for them all. A name the store holds
    // more than once: its later sections come to be read as each one before
    // goes, so they go too while they hold bad definitions.
    std::map<std::string, bool> going;   // a name's sections so far all go
    std::vector<CString> dropped;
    const int nDropped =
        RemoveIniSections(GetIniPath(), [&](const std::string& strSection, const std::vector<std::string>& lines) {
            const std::string strName = FoldedIniName(strSection.c_str());
            auto it = going.find(strName);
            bool bGoes;
            if (it == going.end())
                bGoes = going[strName] = bad.count(strName) != 0;
            else if (it->second)
            {
                const CIniSectionRead stored(lines);
                CPageDefine define;
                define.name = strSection.c_str();
                define.pageType = stored.Int("页面ID", 0);
                define.group = stored.Int("所属组别", 0);
                bGoes = it->second = IsBadDefinition(define) && !IsKeptGroup(define.group);
            }
            else
                bGoes = false;
            if (bGoes)
                dropped.push_back(strSection.c_str());
            return bGoes;
        });
    // Each dropped page logged once, the one looked up first; the others
    // are remembered for the lookups of a list read before.
    LogPageDrop(found.name);
    BOOL bSkipFound = TRUE;   // its first section, logged above
    for (const CString& strName : dropped)
    {
        if (bSkipFound && FoldedIniName((LPCSTR)strName) == strFound)
        {
            bSkipFound = FALSE;
            continue;
        }
        LogPageDrop(strName);
        m_arrDropped.Add(strName);
    }
    return nDropped;
}

BOOL CPageConfig::WritePageDefine(const CPageDefine* pDefine, BOOL bForce)
{
    if (pDefine == NULL || (!bForce && pDefine->notOverwritable) || !IsSafePageName(pDefine->name))
        return FALSE;
    // The definition's values go in together, in one replacement of the store.
    IniSectionValues values;
    values.section = (LPCSTR)pDefine->name;
    values.entries = {{"快键", (LPCSTR)pDefine->hotKey},
                      {"描述", (LPCSTR)pDefine->description},
                      {"页面ID", std::to_string((int)pDefine->pageType)},
                      {"不可覆盖", std::to_string((int)pDefine->notOverwritable)},
                      {"固定分类页签名称", (LPCSTR)pDefine->fixedTabName},
                      {"不允许改变窗口大小", std::to_string((int)pDefine->noPaneResize)}};
    MergeIniSections(GetIniPath(), {values});
    return TRUE;
}

BOOL CPageConfig::DeletePage(const CPageDefine* pDefine, int nHow)
{
    if (pDefine == NULL || IsKeptGroup(pDefine->group))
        return FALSE;
    LogPageDrop(pDefine->name);
    if (!IsSafePageName(pDefine->name))
        return FALSE;
    if (nHow == PAGE_DELETE_FILE)
    {
        // The bytes of a damaged page file set aside go with the page.
        const CString strFile = GetPageFilePath(*pDefine, ".qte");
        ::DeleteFileA(strFile);
        ::DeleteFileA(GetDamagedFileAsidePath(strFile));
    }
    CString strPath = GetIniPath();
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return WriteProfileString(pDefine->name, NULL, NULL);
}

BOOL CPageConfig::DeletePageByName(LPCSTR lpszName)
{
    CPageDefine define;
    if (GetPageDefine(lpszName, define) != 1)
        return FALSE;
    return DeletePage(&define, PAGE_DELETE_FILE);
}

BOOL CPageConfig::RenamePage(LPCSTR lpszOld, LPCSTR lpszNew)
{
    if (lpszOld == NULL || lpszNew == NULL || *lpszNew == '\0' || lstrcmpiA(lpszOld, lpszNew) == 0)
        return FALSE;
    if (!IsSafePageName(lpszNew))
    {
        g_pfnPageStorePrompt(BadPageNameMessage());
        return FALSE;
    }
    CPageDefine oldDefine;
    if (GetPageDefine(lpszOld, oldDefine) == 0)
        return FALSE;
    CPageDefine probe;
    if (GetPageDefine(lpszNew, probe) != 0)
    {
        CString strText;
        strText.Format("页面 [%s] 已经存在,请换个名称。", lpszNew);
        g_pfnPageStorePrompt(strText);
        return FALSE;
    }
    CPageDefine newDefine(oldDefine);
    newDefine.name = lpszNew;
    CString strOldFile = GetPageFilePath(oldDefine, ".qte");
    const CString strNewFile = GetPageFilePath(newDefine, ".qte");
    if (GetFileAttributesA(strOldFile) != INVALID_FILE_ATTRIBUTES && !::MoveFileA(strOldFile, strNewFile))
        return FALSE;
    // The bytes of a damaged page file set aside follow the page's name (a
    // copy left under the new name by an earlier page of that name goes).
    const CString strOldAside = GetDamagedFileAsidePath(strOldFile);
    if (GetFileAttributesA(strOldAside) != INVALID_FILE_ATTRIBUTES)
        ::MoveFileExA(strOldAside, GetDamagedFileAsidePath(strNewFile), MOVEFILE_REPLACE_EXISTING);
    WritePageDefine(&newDefine, TRUE);
    DeletePage(&oldDefine, PAGE_DROP_SECTION);
    return TRUE;
}

int CPageConfig::IsUserPage(const CPageDefine* pDefine)
{
    if (pDefine == NULL)
        return 0;
    if (IsSystemPageName(pDefine->name))
        return -1;
    return SectionExists(pDefine->name) ? 1 : 0;
}

BOOL CPageConfig::FindPageForStock(const DragDataParam* pSelection, CPageDefine& define, const CPageDefine* pCurrent)
{
    if (pSelection == NULL)
        return FALSE;
    long nGroup = pCurrent != NULL ? pCurrent->group : 1;
    if (nGroup < 1 || nGroup == 2)
        nGroup = 1;
    CString strCode(pSelection->key.szCode, 6);
    int nEnd = strCode.FindOneOf(CString("\0 ", 2));
    if (nEnd >= 0)
        strCode = strCode.Left(nEnd);
    CStringArray arrNames;
    GetPageNames(arrNames);
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        if (GetPageDefine(arrNames[i], define) == 0 || define.group != nGroup ||
            GetDisplaySettings()->TestPageStyle(define.styleMask) == 0)
            continue;
        if ((!strCode.IsEmpty() && define.openCode.Find(strCode) >= 0) ||
            define.IsMarketTypeAllowed(pSelection->key.wMarketType))
            return TRUE;
    }
    return FALSE;
}

namespace {

const CPageDefine* PageOrActive(const CPageDefine* pDefine)
{
    if (pDefine != NULL)
        return pDefine;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    return pFrame != NULL ? &pFrame->GetPageDefineRef() : NULL;
}

} // namespace

int CPageConfig::ReadPageList(LPCSTR lpszKey, CStringArray& arrOut, const CPageDefine* pDefine)
{
    arrOut.RemoveAll();
    pDefine = PageOrActive(pDefine);
    if (pDefine == NULL || !IsSafePageName(pDefine->name))
        return 0;
    CString strValue = GetProfileString(pDefine->name, lpszKey, "");
    if (strValue.IsEmpty())
        return 0;
    return SplitString(strValue, ",", arrOut);
}

BOOL CPageConfig::WritePageValue(LPCSTR lpszKey, LPCSTR lpszValue, const CPageDefine* pDefine)
{
    pDefine = PageOrActive(pDefine);
    if (pDefine == NULL || !IsSafePageName(pDefine->name))
        return FALSE;
    return WriteProfileString(pDefine->name, lpszKey, lpszValue);
}
