// CVelmoranApp: the program's application object: the start-up sequence
// (agreement, one running copy, configuration, registry entries, main
// frame, page templates, start page), the exit, which ends the process at
// once, and the agreement command.
#pragma once
#include "market/CommSiteConfig.h"
#include "pages/KqControlApp.h"

class CKqMultiDocTemplate;

class CVelmoranApp : public CKqControlApp, public CCommSiteConfig
{
public:
    CVelmoranApp();
    virtual ~CVelmoranApp();

    // Puts the crash-report filter over the whole run.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual BOOL OnIdle(LONG lCount);
    // Ends the process at once (exit code 0); the base exit runs only when
    // that fails.
    virtual int ExitInstance();
    // Setting\Communication.ini.
    virtual CString GetIniPath();

    // The agreement step: start mode while m_bAgreed is 0, else view mode.
    void OnAgreement();
    // Ends a process (0: the other running copy of this executable); TRUE
    // when it was terminated.
    BOOL ForceExit(DWORD dwProcessId);
    // Records the executable path under HKLM ...\KqVelmoran\FilePath and
    // registers RUVazirev.ocx of the program folder when present.
    static void RegisterProgramPath();
    // Creates the seventeen page templates and enters them in the document
    // manager (made on the first) and the page-type map.
    void RegisterPageTemplates();

    CKqMultiDocTemplate* m_pQuoteTemplate;
    void* m_pReserved;
    BYTE m_bAgreed;
    long m_nReserved;

protected:
    afx_msg void OnViewAgreement();
    afx_msg void OnNewQuoteWindow();
    afx_msg void OnAppAbout();
    afx_msg void OnTipOfTheDay();
    DECLARE_MESSAGE_MAP()
};

// Profile [UserData] NewsExpressInfoOpen, read at start-up for the
// information module: g_lNewsExpressOpen (pages/InfoCommandHooks.h).

// The application object; the first call builds it.
CVelmoranApp* GetVelmoranApp();

// Registry values under HKEY_LOCAL_MACHINE\software\<company>\<application>
// \<section>: with a name and data a REG_SZ value is written; with a name
// and no data the value is deleted; with no name the section key is
// deleted. TRUE on success.
BOOL RegWriteProgramString(LPCSTR lpszCompany, LPCSTR lpszApplication, LPCSTR lpszSection, LPCSTR lpszName,
                           LPCSTR lpszData);
CString RegReadProgramString(LPCSTR lpszCompany, LPCSTR lpszApplication, LPCSTR lpszSection, LPCSTR lpszName,
                             LPCSTR lpszDefault);
// The location the crash filter reports.
#define CRASH_LOCATION_ENTRY "ExceptionAttacher - AfxWinMain"
