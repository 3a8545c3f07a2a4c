// TipPrompt: the record a window fills to show a help tip. The key (such
// as "[个股资料]") names the text in Setting\HelpID.cfg; a found text is
// shown in the data tip.
#pragma once
#include "fw/afxwin.h"

enum
{
    TIP_PROMPT_FLAGS = 0x1000000,   // the flags every caller sets
};

struct TipPrompt
{
    TipPrompt() : nFlags(0), nValue(0) {}
    int nFlags;
    CString strKey;
    CString strText;        // the help text found for the key
    CString strExtraText;   // shown by the popup for kind 2
    CString strPopupText;   // shown by the popup for kind 1
    int nValue;

    // Fills the flags and the key and looks the text up; TRUE when a text
    // was found.
    BOOL Fill(LPCSTR lpszKey);
};

// Looks the key's help text up and, when there is one, shows it in the data
// tip at the screen point for the window. TRUE when a tip was shown.
BOOL ShowTipPrompt(LPCSTR lpszKey, CPoint ptScreen, CWnd* pWnd, TipPrompt* pPrompt = NULL);
