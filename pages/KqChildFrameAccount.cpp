// The page frame's share of the account commands: command 30057 opens the
// password change through its hook, and a type-268 answer reaching the
// frame goes to the answer hook; the information-grade wizard's prompt
// and the record its open window receives.
#include "pages/AccountHooks.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "datastore/DataPaths.h"

RunPasswordChangeFn g_pfnRunPasswordChange = NULL;
PasswordChangeAnswerFn g_pfnPasswordChangeAnswer = NULL;
RunGradeWizardFn g_pfnRunGradeWizard = NULL;
CWnd* g_pGradeWizardWnd = NULL;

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

void ShowGradeWizardPrompt(int bCheckSetting)
{
    if (bCheckSetting && GetIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, GetAppProfilePath()) != 0)
        return;
    if (g_pfnRunGradeWizard != NULL)
        g_pfnRunGradeWizard();
}

BOOL SendGradeServiceRecord()
{
    CWnd* pWizard = g_pGradeWizardWnd;
    if (pWizard == NULL || pWizard->m_hWnd == NULL || !::IsWindow(pWizard->m_hWnd))
        return FALSE;
    INT32 record[4] = { 16, 0, 39, 0 };   // fixed width in both builds
    pWizard->SendMessage(g_nMsgQajHqjyData, 2, (LPARAM)record);
    return TRUE;
}
