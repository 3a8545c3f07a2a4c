// CUxCommandItemUI: the command-UI object that fills a command's state for
// one update pass (it lives on the stack).
#pragma once
#include "fw/CmdUI.h"

class CUxCommandItem;

class CUxCommandItemUI : public CCmdUI
{
public:
    explicit CUxCommandItemUI(CUxCommandItem* pCommand) : m_pCommand(pCommand) {}

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    CUxCommandItem* m_pCommand;
};
