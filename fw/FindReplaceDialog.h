// CFindReplaceDialog: the system's modeless Find and Replace dialogs.
// Allocate it with new: it deletes itself when its window goes. The owner
// receives the registered FINDMSGSTRING message for each action; GetNotifier
// turns its lParam back into the dialog.
#pragma once
#include "fw/CommonDialog.h"
#include "fw/String.h"

class CFindReplaceDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    virtual ~CFindReplaceDialog();

    FINDREPLACE m_fr;

    // Opens the dialog (modeless): Find only, or Find and Replace.
    virtual BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = NULL,
                        DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = NULL);

    static CFindReplaceDialog* PASCAL GetNotifier(LPARAM lParam);

    CString GetFindString() const { return CString(m_fr.lpstrFindWhat); }
    CString GetReplaceString() const { return CString(m_fr.lpstrReplaceWith); }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    // The dialog is closing: forget it.
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

protected:
    virtual void PostNcDestroy();

    TCHAR m_szFindWhat[128];
    TCHAR m_szReplaceWith[128];
};
