// After a password change the server accepted, the program must log in with
// the new password: the quote link's login data and the saved (protected)
// password are replaced. Until the answer comes, the request's user and new
// password wait here in memory only; any type-268 answer ends the wait.
#pragma once
#include "fw/afx.h"

class CCommConnection;

// Keeps the user and the new password of the request just sent (replacing
// and wiping an earlier one); strNew is wiped.
void RememberPasswordChange(const CString& strUser, CString& strNew);
// Wipes what is kept.
void ForgetPasswordChange();
// Whether a change waits for its answer (tests).
bool IsPasswordChangePending();

enum
{
    CHANGED_LINK = 0x01,        // the link's login data
    CHANGED_SERVER = 0x02,      // the saved password of the quote server record
    CHANGED_COMMON = 0x04,      // the saved common password of the site
};

// Applies the kept change when its user is the link's login user: the
// link's password, and the saved password where one is saved for that user
// (the common login's, else the current quote server record's), protected as
// the settings keep it. The settings file is the program's without
// lpszFile. Then forgets the change. CHANGED_* bits of what was replaced; 0
// without a kept change, for another user, or for a password too long for
// the login fields (PASSWORD_NEW_MAX; the dialog takes no longer one).
int ApplyPasswordChange(CCommConnection* pLink, LPCSTR lpszFile = NULL);
