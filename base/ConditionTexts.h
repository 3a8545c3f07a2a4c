// Texts of screening conditions and chart periods: the operator words of a
// condition line, the nine chart period names (period types 1 to 9) and the
// description of a condition's right-hand side.
#pragma once
#include "fw/afx.h"

struct ConditionOperand;
class CWnd;

// The six operator words, index = operator kind (大于, 小于, 等于, 介于,
// 上穿, 下破); *pnCount receives 6.
const char* const* ConditionOperatorNames(int* pnCount);
// The name of period type 1..9 ("1分钟线" ... "多日线") and *pnIndex =
// type - 1; other types give an empty text and *pnIndex = -1.
CString PeriodNameOf(short nPeriodType, int* pnIndex);
// The 1-based position of the name among the nine (case ignored), or 6
// (the day period) for any other name.
int PeriodIndexOfName(LPCSTR lpszName);
// Adds the nine period names in order to a combo box; nothing without one.
void FillPeriodCombo(CWnd* pCombo);
// The right-hand side as a text: "大于12.5", "介于1与2之间", "5周期后上穿10".
CString DescribeOperand(const ConditionOperand* pOperand);
