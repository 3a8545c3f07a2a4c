// CStatusBarXP: a status bar of the XP look. Its panes have no borders of
// their own; the bar frames each pane in the button-shadow colour instead.
#pragma once
#include "fw/StatusBar.h"

class CStatusBarXP : public CStatusBar
{
    DECLARE_DYNAMIC(CStatusBarXP)
public:
    CStatusBarXP();
    virtual ~CStatusBarXP();

    // The base's indicators, every pane without borders.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
