// The page frame's share of the account commands: command 30057 opens the
// password change through its hook, and a type-268 answer reaching the
// frame goes to the answer hook; the information-grade wizard's prompt
// and the record its open window receives; the user-service table answers
// (0x0C0A), which the open wizard sees and which, when the frame asked for
// them, tell the wizard through sub-command 110.
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "datastore/DataPaths.h"
#include "base/RunLog.h"
#include "market/UserServiceCodec.h"

RunPasswordChangeFn g_pfnRunPasswordChange = NULL;
PasswordChangeAnswerFn g_pfnPasswordChangeAnswer = NULL;
namespace {
const int GRADE_TEXT_TIMEOUT_MS = 1000000;
}

RunGradeWizardFn g_pfnRunGradeWizard = NULL;
RunInfoReservationFn g_pfnRunInfoReservation = NULL;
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

void ShowGradeTextPrompt(char* pszText)
{
    const CString strProfile = GetAppProfilePath();
    int nValue = GetIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, strProfile);
    if (nValue == 0 && g_frameWindowHooks.pfnRunTimedPrompt != NULL)
    {
        int nDontShowAgain = 0;
        const int nResult = g_frameWindowHooks.pfnRunTimedPrompt(AfxGetMainWnd(), pszText, GRADE_TEXT_TIMEOUT_MS,
                                                                  &nDontShowAgain);
        nValue = nDontShowAgain;
        WriteIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", nValue, strProfile);
        if (nResult == IDOK)
            ShowGradeWizardPrompt(1);
    }
    WriteIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", nValue, strProfile);
    free(pszText);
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

namespace {

enum
{
    SERVICE_REQUESTER_OFFSET = 4,
    SERVICE_LENGTH_OFFSET = 16,
    SERVICE_BODY_OFFSET = 20,
    SUB_GRADE_SERVICE_TABLE = 110,
};

} // namespace

BOOL CKqChildFrame::OnUserServiceAnswer(const CommEventRecord& answer)
{
    if (answer.pPacket == NULL || answer.lReceived < SERVICE_BODY_OFFSET)
        return FALSE;
    CWnd* pWizard = g_pGradeWizardWnd;
    if (pWizard != NULL && pWizard->m_hWnd != NULL && ::IsWindow(pWizard->m_hWnd))
        pWizard->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
    long lRequester, lLength;
    memcpy(&lRequester, answer.pPacket + SERVICE_REQUESTER_OFFSET, sizeof(lRequester));
    if (lRequester != (long)(INT_PTR)this)
        return FALSE;
    memcpy(&lLength, answer.pPacket + SERVICE_LENGTH_OFFSET, sizeof(lLength));
    if (lLength < 0 || lLength > answer.lReceived - SERVICE_BODY_OFFSET)
    {
        CString strLog;
        strLog.Format("用户服务应答的长度%ld超出收到的%ld字节", lLength, answer.lReceived);
        WriteRunLog(strLog);
    }
    else
    {
        // The table rebuilds the left information page and the information tree.
        ServiceAnswerMap map;
        CString strError;
        if (CheckServicePacket(map, answer.pPacket + SERVICE_BODY_OFFSET, (int)lLength, strError) == 0)
            BuildLeftInfoPage(&map, &answer);
        FreeServiceAnswerMap(map);
    }
    if (m_hWnd != NULL)
        ::PostMessageA(m_hWnd, g_nMsgGetPimMain, g_nMsgGetPimMain + SUB_GRADE_SERVICE_TABLE, 0);
    return TRUE;
}
