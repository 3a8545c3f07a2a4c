/*
 * Runs the block dialogs for the page frame's commands and hands the entry points to its hooks.
 * InstallBlockCommands has to run before the frame can reach them that way. The dialogs opened
 * here are modal and live for one call, except the window of a security's blocks, which is
 * modeless, kept in s_pIncludeWindow and reused by later commands.
 */
#include "features/blocks/BlockCommands.h"
#include "features/blocks/BlockBatch.h"
#include "features/blocks/BlockCalDlg.h"
#include "features/blocks/BlockFrameLinks.h"
#include "features/blocks/BlockIncludeDlg.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/DlgSelectStock.h"
#include "features/blocks/QAJBlockWIZDlg.h"
#include "market/StockOfKey.h"
#include "pages/BlockDialogHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PimCoolTab.h"
#include "chart/pageview/ViewCutPage.h"

namespace {

CBlockIncludeDlg* s_pIncludeWindow = NULL;

void ShowBlockOwners(CKqChildFrame* pFrame)
{
    // The active page's security, else the program's current one.
    StockEntry* pStock = GetActiveFramePageStock();
    if (pStock == NULL)
        pStock = FindStockByKeyOrCurrent(NULL, FALSE);
    // Cancelling the window merely hides it, so a dead handle means that it was destroyed
    // otherwise; the object left behind is freed before a new one is made.
    if (s_pIncludeWindow != NULL && !::IsWindow(s_pIncludeWindow->GetSafeHwnd()))
    {
        // its owner went, and the window with it
        delete s_pIncludeWindow;
        s_pIncludeWindow = NULL;
    }
    // The constructor creates the window with pFrame as parent; a later call from another frame
    // reuses it. SetStock ignores null, so the security shown before then stays.
    if (s_pIncludeWindow == NULL)
        s_pIncludeWindow = new CBlockIncludeDlg(pStock, pFrame);
    else
        s_pIncludeWindow->SetStock(pStock);
    s_pIncludeWindow->Refresh();
    s_pIncludeWindow->ShowWindow(SW_SHOW);
}

// The page commands' block manager: the dialog's result.
int RunPageBlockManager(int nMode, CWnd* pParent)
{
    CBlockManagerDlg dialog(nMode, pParent);
    return (int)dialog.DoModal();
}

// The page command texts' choice of a security or a range.
int PickStockRecord(CKqChildFrame* pFrame, StockInfoRecord* pRecord, WORD wMode)
{
    CDlgSelectStock dialog(pFrame);
    dialog.m_wMode = wMode;
    dialog.m_pRecord = pRecord;
    return (int)dialog.DoModal();
}

} // namespace

CBlockIncludeDlg* GetBlockIncludeWindow()
{
    return s_pIncludeWindow;
}

// TRUE says that the command was one of these, whatever the user did in the dialog.
BOOL RunBlockCommand(CKqChildFrame* pFrame, UINT nID)
{
    switch (nID)
    {
    case ID_BLOCK_ADD_TO:
    case ID_BLOCK_SETTINGS:
    {
        CBlockManagerDlg dialog(nID == ID_BLOCK_ADD_TO ? BLOCKMGR_MODE_ADD : BLOCKMGR_MODE_USER, NULL);
        dialog.DoModal();
        return TRUE;
    }
    case ID_BLOCK_ARITHMETIC:
    {
        CBlockCalDlg dialog(NULL);
        dialog.DoModal();
        return TRUE;
    }
    case ID_BLOCK_BATCH_ADD:
    {
        CBlockBatch dialog(NULL);
        dialog.DoModal();
        return TRUE;
    }
    case ID_BLOCK_OWNERS:
        ShowBlockOwners(pFrame);
        return TRUE;
    case ID_SELECT_STOCK:
    case ID_OVERLAY_STOCK:
    {
        CDlgSelectStock dialog(pFrame);
        dialog.m_wMode = nID == ID_SELECT_STOCK ? SELECTSTOCK_MODE_SWITCH : SELECTSTOCK_MODE_OVERLAY;
        dialog.DoModal();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void InstallBlockCommands()
{
    g_pfnRunBlockCommand = &RunBlockCommand;
    g_pfnRunBlockManager = &RunPageBlockManager;
    g_pfnPickStockRecord = &PickStockRecord;
    // 设置商品分类 of a report table's strip: the wizard's chosen block.
    SetCoolTabBlockWizard([](CWnd* pParent, CString& strBlock) -> BOOL {
        // An end of the wizard other than IDOK reports FALSE.
        return RunBlockWizard(pParent, NULL, NULL, &strBlock) == IDOK;
    });
}
