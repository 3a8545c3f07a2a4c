// The application object of Torqu.exe.
#pragma once
#include "fw/afxwin.h"

class CVelmoranApp : public CWinApp
{
public:
    CVelmoranApp();
    virtual BOOL InitInstance();

protected:
    DECLARE_MESSAGE_MAP()
};

// The application object; the first call builds it.
CVelmoranApp* GetVelmoranApp();
