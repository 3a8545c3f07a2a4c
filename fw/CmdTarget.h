// CCmdTarget: the base of every class that receives commands through a
// message map (windows, documents, threads, the application).
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/MessageMap.h"

class CCmdUI;
class CFrameWnd;
class CView;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    virtual ~CCmdTarget();

    // Routes a command, notification or command-UI update (nCode; for
    // notifications MAKELONG(code, WM_NOTIFY), reflected ones with
    // WM_REFLECT_BASE added) to the first matching entry of this object's
    // message maps, walking from the class to its bases. With pHandlerInfo
    // only reports whether and where a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hourglass while something long runs (counted, through the app).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Kept for the OLE hooks of derived classes; no automation here.
    virtual void OnFinalRelease();

    // The frame and view that are routing the current command, if any.
    static CView* PASCAL GetRoutingView_();
    static CFrameWnd* PASCAL GetRoutingFrame_();

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Calls the handler pfn found for a command with the signature nSig;
// TRUE when the command counts as handled.
BOOL AFXAPI _AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode,
    AFX_PMSG pfn, void* pExtra, UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);
