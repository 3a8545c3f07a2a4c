// The workspace store: named, ordered groups of stored pages in
// Setting\WindowTab.ini (one section per workspace, one "page=page" entry
// per page) and the current workspace in the application profile
// ([TAB页面分组] TAB页面分组).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CPageDefine;

// The current workspace named by the profile (empty: none).
CString GetCurrentWorkspace();
void SetCurrentWorkspace(LPCSTR lpszName);

// Writes "page=page" into the current workspace (the file is made when
// missing); 0 and nothing written without a current workspace.
BOOL AddPageToCurTabGroup(const CPageDefine* pDefine);
// Deletes the page's entry of the current workspace; 0 without one.
BOOL RemovePageFromCurTabGroup(LPCSTR lpszPage);

// The workspace names in file order (none without the file); the count.
int GetWorkspaceNames(CStringArray& arrNames);
// The entry keys of the workspace in file order; 0 when the file or the
// section cannot be read.
int GetWorkspaceEntries(LPCSTR lpszWorkspace, CStringArray& arrKeys);
// The value of an entry; FALSE when it has none.
BOOL ReadWorkspaceEntry(LPCSTR lpszWorkspace, LPCSTR lpszKey, CString& strValue);
// Writes an entry (a null value deletes the key, a null key the whole
// workspace). The store file is made first when it is missing, so the
// dialog's changes are kept.
BOOL WriteWorkspaceEntry(LPCSTR lpszWorkspace, LPCSTR lpszKey, LPCSTR lpszValue);
// The first workspace whose name equals the name in any letter case, or -1.
int FindWorkspaceName(const CStringArray& arrNames, LPCSTR lpszName);
