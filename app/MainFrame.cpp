// The main frame. So far it is the framework's MDI frame with the program's
// menu and title; the program's bars and relays come with the shell.
#include "app/MainFrame.h"
#include "base/MemHookPointers.h"
#include "formula/MemoryHooks.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The program shows the Office 2003 look.
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
}
CMainFrame::~CMainFrame() {}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The formula records, the chart code and the information code take
    // and release their shared objects through one allocator pair.
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    return CMDIFrameWnd::OnCreate(lpCreateStruct);
}
