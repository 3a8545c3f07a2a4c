// The program-wide history-recall window: made on first use, then hidden and
// shown again; page views hand it their recall requests (view command 40003).
#pragma once
#include "pages/ViewCommandParam.h"

class CHisFrameWnd;
class CHisMainWnd;

// The frame of the window; with bCreate the window is made when missing.
// Null when there is none (or it cannot be made).
CHisFrameWnd* GetHistoryRecallFrame(bool bCreate);
// The top-level window, or null.
CHisMainWnd* GetHistoryRecallWindow();
// Hides the window when it exists and is visible.
void HideHistoryRecallWindow();
// Destroys the window when it exists (its place is saved).
void DestroyHistoryRecallWindow();
// Hands a recall request to the window (made when missing); 0 for a null
// request or another command.
int ShowHistoryRecall(const ViewCommandParam* pParam);
// The view host's page switch hides the window through this.
void InstallHistoryRecallHooks();
