// The list views of a trading-system test: the trade list (成交日期 ...
// 收益(元)) and the summary list (股票代码 ... 成功率). Both empty the list
// and set its columns anew (the first centred, the others right-aligned).
#pragma once
#include "fw/afx.h"

class CImageList;
class CListCtrl;

// Nothing without both the list and the image list.
void SetupTradeList(CListCtrl* pList, CImageList* pImages);
// The image list only when given.
void SetupSummaryList(CListCtrl* pList, CImageList* pImages);
