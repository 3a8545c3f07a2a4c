// Page command texts: a short text "code" or "code;argument" (decimal
// numbers) that opens or activates the page of the code and switches its
// page view to a record built from the text. The menu page's entries carry
// such texts after a "?" in their captions.
#pragma once
#include "fw/afx.h"

struct StockInfoRecord;

enum
{
    PAGE_TEXT_QUOTE = 36,          // the stock dialog, then the quote page (value, default 48)
    PAGE_TEXT_TREND = 96,          // as 36
    PAGE_TEXT_CHOOSE = 105,        // the stock dialog, then the quote page
    PAGE_TEXT_INFO = 80,           // the information page 28491 (argument required)
    PAGE_TEXT_BOX = 130,           // a range, then the box page of its market
    PAGE_TEXT_MULTI = 132,         // the multi-window page, no dialog
    PAGE_TEXT_MULTI_RANGE = 256,   // a range, then the multi-window page
    PAGE_TEXT_RANKING = 272,       // a range, then the ranking or the quote board
    PAGE_TEXT_FIRST_INDEX = 16,    // index kinds 16 ... 34: the quote page of the index
    PAGE_TEXT_LAST_INDEX = 34,
};

// Splits the text into its code and argument (bHasArgument FALSE without a
// ";"). FALSE for an empty text.
BOOL ParsePageCommandText(LPCSTR lpszText, int& nCode, int& nArgument, BOOL& bHasArgument);

// Runs the text: nothing for an empty text, without an active page frame,
// for a code without a meaning, a cancelled dialog or a page without a page
// view.
void RunPageCommandText(LPCSTR lpszText);
