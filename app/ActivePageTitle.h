// The title of the active page frame: "<page name>-<title>".
#pragma once
#include "fw/afxwin.h"

// With an active page frame: an empty title (unless bKeep) becomes the
// active page view's own title; a frame with a page name gets
// "<page name>-<title>", else the title as it is. The result is the frame's
// title and the main frame's caption is repainted. The title set, or empty
// without an active page frame.
CString SetActivePageTitle(LPCSTR lpszTitle, BOOL bKeep = FALSE);
