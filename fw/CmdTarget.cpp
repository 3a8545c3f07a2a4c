// Command routing through message maps.
#include "fw/CmdTarget.h"
#include "fw/CmdUI.h"
#include "fw/ThreadState.h"
#include "fw/WinApp.h"

// Finds the handler for a command, notification or UI update in an object's message maps and calls
// it by the signature stored in the map entry. OnCmdMsg splits the code, walks the maps from
// derived class to base and passes the first match to _AfxDispatchCmdMsg, which either reports the
// handler or runs it. A FALSE result tells the caller that the command was not handled here. The
// wait-cursor and routing functions forward to the application object and the thread state.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
        { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 }
    };
    // The NULL base getter ends the chain: the walk in OnCmdMsg stops here without searching this
    // map.
    static const AFX_MSGMAP messageMap = { NULL, &_messageEntries[0] };
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

CCmdTarget::CCmdTarget()
{
}

CCmdTarget::~CCmdTarget()
{
}

void CCmdTarget::OnFinalRelease()
{
}

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
    UINT nMsg, UINT nCode, UINT nID)
{
    // The table must end with an AfxSig_end entry, since no count is passed. ID ranges include
    // both ends, and the first match wins, so entry order matters where ranges overlap.
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry)
    {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode &&
            nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return NULL;
}

BOOL AFXAPI _AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode,
    AFX_PMSG pfn, void* pExtra, UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    union MessageMapFunctions mmf;
    // The union reinterprets the generic pointer as the type nSig selects, so nSig must fit the
    // handler's real parameters.
    mmf.pfn = pfn;
    BOOL bResult = TRUE;   // default: handled

    if (pHandlerInfo != NULL)
    {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = mmf.pfn;
        return TRUE;
    }

    switch (nSig)
    {
    case AfxSigCmd_v:
        (pTarget->*mmf.pfnCmd_v_v)();
        break;
    case AfxSigCmd_b:
        bResult = (pTarget->*mmf.pfnCmd_b_v)();
        break;
    case AfxSigCmd_RANGE:
        (pTarget->*mmf.pfnCmd_v_u)(nID);
        break;
    case AfxSigCmd_EX:
        bResult = (pTarget->*mmf.pfnCmd_b_u)(nID);
        break;
    case AfxSigNotify_v:
    {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        (pTarget->*mmf.pfnNotify_v_NMHDR_pl)(pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSigNotify_b:
    {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        bResult = (pTarget->*mmf.pfnNotify_b_NMHDR_pl)(pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSigNotify_RANGE:
    {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        (pTarget->*mmf.pfnNotify_v_u_NMHDR_pl)(nID, pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSigNotify_EX:
    {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        bResult = (pTarget->*mmf.pfnNotify_b_u_NMHDR_pl)(nID, pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSigCmdUI:
    case AfxSigCmdUI_RANGE:
    {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        if (pCmdUI == NULL)
            return FALSE;
        // Cleared first so that a ContinueRouting call by the handler shows afterwards: the flag
        // turns TRUE, bResult becomes FALSE, and the flag is reset before returning.
        pCmdUI->m_bContinueRouting = FALSE;
        if (nSig == AfxSigCmdUI)
            (pTarget->*mmf.pfnCmdUI_v_C)(pCmdUI);
        else
            (pTarget->*mmf.pfnCmdUI_v_C_u)(pCmdUI, nID);
        bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        break;
    }
    default:
        // a window-message signature in a command slot: not ours
        bResult = FALSE;
        break;
    }
    (void)nCode;
    return bResult;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // the message number and code are packed into nCode
    UINT nMsg = 0;
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI)
    {
        // MAKELONG(-2, WM_NOTIFY) yields nMsg WM_NOTIFY and nCode 0xFFFE, so map entries must hold
        // the 16-bit code. A plain command has high word 0 and becomes WM_COMMAND below.
        nMsg = HIWORD(nCode);
        nCode = LOWORD(nCode);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMessageMap = GetMessageMap();
         pMessageMap != NULL && pMessageMap->pfnGetBaseMap != NULL;
         pMessageMap = (*pMessageMap->pfnGetBaseMap)())
    {
        const AFX_MSGMAP_ENTRY* lpEntry =
            AfxFindMessageEntry(pMessageMap->lpEntries, nMsg, (UINT)nCode, nID);
        // The first match ends the walk even when its handler returns FALSE; base-class entries
        // are then not tried.
        if (lpEntry != NULL)
            return _AfxDispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra,
                lpEntry->nSig, pHandlerInfo);
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    // Does nothing without an application object; otherwise the +1 has to be balanced by the -1 of
    // EndWaitCursor.
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(0);
}

CView* PASCAL CCmdTarget::GetRoutingView_()
{
    return AfxGetThreadState()->m_pRoutingView;
}

CFrameWnd* PASCAL CCmdTarget::GetRoutingFrame_()
{
    return AfxGetThreadState()->m_pRoutingFrame;
}
