// The report that the user read an information item: the account library
// sends it (information-service function 20096) and installs its sender
// here at start-up; without one nothing is reported.
#pragma once
#include "fw/afxwin.h"

struct InfoItem;

// pSender: the window whose reading it is (its address is the caller
// word); the item read.
typedef void (*InfoReadReportFn)(CWnd* pSender, const InfoItem* pItem);
extern InfoReadReportFn g_pfnReportInfoRead;
