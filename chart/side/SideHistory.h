// The side panel's share of a recalled day: the previous close of the day a
// history page shows (written by the quote tables, read by the price ladder
// and the tick lists) and the test whether the trend page of a view shows
// another day than an answer.
#pragma once
#include "fw/afx.h"

class CKqView;

long& HistoryReferencePrice();

// The day (yyyymmdd) that the view's current chart page shows when that page
// is a stock trend page, else 0.
long TrendPageDayOf(CKqView* pView);
// True when the view's current page is a trend page that shows another day.
BOOL IsOtherDayOfTrendPage(CKqView* pView, long lDay);
