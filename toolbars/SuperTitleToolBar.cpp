// The hover title's toolbar.
#include "toolbars/SuperTitleToolBar.h"
#include "toolbars/SuperTitle.h"

CSuperTitleToolBar::CSuperTitleToolBar()
{
}

CSuperTitleToolBar::~CSuperTitleToolBar()
{
}

BOOL CSuperTitleToolBar::PreTranslateMessage(MSG* pMsg)
{
    if (CSuperTitle::ForwardKeyToActiveView(pMsg))
        return TRUE;
    return CUxToolControlBar::PreTranslateMessage(pMsg);
}
