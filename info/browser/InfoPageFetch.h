// The page fetch of the information browser: a page of news texts read over
// HTTP on a worker, and the news texts it holds (entries ended by
// "<!--NewsEnd-->", each "date;time;title;text").
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "base/InfoItem.h"
#include <vector>

enum
{
    INFO_PAGE_FETCH_MAX = 4 * 1024 * 1024,   // a longer page shows nothing
    INFO_NEWS_TITLE_MAX = 63,
    INFO_NEWS_ENTRIES_MAX = 128,             // indices a signed state byte holds
};

// Reads the page at the address (agent "HttpClient", reloaded, not cached,
// redirections not followed): TRUE and the text for status 200 with a body
// of at most 4 MB, read to its claimed length or, without one, to its end.
// FALSE for any internet error, another status, a claim above 4 MB, a body
// shorter than its claim, or a body that grows past 4 MB.
BOOL FetchInfoPageText(const CString& strAddress, CString& strText);

// The news entries of a page: for each, an item of kind 0 with date, time
// and title (its state byte the entry's index) and the news text. Empty
// entries are skipped, and those past the 128th; a text without the
// marker gives none.
void ParseInfoNewsTexts(const CString& strPage, std::vector<InfoItem>& items, CStringArray& texts);

// The row text of a news item: "%04d年%02d月%02d日 %02d:%02d:%02d   title".
CString FormatInfoNewsRow(const InfoItem& item);

// One fetch at a time, program-wide: TRUE and the address taken when none
// runs; FALSE (the address ignored) while one does. EndInfoPageFetch frees
// the slot; IsInfoPageFetchRunning tells whether it is taken.
BOOL BeginInfoPageFetch(const CString& strAddress);
CString GetInfoPageFetchAddress();
void EndInfoPageFetch();
BOOL IsInfoPageFetchRunning();

// The fetched text on its way to the browser's UI thread: the worker leaves
// it here for that window and posts it the message (no pointer travels with
// the message). DeliverInfoPageText replaces a text still waiting; when the
// post fails (the window is gone) the text is dropped at once, FALSE.
BOOL DeliverInfoPageText(HWND hBrowser, UINT nMessage, const CString& strText);
// The UI thread takes the text waiting for its window: TRUE and the text,
// the slot then empty; FALSE when none waits for it.
BOOL TakeInfoPageText(HWND hBrowser, CString& strText);
// A browser that goes drops the text still waiting for it.
void DropInfoPageText(HWND hBrowser);
// Whether a text waits (for any window).
BOOL IsInfoPageTextWaiting();
