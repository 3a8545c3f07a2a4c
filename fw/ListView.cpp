// CListView.
#include "fw/ListView.h"
#include "fw/ListCtrl.h"

// Makes a view out of a WC_LISTVIEW window, with LVS_SHAREIMAGELISTS so that its destruction
// spares the image lists.
IMPLEMENT_DYNCREATE(CListView, CCtrlView)

CListView::CListView()
    : CCtrlView(WC_LISTVIEW, AFX_WS_DEFAULT_VIEW)
{
}

CListView::~CListView()
{
}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_SHAREIMAGELISTS;
    return CCtrlView::PreCreateWindow(cs);
}
