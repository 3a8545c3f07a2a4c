// The memo book (one per program, modeless) as other parts open it:
// ShowMemoInfoDataBrowseDlg makes it on first use, points it at the given
// security and shows it (restored when minimised). The memo book's own
// library installs how it is made and pointed (g_memoBookMaker); until then
// nothing is made and the accessor answers null.
#pragma once
#include "fw/afxwin.h"

struct StockKey;
class CPimBaseDialog;

struct MemoBookMaker
{
    // A new memo book window, modeless under pParent; it keeps itself in
    // *ppOwnerRef until its window goes (then clears it and deletes itself).
    CPimBaseDialog* (*pfnCreate)(CWnd* pParent, CPimBaseDialog** ppOwnerRef, const StockKey* pKey, int nReserved);
    // The memo book shows the security (null: keeps its own) and reloads
    // its list.
    void (*pfnSetStock)(CPimBaseDialog* pMemoBook, const StockKey* pKey, int nReserved);
    // A new memo of that title (empty: the text's first line) and text,
    // written when the user saves it.
    void (*pfnAddMemo)(CPimBaseDialog* pMemoBook, LPCSTR lpszTitle, LPCSTR lpszText);
};

extern MemoBookMaker g_memoBookMaker;

// The memo book, made when there is none (pParent its parent then), set to
// the security and shown, or hidden with bHide. The same object on every
// call until its window is destroyed; null while it cannot be made.
CPimBaseDialog* ShowMemoInfoDataBrowseDlg(CWnd* pParent, const StockKey* pKey, int nReserved, bool bHide);
// Adds a new memo to the memo book (shown before with
// ShowMemoInfoDataBrowseDlg); FALSE when there is none to add it to.
BOOL AddMemoToBook(CPimBaseDialog* pMemoBook, LPCSTR lpszTitle, LPCSTR lpszText);
// The memo book while it exists, else null.
CPimBaseDialog* GetMemoBookWindow();
