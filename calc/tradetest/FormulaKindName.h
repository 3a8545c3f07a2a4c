// The names of the formula kinds a trading-system test refers to:
// "技术指标" (1), "条件选股" (2), "交易系统" (4), "五彩Ｋ线" (8), else empty.
#pragma once
#include "fw/afx.h"

CString FormulaKindName(int nKind);
