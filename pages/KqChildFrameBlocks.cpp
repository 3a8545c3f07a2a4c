// CKqChildFrame: the block dialogs' menu commands, handed to the hook.
#include "pages/KqChildFrame.h"
#include "pages/BlockDialogHooks.h"

RunBlockCommandFn g_pfnRunBlockCommand = NULL;
PickStockRecordFn g_pfnPickStockRecord = NULL;

BOOL CKqChildFrame::OnBlockCommand(UINT nID)
{
    return g_pfnRunBlockCommand != NULL && g_pfnRunBlockCommand(this, nID);
}
