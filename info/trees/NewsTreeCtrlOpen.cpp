// CNewsTreeCtrl: choosing an item.
//
// Only the information-tree bar's trees open items this way. By the node's
// kind: a web link (6) goes to the page frame as an address for the
// information page ("Compile Drag Data" 4105), with the current security's
// code put in; an information list (4, and 3 for the current security)
// is requested from the information server through the page frame, whose
// answer opens in the information browser; a favourites file (5) opens in
// the browser at once. Entries
// of the secret and base tree files are checked against the file first.
#include "info/trees/NewsTreeCtrl.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/InfoTreeNode.h"
#include "info/browser/InfoDataBrowse.h"
#include "base/AddressField.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "chart/viewhost/KqView.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

enum
{
    INFO_LIST_REQUEST = 0x0502,
    SECRET_LIST_REQUEST = 0x0501,
    SEND_FLAGS = 5,
    FAVORITES_LIST_KIND = 45,
    CODE_LENGTH = 6,
};

const char SECRET_TREE_FILE[] = "secrettree.ini";
const char BASE_TREE_FILE[] = "baseinfotree.ini";
const char FEATURED_PATH_KEY[] = "%s特色资讯路径";

// The security the active page frame's page shows, or NULL.
StockEntry* CurrentStockOf(CKqChildFrame* pFrame)
{
    CView* pView = pFrame != NULL ? pFrame->GetActiveCutPage() : NULL;
    CKqView* pHost = dynamic_cast<CKqView*>(pView);
    StockEntry* pStock = pHost != NULL ? pHost->GetCurrentStock() : NULL;
    return pStock != NULL && !pStock->IsBlank() ? pStock : NULL;
}

} // namespace

CString CNewsTreeCtrl::ExpandLinkTarget(const CString& strTarget, LPCSTR lpszCode)
{
    if (lpszCode == NULL || strTarget.Find('%') < 0)
        return strTarget;
    // The target comes from a file the server may replace: it is never used
    // as a format of its own, only its first "%s" takes the code.
    CString strOut;
    BOOL bCodeUsed = FALSE;
    const int nLength = strTarget.GetLength();
    for (int i = 0; i < nLength; ++i)
    {
        const char c = strTarget[i];
        if (c == '%' && i + 1 < nLength && strTarget[i + 1] == '%')
        {
            strOut += '%';
            ++i;
        }
        else if (c == '%' && !bCodeUsed && i + 1 < nLength && strTarget[i + 1] == 's')
        {
            strOut += lpszCode;
            bCodeUsed = TRUE;
            ++i;
        }
        else
        {
            strOut += c;
        }
    }
    return strOut;
}

BOOL CNewsTreeCtrl::CheckTreeEntry(InfoTreeNode* pNode, const CString& strLabel)
{
    if (m_strTreeFile.CompareNoCase(SECRET_TREE_FILE) != 0 && m_strTreeFile.CompareNoCase(BASE_TREE_FILE) != 0)
        return TRUE;
    const int nKind = pNode->GetKind();
    if (nKind != INFONODE_STOCK_LIST && nKind != INFONODE_LIST)
        return TRUE;
    const CString strPath = GetSysPath(SYSPATH_SETTING) + m_strTreeFile;
    CString strValue;
    ReadIniString(pNode->m_strSection, strLabel, strValue, strPath);
    if (!strValue.IsEmpty() && strValue.CompareNoCase(pNode->m_strValue) == 0)
        return TRUE;
    if (WriteIniString(pNode->m_strSection, strLabel, pNode->m_strValue, strPath))
        return TRUE;
    MessageBox("友情警告：该项数据文件被程序外部修改，遭到破坏，请断开重连！", "提示", MB_ICONWARNING);
    return FALSE;
}

BYTE* CNewsTreeCtrl::BuildNodeRequest(BYTE cIndex, int& nLength, const StockEntry* pStock)
{
    nLength = 0;
    HTREEITEM hItem = m_hWnd != NULL ? GetSelectedItem() : NULL;
    InfoTreeNode* pNode = hItem != NULL ? NodeOf(hItem) : NULL;
    if (pNode == NULL)
        return NULL;
    const int nKind = pNode->GetKind();
    if (nKind != INFONODE_LIST && !(nKind == INFONODE_STOCK_LIST && pStock != NULL && !pStock->IsBlank()))
        return NULL;
    const StockKey* pKey = nKind == INFONODE_STOCK_LIST ? &pStock->m_key : NULL;
    const WORD wType = m_strTreeFile.CompareNoCase(SECRET_TREE_FILE) == 0 ? SECRET_LIST_REQUEST : INFO_LIST_REQUEST;
    return BuildInfoRequest(pKey, cIndex, nLength, wType, FEATURED_PATH_KEY, (long)AddressToField32(this), NULL,
                            pNode->m_strSection, GetItemText(hItem), m_strTreeFile);
}

