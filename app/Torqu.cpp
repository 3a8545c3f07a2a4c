// Entry point of Torqu.exe until the application shell stands on the framework.
#include "fw/afx.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(NULL, "行情分析系统", "Torqu", MB_OK);
    return 0;
}
