// The page frame's services of the program's one navigation bar: made on
// first use as a child of the main frame, filled once, shown and hidden
// (main-menu command 29884 toggles it), and gone with the main frame.
#pragma once
#include "fw/afxwin.h"

class CDlgToolBarNavigation;

enum
{
    NAVIGATION_COMMAND = 29884,
    NAVIGATION_FORMULA_WINDOW = 1024,   // the formula library's operation code
};

// The bar; made (template 30848, style 0x1408, id 4112) when it is missing,
// bCreate is set and the main window is the program's main frame. NULL
// otherwise.
CDlgToolBarNavigation* GetNavigationBar(BOOL bCreate);
// The content window of the bar's folder, or NULL.
CWnd* GetNavigationBarPage(int nFolderId);
// Makes the bar when needed, fills its folders while folder 2 is missing,
// shows it for show command 5 and hides it otherwise, then lays the main
// frame out again. The first and last values are not used.
void ShowNavigationBar(int nIgnored, int nShow, int nIgnored2);
// Command 29884: hidden or missing -> shown, shown -> hidden.
void ToggleNavigationBar();
// Whether the bar exists and is visible (the check mark of 29884).
BOOL IsNavigationBarShown();
// The screen x of the bar's right edge while it is shown (the popups of its
// commands stand there); 0 otherwise.
int GetNavigationBarRightEdge();
// Destroys the bar (its object goes with its window) and forgets it.
void DestroyNavigationBar();
