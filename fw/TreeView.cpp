// CTreeView.
#include "fw/TreeView.h"
#include "fw/TreeCtrl.h"

// Makes a view whose window is the tree-view common control, leaving window preparation to
// CCtrlView.
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

CTreeView::CTreeView()
    : CCtrlView(WC_TREEVIEW, AFX_WS_DEFAULT_VIEW)
{
}

CTreeView::~CTreeView()
{
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CCtrlView::PreCreateWindow(cs);
}
