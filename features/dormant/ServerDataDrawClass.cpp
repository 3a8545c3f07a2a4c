/*
 * Registers the chart windows' class unless the instance already has it; no background brush is
 * set, so erasing fills nothing and painting must cover the window.
 */
#include "features/dormant/ServerDataDrawClass.h"
#include "fw/afxwin.h"

void RegisterServerDataDrawClass()
{
    HINSTANCE hInstance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfoA(hInstance, SERVER_DATA_DRAW_CLASS, &wc))
        return;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = SERVER_DATA_DRAW_CLASS;
    if (!AfxRegisterClass(&wc))
        AfxThrowResourceException();
}
