// Extensions: CBitmapButton, the control bars (toolbars, status bars,
// dialog bars, rebars, dock bars and their floating frames and state) and
// the splitter window.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/afxdlgs.h"
#include "fw/afxpriv.h"
#include "fw/ControlBar.h"
#include "fw/ToolBar.h"
#include "fw/StatusBar.h"
#include "fw/DialogBar.h"
#include "fw/ReBar.h"
#include "fw/DockBar.h"
#include "fw/DockContext.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/ControlBarInfo.h"
#include "fw/DockState.h"
#include "fw/SplitterWnd.h"