void CNewsTreeCtrl::RequestInfoList(InfoTreeNode* pNode, const CString& strLabel, CWnd* pFrameWnd)
{
    CKqChildFrame* pFrame = (CKqChildFrame*)pFrameWnd;
    const StockKey* pKey = NULL;
    if (pNode->GetKind() == INFONODE_STOCK_LIST)
    {
        StockEntry* pStock = CurrentStockOf(pFrame);
        if (pStock == NULL)
            return;
        pKey = &pStock->m_key;
    }
    const WORD wType = m_strTreeFile.CompareNoCase(SECRET_TREE_FILE) == 0 ? SECRET_LIST_REQUEST : INFO_LIST_REQUEST;
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(pKey, AdvanceRequestIndex(1), nLength, wType, FEATURED_PATH_KEY,
                                     (long)AddressToField32(this), NULL, pNode->m_strSection, strLabel, m_strTreeFile);
    if (pPacket != NULL && nLength > 0)
        pFrame->SendPacket(pPacket, nLength, SEND_FLAGS, 0);
    delete[] pPacket;
}

HTREEITEM CNewsTreeCtrl::AddRecentFavourite(const InfoFavoriteRecord* pRecord, BOOL bSelect)
{
    if (pRecord == NULL)
        return NULL;
    CString strKey, strSection, strEntry, strTree;
    ParseInfoSourceField(pRecord->szSource, sizeof(pRecord->szSource), strKey, strSection, strEntry, strTree);
    const CString strFile = GetInfoFavoritesDir("") + INFO_RECENT_FAVORITES_FILE;
    // Already in the file: the record stays once, the item is still offered.
    AddInfoToFavorites(&pRecord->record, pRecord->key.wMarketType != 0 ? &pRecord->key : NULL, strKey, strSection,
                       strEntry, strTree, strFile);
    return AddNode(INFO_FAVORITES_BRANCH, INFO_RECENT_FAVORITES_NAME, INFONODE_FAVOURITES, strFile, bSelect);
}

void CNewsTreeCtrl::OpenFavorites(InfoTreeNode* pNode, const CString& strLabel, CWnd* pFrameWnd)
{
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, pNode->m_strSection);
    if (pRecords != NULL && nCount > 0)
    {
        InfoBrowseList list;
        list.strCaption = strLabel;
        list.strSection = pNode->m_strSection;
        list.pFavorites = pRecords;
        list.nFavorites = nCount;
        list.cKind = FAVORITES_LIST_KIND;
        ShowInfoDataBrowse(pFrameWnd, list, FALSE);
        delete[] pRecords;
        return;
    }
    delete[] pRecords;
    MessageBox("没有数据,名称将被自动删除!", "提示", MB_ICONWARNING);
    if (CDlgToolBarInfoTree* pBar = DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, GetParent()))
        pBar->RemoveNode(strLabel);
}

void CNewsTreeCtrl::OpenNode(HTREEITEM hItem)
{
    if (hItem == NULL || m_hWnd == NULL)
        return;
    CWnd* pParent = GetParent();
    if (pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CDlgToolBarInfoTree)))
        return;
    InfoTreeNode* pNode = NodeOf(hItem);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    const CString strLabel = GetItemText(hItem);
    if (pNode == NULL || pFrame == NULL || pFrame->GetSafeHwnd() == NULL || strLabel.IsEmpty())
        return;
    if (pNode->GetKind() == INFONODE_SELECTION)
    {
        RequestSelection(pNode);
        return;
    }
    if (!CheckTreeEntry(pNode, strLabel))
        return;
    switch (pNode->GetKind())
    {
    case INFONODE_URL:
    {
        DragDataParam param;
        StockEntry* pStock = CurrentStockOf(pFrame);
        CString strCode;
        if (pStock != NULL)
            strCode = TextOfField(pStock->m_key.szCode, CODE_LENGTH);
        param.SetText(ExpandLinkTarget(pNode->m_strTarget, pStock != NULL ? (LPCSTR)strCode : NULL));
        param.lKind = -1;
        ((CWnd*)pFrame)->SendMessage(g_nMsgCompileDragData, NEWSTREE_DRAG_URL, (LPARAM)&param);
        break;
    }
    case INFONODE_STOCK_LIST:
    case INFONODE_LIST:
        RequestInfoList(pNode, strLabel, pFrame);
        break;
    case INFONODE_FAVOURITES:
        OpenFavorites(pNode, strLabel, pFrame);
        break;
    case INFONODE_CATEGORY:
    {
        // A category: the browser fetches the page its target names.
        InfoBrowseList list;
        list.strSourceKey = pNode->m_strTarget;
        list.strCaption = pNode->m_strSection + " - " + strLabel;
        list.cKind = INFOBROWSE_KIND_FETCH;
        ShowInfoDataBrowse(this, list, FALSE);
        break;
    }
    default:
        break;
    }
}
