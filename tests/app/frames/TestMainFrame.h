// The main frame a frames test works in.
#pragma once
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include <stdlib.h>
#include <string.h>

// Points the application's profile at Setting\Torquelin.ini of the client
// folder, loads the main frame and registers the page templates; NULL when
// the frame does not load.
inline CMainFrame* OpenTestMainFrame()
{
    CVelmoranApp* pApp = GetVelmoranApp();
    CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    free((void*)pApp->m_pszProfileName);   // the application frees it with free()
    pApp->m_pszProfileName = _strdup(strProfile);
    OptionFilePath = strProfile;
    CMainFrame* pMain = new CMainFrame;
    if (!pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return NULL;
    pApp->m_pMainWnd = pMain;
    pApp->RegisterPageTemplates();
    return pMain;
}
