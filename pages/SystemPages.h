// The system pages (seventeen built-in names, each bound to a page type)
// and the small functions around page names: which names are system pages,
// which names may name a page file, the page file path and the start page.
#pragma once
#include "fw/afx.h"

class CPageDefine;

// True when the name (any case) is a system page name. With pList, the list
// of every system name is written there ("以下为系统页面名称:\r\n" and one
// "   (%2i)、%s\r\n" line per page) and the answer is still given.
BOOL IsSystemPageName(LPCSTR lpszName, CString* pList = NULL);
// IsSystemPageName of the definition's name; 0 for null.
BOOL IsSystemPage(const CPageDefine* pDefine, CString* pList = NULL);
// The page type of a system name (a file extension is removed first); 0
// when the name is no system page.
long GetSystemPageId(LPCSTR lpszName);
// The name of a system page type; empty when none.
CString GetSystemPageName(long nPageType);
// The number of system pages and the type of the n-th (table order).
int GetSystemPageCount();
long GetSystemPageTypeAt(int n);

// A page name that may stand for a file of the page folder: not empty, not
// "." or "..", not a device name (CON, NUL, COM1 ...), and none of
// \ / : * ? " < > | nor a control character.
BOOL IsSafePageName(LPCSTR lpszName);
// The refusal of a name IsSafePageName turns down, with the marks it lists.
CString BadPageNameMessage();
// SelfDir\ + name + extension (".qte"); empty when the name is not safe.
CString GetPageFilePath(const CPageDefine& define, LPCSTR lpszExtension);
// The start page: profile [页面] 缺省页面, else the current window style's
// default page, else "报价".
CString GetDefaultPageName();
