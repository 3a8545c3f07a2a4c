// CoolTabButton: a push button at the right edge of the page tab strip. A
// button with a profile id reads its action from the application profile,
// section "TAB添加按钮", key = the id: "caption;target;kind" (kind 0 an
// information address, 1 an outside program, 2 a main-window command).
#pragma once
#include "uilib/theme/UxButton.h"

class CoolTabButton : public CUxButton
{
public:
    explicit CoolTabButton(int nProfileId = 0);
    virtual ~CoolTabButton();

    int m_nProfileId;
    int m_nActionKind;   // -1: none
    CString m_strCaption;
    CString m_strTarget;

    // Button 1204 shows the arrow of its page menu, which the strip opens
    // on the button's command.
    virtual bool HasDropDownMenu() const;
    // The strip's own look: a thin frame that lights up in the highlight
    // colour while the mouse is over the button or it is pressed, the arrow
    // part behind a divider, and the icon or the caption.
    virtual void RenderButton(CDC& dc, bool bTransparent);
    // Runs the action; FALSE when there was nothing to run.
    BOOL RunAction();
    void LoadAction();

protected:
    DECLARE_MESSAGE_MAP()
};

// Seams of the button actions that later parts fill (tests use stand-ins):
// the information page showing an address, and an outside program run.
typedef BOOL (*CoolTabOpenInfoUrl)(LPCSTR lpszUrl);
typedef BOOL (*CoolTabRunProgram)(LPCSTR lpszTarget);
void SetCoolTabActionHooks(CoolTabOpenInfoUrl pfnOpenUrl, CoolTabRunProgram pfnRun);
// Runs an existing program file without a shell (the first word of the
// target, quoted or not, is the file); FALSE and a run-log line otherwise.
BOOL RunProgramFile(LPCSTR lpszTarget);
