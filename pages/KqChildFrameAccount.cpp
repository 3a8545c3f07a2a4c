// The page frame's share of the account commands: command 30057 opens the
// password change through its hook, and a type-268 answer reaching the
// frame goes to the answer hook.
#include "pages/AccountHooks.h"
#include "base/CommEventRecord.h"

RunPasswordChangeFn g_pfnRunPasswordChange = NULL;
PasswordChangeAnswerFn g_pfnPasswordChangeAnswer = NULL;

BOOL RunFramePasswordChange(CWnd* pFrame)
{
    if (g_pfnRunPasswordChange != NULL)
        g_pfnRunPasswordChange(pFrame);
    return TRUE;
}

void TakeFrameAccountAnswer(CWnd* pFrame, const CommEventRecord& answer)
{
    if (g_pfnPasswordChangeAnswer == NULL || answer.pPacket == NULL || answer.lReceived < 2)
        return;
    WORD wType;
    memcpy(&wType, answer.pPacket, sizeof(wType));
    if (wType == ANSWER_PASSWORD_CHANGE)
        g_pfnPasswordChangeAnswer(pFrame, answer.pPacket, (int)answer.lReceived);
}
