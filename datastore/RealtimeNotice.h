// The real-time commentary items of the server settings file
// (Setting\serversetting.ini, sections "实时解盘-<link id>").
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// The name of the commentary item with the notice id: the first
// ";"-separated part, trimmed, of the value keyed by the id in decimal, from
// the first section that has it in the order of links 263, 264, 265, 258,
// 267, 266; "" when none has it. pnLinkId (optional) gets the section's link
// id, or -1. pList (optional) is emptied and gets the names of every value
// of every section in that order.
CString GetRealtimeNoticeItems(int nNoticeId, CStringArray* pList, int* pnLinkId);
