// The numbers of the keyboard wizard: the quick codes that a typed number
// stands for (a report of the quote board, a ranking, an information menu),
// the page type that a wizard text or a report parameter opens, and the
// program-wide copy of the last security the wizard chose.
#pragma once
#include "fw/afx.h"
#include "base/DragDataParam.h"

// The report a quick code selects.
struct QuickCodeView
{
    long lKind;       // 130 quote board, 272 ranking, 80 information menu
    long lSelector;   // sub-kind (ranking count in the top byte) or menu command
    short nThird;     // market type, or 28513 for the information menus
};

// 1 and the report of a known quick code (1-7, 9, 31, 60-69, 71-76, 80-87,
// 89, and four digits 80nn-86nn, 89nn: ranking of the two-digit code with
// nn in the top byte of the selector); 0 and an empty triple otherwise.
int GetQuickCodeView(QuickCodeView* pOut, int nCode);

// The page type a wizard text opens: code 4101 (a block) 26201; an empty
// text 26201 when the last chosen security is a block entry, else -1; one
// character read as a number: 0 gives 30121, a known quick code 26201;
// two or four characters: 1 and 2 give 26023, 5 gives -5 (the current
// page with the view's stock), 6 gives 26236, 9 gives 29797 (the drawing
// toolbar), 10 gives 28491, known quick codes 60-69 give 26201, 71-76
// 28691, 80-89 and 80nn-89nn 29856; anything else -1.
int MapWizardNumberToCommand(const CString& strText, int nCode);
// The page command of a report parameter (kind, sub-kind, market type):
// -1 for null, 26201 for kind 130, for kind 272 29856 when the sub-kind's
// low byte is 'J' (a multi-stock ranking) else 26201, -1 for other kinds.
int GetWizardRecordCommand(const StockInfoRecord* pRecord);

// The program-wide copy of the wizard's last security or index choice: the
// program-wide drag-data block (GetDragData), whose text and key the page
// views' Enter reads.
DragDataParam& LastWizardChoice();

// The multi-day prompt switch: while on, the multi-day command (29852) asks
// for the period; the period shortcut turns it off around its own command.
extern BOOL g_bMultiDayPrompt;
