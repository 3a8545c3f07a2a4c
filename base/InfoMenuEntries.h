// The entries of the main frame's information menu (资讯) and custom menu
// (定制), both built from Setting\InfoTree.ini, in the order the main frame
// numbers them: sections in file order, keys in file order, a
// "菜单分割条" key a separator that takes no number, a key without a link
// no entry. The information menu
// takes every section but those of the custom menu ("添加主菜单..."), the
// system sections ("_系统信息_...", "$$$$$$...") and the version mark that
// every settings file the server updates carries ("站点公共信息"); the
// custom menu takes the "添加主菜单..." sections. The page frame turns a
// menu command back into its entry through the same list.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

enum InfoMenuKind
{
    INFO_MENU_ENTRIES,
    CUSTOM_MENU_ENTRIES,
};

// The key that stands for a separator.
extern const char INFO_MENU_SEPARATOR_KEY[];
// The section whose keys go straight into the information menu.
extern const char INFO_MENU_DIRECT_SECTION[];
// The first part of the custom menu's section names.
extern const char CUSTOM_MENU_SECTION_PREFIX[];
// The commands of the custom menu's entries: entry n is
// CUSTOM_MENU_FIRST_COMMAND + n. The range is the custom menu's alone: the
// information menu's entries (28514 up) and the profile's link sections
// next to them (外部超连接设置 28574 and its keys 28575 up, 外部委托设置
// 28580 and its keys) keep theirs. Entries past the last command are not
// shown.
const UINT CUSTOM_MENU_FIRST_COMMAND = 31101;
const UINT CUSTOM_MENU_LAST_COMMAND = 31300;

// The commands of the information menu's entries: 28514 up, past the
// custom menu's placeholder (28573) and the profile's link sections
// (外部超连接设置 28574 and its keys 28575 up, 单独菜单项连接 28579 and
// 28586, 外部委托设置 28580 and its keys, 外部程序设置 28585), which keep
// their own commands. The information page's user-defined items take the
// same numbers. Entries past the last command are not shown.
const UINT INFO_MENU_FIRST_COMMAND = 28514;
const UINT INFO_MENU_LAST_COMMAND = 28690;
const UINT INFO_MENU_LINK_FIRST_COMMAND = 28573;
const UINT INFO_MENU_LINK_LAST_COMMAND = 28586;

// The command of the information menu's entry n (from 0); 0 when the menu
// has no command left for it.
UINT InfoMenuCommandOfEntry(int nEntry);
// The entry (from 0) of the information menu's command; -1 for a command
// that is no entry's.
int InfoMenuEntryOfCommand(UINT nID);

// Whether the section's entries belong to the menu of the kind.
bool IsInfoMenuSection(const CString& strSection, InfoMenuKind kind);

// The entry with the number (from 0) of the menu of the kind in the file
// (a plain name under Setting\): its link, key and section; FALSE when the
// menu has no such entry.
BOOL FindInfoMenuEntry(LPCSTR lpszFile, InfoMenuKind kind, int nNumber, CString& strLink, CString& strKey,
                       CString& strSection);
// The number of entries of the menu of the kind.
int CountInfoMenuEntries(LPCSTR lpszFile, InfoMenuKind kind);
