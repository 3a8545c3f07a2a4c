// The window half of the framework: command targets and message maps,
// windows, threads and the application, dialogs, frames, documents and
// views, GDI and the common controls.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include "fw/afxgdi.h"
