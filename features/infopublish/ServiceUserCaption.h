// The publishing and maintenance dialogs name the logged-in service user in
// their caption.
#pragma once
#include "fw/afxwin.h"

class CUserServiceInfo;

// Appends "    账号:[<login id>]名称[<user name>]" to the window's caption.
void ShowServiceUserInCaption(CWnd* pWnd, const CUserServiceInfo* pService);
