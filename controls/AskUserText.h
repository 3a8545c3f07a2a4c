// AskUserText: one line of text asked with the public input dialog under a
// title and a prompt; empty when the user cancels. With pNames the dialog
// itself refuses names already in the list.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

CString AskUserText(CWnd* pParent, LPCSTR lpszTitle, LPCSTR lpszPrompt, LPCSTR lpszDefault = "",
                    CStringArray* pNames = NULL);
