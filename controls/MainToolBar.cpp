// The program-wide pointer to the main frame's command-image toolbar.
#include "controls/MainToolBar.h"

CWnd* MainToolBar = NULL;
