// The page frame's block commands: the block manager (29998 mode 2, 30023
// mode 8), the block arithmetic (29810), the batch add (30039), the one "所属板块" window (30045)
// and the stock selection to switch to (29878) or overlay (29879) a
// security. InstallBlockCommands hands them to the page frame's hook.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
class CBlockIncludeDlg;

// Runs the command's dialog; FALSE for other commands.
BOOL RunBlockCommand(CKqChildFrame* pFrame, UINT nID);
void InstallBlockCommands();
// The program's "所属板块" window while it exists, else null.
CBlockIncludeDlg* GetBlockIncludeWindow();
