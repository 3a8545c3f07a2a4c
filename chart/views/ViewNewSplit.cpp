// The blank page view.
#include "chart/views/ViewNewSplit.h"

IMPLEMENT_DYNCREATE(CViewNewSplit, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewNewSplit, CViewCutPage)
    ON_WM_SIZE()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()
