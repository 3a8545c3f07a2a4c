// The application object: starts the main frame. Start-up steps of the
// program (agreement, single instance, profile, pages) come with the shell.
#include "app/VelmoranApp.h"
#include "app/MainFrame.h"
#include "app/Resource.h"

BEGIN_MESSAGE_MAP(CVelmoranApp, CWinApp)
    ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
END_MESSAGE_MAP()

// The framework's one application object: built by the program's start-up
// in its place of the order (ProgramStartup.cpp), destroyed at the run-time
// exit.
CVelmoranApp* GetVelmoranApp()
{
    static CVelmoranApp s_app;
    return &s_app;
}

CVelmoranApp::CVelmoranApp() {}

BOOL CVelmoranApp::InitInstance()
{
    InitCommonControls();
    CMainFrame* pFrame = new CMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME))
    {
        delete pFrame;
        return FALSE;
    }
    m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    pFrame->UpdateWindow();
    return TRUE;
}
