// The tab strip's push buttons and their profile actions.
#include "pages/CoolTabButton.h"
#include "base/AppProfile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "controls/BrushSelector.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"

namespace {
// While this is null, a button of kind 0 only writes a run-log line and RunAction returns FALSE.
CoolTabOpenInfoUrl s_pfnOpenUrl = NULL;
// While this is null, RunAction falls back to RunProgramFile.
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
    // For a target of "C:\a b\x.exe" -q, with the quotes, the file becomes C:\a b\x.exe and the
    // arguments keep their leading space, which later separates them from the file in the command
    // line. Without a closing quote all the rest is the file and there are no arguments.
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
    // Asked again because the file may have come from a split above, and because the whole-text
    // branch also accepts a folder. Only an existing .exe passes: a bare name without the
    // extension, a document or a batch file is refused and logged.
    DWORD dwAttr = ::GetFileAttributes(strFile);
    CString strExt = strFile.Right(4);
    strExt.MakeLower();
    if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0 || strExt != ".exe")
    {
        WriteRunLog("按钮目标不是可执行的程序文件: " + strTarget);
        return FALSE;
    }
    // The file is quoted again so that a path with spaces stays one word. CreateProcess takes the
    // command line as a writable buffer, hence GetBuffer, which is paired with ReleaseBuffer on
    // both ways out.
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
    // Closing the two handles only gives up our hold on them; the program goes on running and is
    // not waited for.
    strCmd.ReleaseBuffer();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CoolTabButton, CUxButton)
END_MESSAGE_MAP()

CoolTabButton::CoolTabButton(int nProfileId) : m_nProfileId(nProfileId), m_nActionKind(-1)
{
    // Id 0 stands for a button without a profile entry: the kind stays -1 and the texts stay
    // empty, so RunAction returns FALSE.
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
    // All three parts are needed, and further ones are ignored. An entry with only a caption and a
    // target leaves the fields as they were.
    if (parts.GetSize() > 2)
    {
        m_strCaption = parts[0];
        m_strTarget = parts[1];
        m_nActionKind = atoi(parts[2]);
    }
}

bool CoolTabButton::HasDropDownMenu() const
{
    // Goes by the control id of the live window, not by m_nProfileId, so the answer is false until
    // the window has been created.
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
        // The high word 0 makes it look like a menu choice. The send returns after the main window
        // has dealt with the command, and TRUE is returned whether or not anything handled it.
        pMain->SendMessage(WM_COMMAND, MAKEWPARAM(atoi(m_strTarget), 0), 0);
        return TRUE;
    }
    // A kind outside 0 to 2 is run as a program too.
    default:
        return s_pfnRun != NULL ? s_pfnRun(m_strTarget) : RunProgramFile(m_strTarget);
    }
}

void CoolTabButton::RenderButton(CDC& dc, bool)
{
    const bool bDisabled = !IsWindowEnabled();
    const bool bPushed = IsPushed() != FALSE;
    COLORREF crFrame, crFill;
    // A disabled button does not light up, even with the mouse over it.
    if (!bDisabled && (IsHover() || bPushed))
    {
        crFrame = ::GetSysColor(COLOR_HIGHLIGHT);
        crFill = bPushed ? HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 50, -50)
                         : HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 80, -66);
    }
    else
    {
        crFrame = ::GetSysColor(COLOR_BTNSHADOW);
        crFill = ::GetSysColor(COLOR_BTNFACE);
    }
    CRect rc;
    GetClientRect(&rc);
    {
        CPenSelector pen(dc.m_hDC, crFrame);
        CBrushSelector brush(dc.m_hDC, crFill);
        dc.Rectangle(&rc);
    }
    CRect rcContent = rc;
    if (IsSeparatedDropDown() || HasDropDownMenu())
    {
        // the arrow part at the right, behind a divider line
        CRect rcArrow;
        GetSplitRects(NULL, &rcArrow);
        // Without a split rectangle the arrow gets the last 11 pixels: in a client area 60 wide it
        // spans 49 to 60, and the content is centred in 0 to 49.
        if (rcArrow.IsRectEmpty())
            rcArrow.SetRect(rc.right - 11, rc.top, rc.right, rc.bottom);
        rcContent.right = rcArrow.left;
        {
            CPenSelector pen(dc.m_hDC, crFrame);
            dc.MoveTo(rcArrow.left, rc.top + 2);
            dc.LineTo(rcArrow.left, rc.bottom - 2);
        }
        const int cx = (rcArrow.left + rcArrow.right) / 2, cy = (rc.top + rc.bottom) / 2 - 1;
        CPenSelector pen(dc.m_hDC, bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT));
        // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide and form a
        // triangle pointing down.
        for (int i = 0; i < 3; ++i)
        {
            dc.MoveTo(cx - 2 + i, cy + i);
            dc.LineTo(cx + 3 - i, cy + i);
        }
    }
    HICON hIcon = IsHover() ? GetHoverIcon() : GetNormalIcon();
    if (hIcon != NULL)
    {
        // The size used when the icon has no colour bitmap or cannot be queried.
        int cxIcon = 16, cyIcon = 16;
        ICONINFO info;
        if (::GetIconInfo(hIcon, &info))
        {
            BITMAP bm;
            if (info.hbmColor != NULL && ::GetObject(info.hbmColor, sizeof(bm), &bm))
            {
                cxIcon = bm.bmWidth;
                cyIcon = bm.bmHeight;
            }
            // GetIconInfo makes new bitmaps that the caller owns; without these deletions every
            // repaint would leak GDI objects.
            if (info.hbmColor != NULL)
                ::DeleteObject(info.hbmColor);
            if (info.hbmMask != NULL)
                ::DeleteObject(info.hbmMask);
        }
        ::DrawIconEx(dc.m_hDC, rcContent.left + (rcContent.Width() - cxIcon) / 2,
                     rcContent.top + (rcContent.Height() - cyIcon) / 2, hIcon, cxIcon, cyIcon, 0, NULL, DI_NORMAL);
        // An icon replaces the caption, so the text is not drawn as well.
        return;
    }
    CString strText;
    GetWindowText(strText);
    HGDIOBJ hFont = (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    // WM_GETFONT gives null for a window that was never given a font; the stock GUI font then
    // serves. The old font is selected back at the end, so the DC is left without a font it does
    // not own.
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hFont != NULL ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(strText, rcContent, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc.m_hDC, hOldFont);
}
