// The tree tabs of the advanced information page.
#include "info/trees/ViewTrees.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/advanced/InfoAdvanceHost.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/advanced/ViewFinancialTable.h"
#include "base/AppProfile.h"
#include "base/DragData.h"
#include "base/FormulaDllMessage.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "controls/DisplayColors.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/InfoTreeNode.h"

// Shows one of two trees as the whole page, chosen by the page type: an information tree built
// here from a file, or a finance formula tree whose window the formula library creates. SwitchPage
// builds the tree on first use through ShowTree, and LayoutPage fits it to the content area.
// ReloadData then either sends the information tree's request packet through the parent frame or
// hands the chosen formula's expression to the finance tree and the frame. Messages from other
// pages add or remove nodes, and NotifyLinkedPages brings the matching tabs forward. Both pointers
// may be null or outlive their windows, so most paths test IsLive first.
IMPLEMENT_DYNCREATE(CViewTrees, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewTrees, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_RBUTTONUP()
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
END_MESSAGE_MAP()

namespace {

const char ROOT_TEXT[] = "我的资讯";
const int ROOT_IMAGE = 29;
const UINT TREE_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS;
const int INDEX_PAGE_CLEAR = 6;   // the index page empties its list

// One string shared by all pages of this class; GetChosenFormula fills it from the profile while
// it is still empty.
CString& CachedFinanceFormula()
{
    static CString s_strFormula;
    return s_strFormula;
}

bool IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

} // namespace

CViewTrees::CViewTrees() : m_pTree(NULL), m_pExpert(NULL)
{
    // With -1 PageType gives -1 and ShowTree does nothing, so the identifier has to be set before
    // the page is first switched to.
    m_nBoxId = -1;
}

CViewTrees::~CViewTrees()
{
    delete m_pTree;
    // The library's window went with the page: only the object is ours.
    if (m_pExpert != NULL)
        m_pExpert->Detach();
    delete m_pExpert;
}

int CViewTrees::OnCreate(LPCREATESTRUCT lpcs)
{
    return CViewCutPage::OnCreate(lpcs) == -1 ? -1 : 0;
}

// The control is created once and kept; later calls only empty and refill it. A failed creation
// leaves m_pTree null, so a later call can try again.
int CViewTrees::ShowTree(int nPageType)
{
    if (nPageType == -1)
        nPageType = PageType();
    if (nPageType == -1 || m_hWnd == NULL)
        return 0;
    if (nPageType != VIEWTREES_FINANCE && m_pTree == NULL)
    {
        CNewsTreeCtrl* pTree = new CNewsTreeCtrl;
        pTree->SetHostKind(NEWSTREE_HOST_PAGE);
        if (!pTree->Create(TREE_STYLE, CRect(0, 0, 0, 0), this, (UINT)nPageType))
        {
            delete pTree;
            return 0;
        }
        m_pTree = pTree;
        m_pTree->ApplyDisplaySettings();
    }
    if (IsLive(m_pTree))
    {
        // The nodes hang on the item data, so they must be freed while the items still exist;
        // after DeleteAllItems nothing would lead to them.
        m_pTree->DeleteAllNodeData(NULL);
        m_pTree->DeleteAllItems();
    }
    if (nPageType != VIEWTREES_FINANCE && IsLive(m_pTree))
    {
        // The root goes in before the file is set. A page type without a file returns 0 and leaves
        // the tree with this root alone.
        m_pTree->InsertItem(ROOT_TEXT, ROOT_IMAGE, ROOT_IMAGE, TVI_ROOT, TVI_LAST);
        switch (nPageType)
        {
        case INFO_TAB_SECRET: m_pTree->SetTreeFile("secrettree.ini"); break;
        case INFO_TAB_STOCK: m_pTree->SetTreeFile("baseinfotree.ini"); break;
        case INFO_TAB_NEWS: m_pTree->SetTreeFile("InfoTree.ini"); break;
        default: return 0;
        }
    }
    if (nPageType == VIEWTREES_FINANCE && m_pExpert == NULL)
    {
        CZizeDavDll* pDll = GetZizeDavDll();
        FormulaDllMessage message(VIEWTREES_FINANCE_OPERATION);
        // The library makes the window itself and gets this page's handle as owner. Without a
        // usable window m_pExpert stays null, and SwitchPage tries again next time.
        message.pOwner = (void*)m_hWnd;
        HWND hTree = pDll != NULL ? pDll->OpenExpress(0, &message) : NULL;
        if (hTree != NULL && ::IsWindow(hTree))
        {
            m_pExpert = new CWnd;
            m_pExpert->Attach(hTree);
            m_pExpert->ModifyStyle(0, WS_VISIBLE);
            ApplyExpertColours();
        }
    }
    return 1;
}

void CViewTrees::ApplyExpertColours()
{
    if (!IsLive(m_pExpert))
        return;
    m_pExpert->SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    m_pExpert->SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)DisplayColorMember(KIT_COLOR_INFO_TEXT));
    if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
        m_pExpert->SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), TRUE);
}

