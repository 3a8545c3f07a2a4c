// The report tab set files: Setting\ReportTab.ini (the sets that come with
// the program) and Setting\ReportTabUsr.ini (the user's own, which win
// section by section), the section name of a report, the names the menus
// and the tab set dialog show for the sections, and the named sub-markets
// that a tab can stand for.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

struct StockInfoRecord;
class CKqChildFrame;

CString GetReportTabIniPath();
CString GetReportTabUsrIniPath();
// The page definition's tab set name when the frame has one, else the
// report's market class as "%hx" ("1000", "2000", ...); empty without a
// report.
CString GetReportTabKey(const StockInfoRecord* pRecord, CKqChildFrame* pFrame);
// The keys and values of the section from the user file, or from
// ReportTab.ini when the user file has no entries there; the count.
int ReadReportTabSection(LPCSTR lpszSection, CStringArray& keys, CStringArray& values);

// The section that holds the stock styles; never offered as a category.
#define REPORT_TAB_STYLE_SECTION "股票风格"

// The name shown for a section: "沪深股票" for "1000", "香港股市" for
// "2000", "国内期货" for "4000", "国际指数" for "5000", "外汇市场" for
// "8000", any other section its own name.
CString ReportTabCategoryName(const CString& strKey);
// The other way round: the section of a shown name.
CString ReportTabCategoryKey(const CString& strName);

// The named sub-markets with securities of the market class (0: every
// class), table by table in the market type's order: their trimmed names
// and market types. Types 0x1400 and 0xF000 are never listed, nor the
// entries of 0x1140 beyond the thirtieth.
void ListNamedSubMarkets(WORD wClass, CStringArray& names, CDWordArray& types);
// The trimmed name of the sub-market of a market type; empty when no
// loaded table has it.
CString NamedSubMarketOf(WORD wMarketType);
// A decimal field of a tab definition; the default when it is not a number.
int ReportTabNumber(const CString& strField, int nDefault);
