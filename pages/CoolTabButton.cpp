// The tab strip's push buttons and their profile actions.
#include "pages/CoolTabButton.h"
#include "base/AppProfile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"

namespace {
CoolTabOpenInfoUrl s_pfnOpenUrl = NULL;
CoolTabRunProgram s_pfnRun = NULL;
}

void SetCoolTabActionHooks(CoolTabOpenInfoUrl pfnOpenUrl, CoolTabRunProgram pfnRun)
{
    s_pfnOpenUrl = pfnOpenUrl;
    s_pfnRun = pfnRun;
}

BOOL RunProgramFile(LPCSTR lpszTarget)
{
    CString strTarget = lpszTarget != NULL ? lpszTarget : "";
    strTarget.Trim();
    if (strTarget.IsEmpty())
        return FALSE;
    // The program file: a quoted first word, else the whole text when it
    // names a file, else the first word.
    CString strFile, strArgs;
    if (strTarget[0] == '"')
    {
        int nEnd = strTarget.Find('"', 1);
        strFile = nEnd > 0 ? strTarget.Mid(1, nEnd - 1) : strTarget.Mid(1);
        strArgs = nEnd > 0 ? strTarget.Mid(nEnd + 1) : CString();
    }
    else if (::GetFileAttributes(strTarget) != INVALID_FILE_ATTRIBUTES)
        strFile = strTarget;
    else
    {
        int nSpace = strTarget.Find(' ');
        strFile = nSpace > 0 ? strTarget.Left(nSpace) : strTarget;
        strArgs = nSpace > 0 ? strTarget.Mid(nSpace) : CString();
    }
    DWORD dwAttr = ::GetFileAttributes(strFile);
    CString strExt = strFile.Right(4);
    strExt.MakeLower();
    if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0 || strExt != ".exe")
    {
        WriteRunLog("按钮目标不是可执行的程序文件: " + strTarget);
        return FALSE;
    }
    CString strCmd = "\"" + strFile + "\"" + strArgs;
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof(pi));
    if (!::CreateProcessA(strFile, strCmd.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
    {
        strCmd.ReleaseBuffer();
        WriteRunLog("按钮程序无法启动: " + strFile);
        return FALSE;
    }
    strCmd.ReleaseBuffer();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CoolTabButton, CUxButton)
END_MESSAGE_MAP()

CoolTabButton::CoolTabButton(int nProfileId) : m_nProfileId(nProfileId), m_nActionKind(-1)
{
    if (m_nProfileId != 0)
        LoadAction();
}

CoolTabButton::~CoolTabButton() {}

void CoolTabButton::LoadAction()
{
    CString strKey, strValue;
    strKey.Format("%d", m_nProfileId);
    if (!ReadAppProfileString("TAB添加按钮", strKey, "", strValue) || strValue.IsEmpty())
        return;
    CStringArray parts;
    SplitString(strValue, ";", parts);
    if (parts.GetSize() > 2)
    {
        m_strCaption = parts[0];
        m_strTarget = parts[1];
        m_nActionKind = atoi(parts[2]);
    }
}

bool CoolTabButton::HasDropDownMenu() const
{
    return m_hWnd != NULL && ::GetDlgCtrlID(m_hWnd) == 1204;
}

BOOL CoolTabButton::RunAction()
{
    // A button without an entry has nothing to run.
    if (m_strTarget.IsEmpty())
        return FALSE;
    switch (m_nActionKind)
    {
    case 0:
        if (s_pfnOpenUrl != NULL)
            return s_pfnOpenUrl(m_strTarget);
        WriteRunLog("信息页面尚不能打开: " + m_strTarget);
        return FALSE;
    case 1:
        return s_pfnRun != NULL ? s_pfnRun(m_strTarget) : RunProgramFile(m_strTarget);
    case 2:
    {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain == NULL)
            return FALSE;
        pMain->SendMessage(WM_COMMAND, MAKEWPARAM(atoi(m_strTarget), 0), 0);
        return TRUE;
    }
    default:
        return s_pfnRun != NULL ? s_pfnRun(m_strTarget) : RunProgramFile(m_strTarget);
    }
}