short CViewTrees::SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
{
    // The record only names the tab: the tree is the page.
    if (pInfo != NULL)
        m_record.CopyFrom(pInfo);
    // Only the first switch builds a tree; later ones keep its items and just lay the page out
    // again.
    if (m_pTree == NULL && m_pExpert == NULL)
        ShowTree(-1);
    RelayoutPage(0);
    return 1;
}

void CViewTrees::LayoutPage(RECT, int)
{
    CWnd* pContent = IsLive(m_pTree) ? (CWnd*)m_pTree : (IsLive(m_pExpert) ? m_pExpert : NULL);
    if (pContent == NULL || m_hWnd == NULL)
        return;
    CRect rc;
    GetContentRect(rc);
    pContent->MoveWindow(&rc);
    pContent->ShowWindow(SW_SHOW);
}

void CViewTrees::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    RelayoutPage(0);
}

// The caller owns the packet and frees it with delete[]. The call to ReloadData cannot loop back,
// because ReloadData asks for a request only when the tree is live.
BYTE* CViewTrees::MakeRequest(BYTE cIndex, short* pnLength)
{
    if (pnLength != NULL)
        *pnLength = 0;
    if (!IsLive(m_pTree))
    {
        ReloadData();
        return NULL;
    }
    if (PageType() == VIEWTREES_INFO && m_pTree->HasTreeFileChanged())
        ShowTree(VIEWTREES_INFO);
    InfoAdvanceHost* pHost = FindInfoAdvanceHost(this);
    int nLength = 0;
    BYTE* pPacket = m_pTree->BuildNodeRequest(cIndex, nLength, pHost != NULL ? pHost->GetCurrentStock() : NULL);
    // The length is handed out as a short: 32767 still passes, while 32768 would turn negative, so
    // such a packet is freed and reported as none.
    if (pPacket == NULL || nLength <= 0 || nLength > 0x7FFF)
    {
        delete[] pPacket;
        return NULL;
    }
    if (pnLength != NULL)
        *pnLength = (short)nLength;
    return pPacket;
}

CString CViewTrees::GetChosenFormula()
{
    if (IsLive(m_pExpert))
    {
        HTREEITEM hItem = (HTREEITEM)m_pExpert->SendMessage(TVM_GETNEXTITEM, TVGN_CARET, 0);
        // Only an item without children counts as a formula; with a group selected the remembered
        // one is used.
        if (hItem != NULL && m_pExpert->SendMessage(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem) == 0)
        {
            char szText[128] = {0};
            TVITEMA item = {};
            item.mask = TVIF_TEXT;
            item.hItem = hItem;
            item.pszText = szText;
            // One byte less than the buffer, so the last of the 128 zeroed bytes always ends the
            // text.
            item.cchTextMax = sizeof(szText) - 1;
            if (m_pExpert->SendMessage(TVM_GETITEMA, 0, (LPARAM)&item))
                return szText;
        }
    }
    if (CachedFinanceFormula().IsEmpty())
        ReadAppProfileString("UserData", "LastFinFormula", "", CachedFinanceFormula());
    return CachedFinanceFormula();
}

void CViewTrees::ReloadData()
{
    CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, GetParentFrame());
    if (pFrame == NULL)
        return;
    if (IsLive(m_pTree))
    {
        short nLength = 0;
        BYTE* pPacket = MakeRequest(AdvanceRequestIndex(1), &nLength);
        if (pPacket != NULL && nLength > 0)
        {
            // The fourth byte of the packet picks the third argument: 12 to 15 give 5, anything
            // else 1, so 13 is sent with 5 and 16 with 1.
            const BYTE cKind = pPacket[3];
            pFrame->SendPacket(pPacket, nLength, cKind >= 12 && cKind <= 15 ? 5 : 1, 0);
        }
        // The packet is freed here whether or not it was sent; delete[] accepts null.
        delete[] pPacket;
        return;
    }
    if (!IsLive(m_pExpert))
        return;
    CPublicData* pData = GetDisplaySettings();
    CExpression* pFormula = pData != NULL ? pData->FindExpression(GetChosenFormula(), 0) : NULL;
    if (pFormula == NULL)
        return;
    // The finance tree gets the expression before the frame does, both with the same message and
    // code.
    m_pExpert->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pFormula);
    pFrame->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pFormula);
}

