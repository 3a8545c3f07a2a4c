// CCommandLineInfo: what the command line asks the application to do
// (CWinApp::ParseCommandLine fills it, ProcessShellCommand carries it out).
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/String.h"

class CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo();
    virtual ~CCommandLineInfo();

    // One argument: bFlag when it started with '-' or '/' (removed),
    // bLast for the last argument.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister,
           FileNothing = -1 } m_nShellCommand;

    CString m_strFileName;      // not for FileNew
    CString m_strPrinterName;   // FilePrintTo only
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const TCHAR* pszParam);
    void ParseLast(BOOL bLast);
};
