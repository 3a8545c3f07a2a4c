// CPageConfig: the page store SelfDir\页面设置.cfg, one ini section per user
// page, keyed by the page name (any case). One program-wide instance
// (GetPageConfig); it holds no page's values: every lookup reads the store
// (the page's section in one read, each value as a read of its key alone).
// Page files are SelfDir\<name>.qte. Every write replaces the store in one
// step: a save cut short leaves the old store whole.
//
// Only the user's own delete or rename removes a page file. A lookup that
// finds a bad definition, and a page whose file is gone, drop only the
// store section (pages of groups 1..20 keep it) and log "删除页面:%s"; a
// page whose file exists but does not read stays. The lookup that finds a
// bad definition drops every bad definition of the store with it, in the
// same one replacement of the store, and logs each (a name the store holds
// more than once loses its later sections with it while they hold bad
// definitions); a later lookup of one of those (a list of names read
// before) logs nothing again, nor does the lookup of a name the store does
// not hold (nothing is dropped).
// A name that could not name a file of the page folder (IsSafePageName)
// looks up as 0 and touches no file.
#pragma once
#include "market/CommSiteConfig.h"
#include "pages/PageDefine.h"

struct DragDataParam;

// How a page leaves the store.
enum
{
    PAGE_DROP_SECTION = 0,   // the section only: the page file stays
    PAGE_DELETE_FILE = 1,    // the user's delete: the page file goes as well
};

class CPageConfig : public CCommSiteConfig
{
public:
    // An empty path means SelfDir\页面设置.cfg.
    explicit CPageConfig(LPCSTR lpszPath = NULL);
    virtual ~CPageConfig();
    virtual CString GetIniPath();

    // 1 user page read; -1 system page name (type filled, nothing read);
    // 0 not found, unsafe name, or a bad definition (type 0, or a split
    // page without its page file), whose section is then dropped together
    // with those of every other bad definition of the store.
    int GetPageDefine(LPCSTR lpszName, CPageDefine& define);
    // Writes 快键, 描述, 页面ID, 不可覆盖, 固定分类页签名称, 不允许改变窗口大小;
    // 0 for null, an empty or unsafe name, or 不可覆盖 without force.
    BOOL WritePageDefine(const CPageDefine* pDefine, BOOL bForce);
    // Refused (0) for null or a page of group 1..20; else logs "删除页面:%s",
    // removes the page file with PAGE_DELETE_FILE, and deletes the section.
    BOOL DeletePage(const CPageDefine* pDefine, int nHow = PAGE_DROP_SECTION);
    // The user's delete of a stored page by name; 0 when not found.
    BOOL DeletePageByName(LPCSTR lpszName);
    // 1 renamed (page file moved, new section written, old one deleted);
    // 0 for equal names (any case), an empty or unsafe new name (with a
    // message), a missing old page or an existing new one (with a message).
    BOOL RenamePage(LPCSTR lpszOld, LPCSTR lpszNew);
    // -1 system name; 1 a section of that name; 0 otherwise.
    int IsUserPage(const CPageDefine* pDefine);
    // The first stored page of the caller's group (group 2 and below 1 count
    // as 1) for the current style whose open codes hold the security's code,
    // else whose masks accept its market type. 1 found (define filled).
    BOOL FindPageForStock(const DragDataParam* pSelection, CPageDefine& define, const CPageDefine* pCurrent);
    // The ","-separated list under the key of the page's section (null: the
    // active page frame's page); its count.
    int ReadPageList(LPCSTR lpszKey, CStringArray& arrOut, const CPageDefine* pDefine);
    BOOL WritePageValue(LPCSTR lpszKey, LPCSTR lpszValue, const CPageDefine* pDefine);
    // The section names of the store, in file order.
    int GetPageNames(CStringArray& arrNames);

private:
    BOOL SectionExists(LPCSTR lpszName);
    // Logs and drops the bad definition found by a lookup and every other
    // bad definition of the store, in one replacement; the number of
    // sections dropped.
    int DropBadPages(const CPageDefine& found);
    // The names a sweep dropped that no lookup has met since; a name taken
    // out here was in it.
    BOOL TakeDroppedName(LPCSTR lpszName);
    CString m_strPath;
    CStringArray m_arrDropped;
};

// The one page store, made on first use.
CPageConfig* GetPageConfig();

// The message the page store shows (a message box owned by the program's
// main window); tests may put their own in its place.
typedef void (*PageStorePromptFn)(LPCSTR lpszText);
extern PageStorePromptFn g_pfnPageStorePrompt;
