// The page views' key rules that depend only on the security record: the
// index kinds paged with Page Up / Page Down, the market cycles of '/' and
// '*', the trend / analysis toggle of F5, the period steps of F7 and F8,
// the wheel notches, and how a typed number is read.
#pragma once
#include "fw/afx.h"
#include "base/StockInfoRecord.h"

// Page Down (bDown) or Page Up on an index kind 16..34: the next kind (see
// the cycle rules: 18 and 27 skip ahead, 21-23 and 30-32 jump, 34 wraps to
// 16 and below 16 to 34); -1 for kinds outside 16..34.
int StepIndexKind(int nKind, BOOL bDown);

// '/' (bNext) and '*': the next or previous member of the market's index
// cycle (0x1100: 17, 18, 21, 22, 23; 0x1200: 26, 27, 30, 31, 32); 0 when
// the record's kind or market has no cycle or the kind is not a member.
int CycleMarketIndexKind(int nKind, WORD wMarketType, BOOL bNext);

// F5 by record kind: trend kinds become analysis kinds and back. The index
// kind of the security is asked for kind 36. bUnit: the view belongs to an
// analysis unit. FALSE (record unchanged) for kinds without a toggle.
BOOL ToggleTrendAnalysis(StockInfoRecord& record, int nIndexKindOfStock, BOOL bUnit);

// F7 (bNext FALSE) and F8: the record becomes kind 105 with the previous or
// next period in the flags' low word; the high word 1 in an analysis unit,
// else the old high word with its low byte 3.
void StepPeriod(StockInfoRecord& record, BOOL bNext, BOOL bUnit);
// The period the page frame's period entries name (F8 carrying it): the
// record becomes kind 105 with that period code as the flags' low word, the
// high word as StepPeriod gives it.
void ChoosePeriod(StockInfoRecord& record, int nPeriod, BOOL bUnit);
// The period after (F8) or before (F7) the code.
int NextPeriodCode(int nPeriod, BOOL bNext);

// Wheel notches on a page: whole notches of 120 (truncated towards zero);
// positive turns away from the user.
int WheelNotches(int nDelta);
// Whether the page code pages with VK_PRIOR / VK_NEXT on the wheel (3-9, 17).
BOOL IsWheelPagingCode(int nPageCode);

// What a typed text (the keyboard wizard's block before Enter) asks for.
enum TypedCommandKind
{
    TYPED_NONE = 0,
    TYPED_QUICK_CODE,     // a number of the page frame's shortcut table
    TYPED_MAIN_MENU,      // "0"
    TYPED_FUNCTION_KEY,   // "01"-"08", "10": F1-F8, F10
    TYPED_SYSTEM_BLOCK,   // 51-58: a block of block.def
    TYPED_SECURITY,       // any other length: a security by key, pinyin or name
};
// Reads the text by its length: one character, two or four digits, or
// anything else (letters name a security at every length); *pnValue receives the number (F-key number 1-8 or 10; block
// position 0-7; the quick code).
TypedCommandKind ClassifyTypedText(LPCSTR lpszText, int* pnValue);
