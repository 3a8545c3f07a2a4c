// The report tab set files: Setting\ReportTab.ini (the sets that come with
// the program) and Setting\ReportTabUsr.ini (the user's own, which win
// section by section), and the section name of a report.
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
