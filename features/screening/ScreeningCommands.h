// The page frame's 27189: the one 系统选股 window, made and shown while none
// is open (an open one is left as it is). InstallScreeningCommands hands
// it to the page frame's hook.
#pragma once
#include "fw/afxwin.h"

class QajDlgSrvCondition;

void OpenServerScreening(CWnd* pFrame);
void InstallScreeningCommands();
// The program's 系统选股 window while it exists, else null.
QajDlgSrvCondition* GetServerScreeningWindow();
