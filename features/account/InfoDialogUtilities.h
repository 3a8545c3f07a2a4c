// Small dialog helpers of the account dialogs: combo item data, trimmed
// control texts, a list view filled from a row table, a text re-encoded to
// the system code page, and the "not verified" notice.
#pragma once
#include "fw/afxwin.h"
#include "features/account/InfoTableRows.h"

class CComboBox;
class CListCtrl;

// data := 0; 0 for a null combo box; a negative index means the current
// selection (0 when there is none); else data := that item's data, 1.
int GetComboItemData(CComboBox* pCombo, DWORD_PTR& dwData, int nIndex);
// The same for a dialog's control; 0 for a null dialog or a missing control.
int GetDlgComboItemData(CWnd* pDialog, UINT nId, DWORD_PTR& dwData, int nIndex);
// The control's (window's) text without white space at either end: 1 when
// it is not empty; 0 and the empty text for a null dialog or a missing
// control.
int GetDlgItemTextTrimmed(CWnd* pDialog, UINT nId, CString& strText);
int GetWindowTextTrimmed(CWnd* pWnd, CString& strText);
// Fills the list view: row 0 of the table heads the columns (widths from
// the array, 80 pixels without one), the other rows are the items; the row
// nSelect is selected, focused and scrolled into view.
void FillTableList(CListCtrl* pList, const InfoTableRows& table, const int* pWidths, int nSelect, int bFullRow);
// The text decoded with the thread's code page and encoded again with the
// system ANSI code page; empty for an empty text.
CString ReencodeText(const CString& strText);
// The notice for a user whose login was not verified: the profile text of
// [MQ_ZXINFO_HELP] MQ_NoUerLogin ("\r\n" escapes made line breaks), or the
// built-in one.
CString GetNotVerifiedText();