void CViewTrees::RefreshPage()
{
    CViewCutPage::RefreshPage();
    if (IsLive(m_pTree))
        m_pTree->ApplyDisplaySettings();
    ApplyExpertColours();
}

void CViewTrees::OnRButtonUp(UINT, CPoint)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL)
        pMain->SetFocus();
}

// Passes the data on to the finance tree with the fixed code 4098, whatever wParam came in; -1
// means there is no such tree.
LRESULT CViewTrees::OnCompileDragData(WPARAM, LPARAM lParam)
{
    if (!IsLive(m_pExpert))
        return -1;
    return m_pExpert->SendMessage(g_nMsgCompileDragData, 4098, lParam);
}

// Any operation other than INFO_NODE_REMOVE adds a node. The tree is used unchecked, so callers
// must make sure it is live, as OnInfoModuleOperate does.
LRESULT CViewTrees::AddOrRemoveNode(const InfoNodeOperation* pOperation)
{
    if (pOperation->nOperation != INFO_NODE_REMOVE)
    {
        const BOOL bSelect = pOperation->bSelect != 0 && m_pTree->IsWindowVisible();
        return (LRESULT)m_pTree->AddNode(pOperation->strParent, pOperation->strName, pOperation->nKind,
                                         pOperation->strSecond, bSelect);
    }
    HTREEITEM hParent = m_pTree->FindItemByText(pOperation->strParent, NULL);
    if (hParent == NULL)
        return 0;
    HTREEITEM hItem = NULL;
    // Only direct children of the parent are compared, ignoring case, and the first match wins: of
    // two nodes with the same name one stays.
    for (HTREEITEM h = m_pTree->GetChildItem(hParent); h != NULL; h = m_pTree->GetNextSiblingItem(h))
        if (m_pTree->GetItemText(h).CompareNoCase(pOperation->strName) == 0)
        {
            hItem = h;
            break;
        }
    if (hItem == NULL)
        return 0;
    // The item's own subtree goes with it: its nodes are freed first.
    if (HTREEITEM hChild = m_pTree->GetChildItem(hItem))
        m_pTree->DeleteAllNodeData(hChild);
    delete (InfoTreeNode*)m_pTree->GetItemData(hItem);
    // Cleared before the item goes, so nothing that reads the item data during the deletion meets
    // the freed node.
    m_pTree->SetItemData(hItem, 0);
    m_pTree->DeleteItem(hItem);
    return 1;
}

LRESULT CViewTrees::OnInfoModuleOperate(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0 || !IsLive(m_pTree))
        return 0;
    // wParam decides what lParam points to, so a sender must pair the code with the right record.
    if (wParam == 1)
        return (LRESULT)m_pTree->AddRecentFavourite((const InfoFavoriteRecord*)lParam, FALSE);
    if (wParam == INFO_NODE_OPERATION_MESSAGE)
        return AddOrRemoveNode((const InfoNodeOperation*)lParam);
    return 0;
}

int CViewTrees::NotifyLinkedPages()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || dynamic_cast<InfoAdvanceHost*>(pFrame) == NULL)
        return 0;
    if (IsLive(m_pTree))
    {
        for (int nCommand : {INFO_TAB_INDEX_PAGE, INFO_TAB_BROWSE})
        {
            // The envelope lives on the stack, which works because SendMessage returns only after
            // the frame has handled it. The index page is addressed first, the browse page last.
            InfoPageEnvelope envelope = {NULL, 0, nCommand, INFO_ENVELOPE_ACTIVATE, g_nMsgInfoModuleOperate,
                                         INDEX_PAGE_CLEAR, 0};
            pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&envelope);
        }
        return 1;
    }
    if (!IsLive(m_pExpert))
        return 0;
    InfoPageEnvelope graph = {NULL, 0, INFO_TAB_GRAPH, INFO_ENVELOPE_ACTIVATE, 0, 0, 0};
    pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&graph);
    InfoAdvanceHost* pHost = dynamic_cast<InfoAdvanceHost*>(pFrame);
    CWnd* pBottom = pHost->GetPaneActiveView(INFO_PANE_RIGHT_BOTTOM);
    // The graph tab has been activated by now; the table tab is skipped when the right bottom pane
    // already shows a financial table.
    if (pBottom != NULL && pBottom->IsKindOf(RUNTIME_CLASS(CViewFinancialTable)))
        return 1;
    InfoPageEnvelope table = {NULL, 0, INFO_TAB_CHART_TABLE, INFO_ENVELOPE_ACTIVATE, 0, 0, 0};
    pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&table);
    return 1;
}
