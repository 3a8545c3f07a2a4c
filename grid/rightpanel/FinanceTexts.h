// The texts of the finance table (财): the label of a finance column and
// the value text with its unit (万/亿 shares or yuan, 元, ％).
#pragma once
#include "fw/afx.h"

// The 37 finance column ids in the table's order.
extern const WORD g_awFinanceRows[37];
// The label: the column title, 总股本 / 总资产 / 每股公积金 without their unit.
CString FinanceLabel(WORD wId);
// The value text of a figure; empty for 0 and for a missing-value mark.
CString FinanceValueText(WORD wId, double dValue);
