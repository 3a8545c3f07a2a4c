// The window half of the framework: command targets and message maps,
// windows, threads and the application, dialogs, frames, documents and
// views, GDI and the common controls.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include "fw/afxres.h"
#include "fw/afxgdi.h"
#include "fw/MessageMap.h"
#include "fw/CmdTarget.h"
#include "fw/CmdUI.h"
#include "fw/ThreadState.h"
#include "fw/Wnd.h"
#include "fw/WinThread.h"
#include "fw/CommandLineInfo.h"
#include "fw/WinApp.h"
#include "fw/Dialog.h"
#include "fw/DataExchange.h"
// The standard controls (the common controls are in afxcmn.h)
#include "fw/Static.h"
#include "fw/Button.h"
#include "fw/Edit.h"
#include "fw/ListBox.h"
#include "fw/ComboBox.h"
#include "fw/ScrollBar.h"
#include "fw/FrameWnd.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "fw/MiniFrameWnd.h"
#include "fw/View.h"
#include "fw/ScrollView.h"
#include "fw/CtrlView.h"
#include "fw/Document.h"
#include "fw/DocTemplate.h"
#include "fw/SingleDocTemplate.h"
#include "fw/MultiDocTemplate.h"
#include "fw/DocManager.h"
// Printing
#include "fw/PrintInfo.h"
#include "fw/PrintPreviewState.h"
