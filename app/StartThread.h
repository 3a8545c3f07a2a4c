// CStartThread: a UI thread that loads the menu page SelfMenu\mainmenu.htm
// into a hidden view of the program's HTML renderer, so that the page is
// read before it is shown. Nothing in this program starts it.
#pragma once
#include "fw/afxwin.h"

class CHtmlWnd;

class CStartThread : public CWinThread
{
    DECLARE_DYNCREATE(CStartThread)
public:
    CStartThread();
    virtual ~CStartThread();

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs ExitInstance and deletes the thread object.
    void EndAndDelete();
    CHtmlWnd* GetView() const { return m_pView; }

protected:
    CHtmlWnd* m_pView;
};
