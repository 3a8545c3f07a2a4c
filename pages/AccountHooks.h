// The account commands seen from the page frame: the password change dialog
// and its answer live in a library above the frame, which reaches them
// through these hooks; the program fills them at start-up.
#pragma once
#include "fw/afxwin.h"

struct CommEventRecord;

enum
{
    ID_CHANGE_PASSWORD = 30057,      // "修改密码..."
    ID_INFO_RESERVATION = 30067,     // the information-column dialog, reservation mode
    ANSWER_PASSWORD_CHANGE = 268,
};

// Runs the password change dialog for the frame and sends its request.
typedef INT_PTR (*RunPasswordChangeFn)(CWnd* pFrame);
extern RunPasswordChangeFn g_pfnRunPasswordChange;
// Takes a type-268 answer (its bytes as received); 1 when a text was shown.
typedef int (*PasswordChangeAnswerFn)(CWnd* pOwner, const BYTE* pPacket, int nLength);
extern PasswordChangeAnswerFn g_pfnPasswordChangeAnswer;

// Command 30057 of the frame: TRUE (handled) also without the hook.
BOOL RunFramePasswordChange(CWnd* pFrame);
// A complete answer reaching the frame: a type-268 one goes to the hook.
void TakeFrameAccountAnswer(CWnd* pFrame, const CommEventRecord& answer);

// The information-column dialog in its reservation mode, run modally
// without a parent; nInitialItem (-1: none) is the item to select once the
// list arrived. Null until installed.
typedef void (*RunInfoReservationFn)(int nInitialItem);
extern RunInfoReservationFn g_pfnRunInfoReservation;

// The information-grade application wizard: the account library runs it
// modally (made without a parent, destroyed after); null until installed.
typedef void (*RunGradeWizardFn)();
extern RunGradeWizardFn g_pfnRunGradeWizard;
// The wizard's window while it is open, else null (kept by the wizard).
extern CWnd* g_pGradeWizardWnd;
// With bCheckSetting, nothing when [GradeAutoUpdatePrompt] AutoUpdatePrompt
// of the application profile is not 0; otherwise the wizard runs.
void ShowGradeWizardPrompt(int bCheckSetting);
// The grade prompt with a text (sub-command 109): unless [GradeAutoUpdatePrompt]
// AutoUpdatePrompt is set, the close prompt with the text; its box
// 下次不再提示。 becomes the key, and 确定 goes on to the grade wizard's
// prompt. The text was made by malloc and is freed here.
void ShowGradeTextPrompt(char* pszText);
// The user-service table arrived: the open wizard gets "PIM QAJ HqjyData"
// with wParam 2 and the record {16, 0, 39, 0}. FALSE when none is open.
BOOL SendGradeServiceRecord();
