// Opening the keyboard wizard from a typed key: which keys qualify, how
// the first character is handed on and where the popup stands (the
// window's bottom edge). The wizard belongs to ZizeDav.dll; without the
// library (or its loader) nothing opens and nothing is said.
#pragma once
#include "fw/afxwin.h"
#include "base/FormulaDllMessage.h"

// Set by the main command handler after a command that a key started, so
// that the character that follows does not open the wizard.
extern BOOL g_bSkipNextWizardChar;

// Opens the wizard with the character as its text at the placement (its
// target and flags already set); the wizard window or null.
HWND OpenKeyboardWizardText(char chKey, DllPopupPlacement* pPlacement);
// Whether a page frame's character opens the wizard: not Backspace, Tab,
// Enter, 16, Esc, '*', '+', '-', '.', '/'.
BOOL IsFrameWizardChar(UINT nChar);
// For dialogs and page views: WM_KEYDOWN and WM_CHAR without Alt, Shift or
// Ctrl, not 8, 9, 12-20, 27, 33-47, 91, 92, F1-F24; keypad digits (key-down) become
// '0'-'9' (the message's wParam is changed). Placement: the window's
// rectangle at its bottom edge. The wizard window or null.
HWND OpenKeyboardWizardForKey(CWnd* pWnd, MSG* pMsg);
// The same rules with the caller's placement record, into which the window
// is stored as target.
HWND OpenKeyboardWizardAt(CWnd* pWnd, MSG* pMsg, DllPopupPlacement* pPlacement);
