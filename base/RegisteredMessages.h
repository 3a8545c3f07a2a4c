// The program's named window messages. Each name is registered by the
// program's start-up (RegisterProgramMessages) into one global variable; every module
// and process that registers the same name gets the same number. The names
// are a contract with the outside DLLs and are registered byte for byte.
#pragma once
#include "fw/FwDefs.h"

// Link, data and frame messages.
extern UINT g_nMsgZerrFox;               // "ZERRFOX"
extern UINT g_nMsgCommData;              // "PIM Comm Data": lParam a CommEventRecord
extern UINT g_nMsgQajHqjyData;           // "PIM QAJ HqjyData"
extern UINT g_nMsgRequestData;           // "PIM REQUEST DATA"
extern UINT g_nMsgConnectTcp;            // "PIM CONNNECT TCP" (three N)
extern UINT g_nMsgDisconnectTcp;         // "PIM DISCONNNECT TCP" (three N)
extern UINT g_nMsgInitData;              // "PIM Init Data"
extern UINT g_nMsgWindowDataExchange;    // "PIM WINDOW DATA EXCHANGE": lParam a WindowDataExchange
extern UINT g_nMsgAllMsgData;            // "PIM_ALL_MSG_DATA"
extern UINT g_nMsgPrintOnPrint;          // "PIM PRINT ONPRINT"
extern UINT g_nMsgParentMsg;             // "PIM_PARENT_MSG"
extern UINT g_nMsgAllMenuMsg;            // "PIM_ALL_MENU_MSG"
extern UINT g_nMsgMenuSelect;            // "KQ_MENU_SELECT_MSG"
extern UINT g_nMsgGetPimMain;            // "PIM_GET_PIMMAIN"
extern UINT g_nMsgUserPlus6;             // "WM_USER+6" (a registered name, not WM_USER + 6)
extern UINT g_nMsgDownloadKq;            // "DOWNLOAD_KQ_MESSAGE"
extern UINT g_nMsgDownloadData;          // "PIM_DOWNLOADDATA_MSG"
extern UINT g_nMsgDownloadDataOther;     // "PIM_DOWNLOADDATA_Other_MSG"
extern UINT g_nMsgZiXunDataRequest;      // "PIM_ZiXun_Data_Request"
extern UINT g_nMsgOpenDetailReport;      // "PIM_OPEN_DETAIL_REPORT"
extern UINT g_nMsgFindData;              // "PIM_FIND_DATA_MSG"
extern UINT g_nMsgDllNotify;             // "DLL MSG NOTIFY"

// Formula-manager and keyboard-wizard messages.
extern UINT g_nMsgCompileData;           // "Compile Data": wParam a code, lParam its argument
extern UINT g_nMsgCompileUpdateData;     // "Compile Update Data"
extern UINT g_nMsgCompileDragData;       // "Compile Drag Data": wParam 4096..4115, lParam a DragDataParam

// Information and web messages.
extern UINT g_nMsgHtmlClickUrl;          // "HTML_MSG_CLICKURL"
extern UINT g_nMsgTitleChange;           // "OnTitleChange"
extern UINT g_nMsgInfoModuleOperate;     // "Info Module Operate Message"
extern UINT g_nMsgInterDownloadFile;     // "Inter_MSG_DownloadFile"

// Control messages.
extern UINT g_nMsgTabActiveChange;       // "KQTM_ONCHANGE_ACTIVE_TAB"
extern UINT g_nMsgTabRButtonUp;          // "KQTM_ONRBUP_ACTIVE_TAB"
extern UINT g_nMsgTabHScroll;            // "KQTM_ON_HSCROLL"
extern UINT g_nMsgStatusBarSendParent;   // "CKqStatusBarMsgWnd_Send_Parent"
extern UINT g_nMsgOpenDataTip;           // "Open DataTip"
extern UINT g_nMsgDataTipExplorer;       // "DataTip Explorer"
extern UINT g_nMsgDataTipPre;            // "DataTip Pre"
extern UINT g_nMsgDataTipNext;           // "DataTip Next"
extern UINT g_nMsgDataTipClose;          // "DataTip Close"
extern UINT g_nMsgVertScrollLButtonUp;   // "PIM_VERTSCROLL_LBUTTONUP"
extern UINT g_nMsgHorzScrollLButtonUp;   // "PIM_HORZSCROLL_LBUTTONUP"

// Messages of the docking and menu library; each name is the qualified name
// of the library's static member that refers to the variable.
extern UINT g_nMsgUxControlBarQueryIcon;              // "CUxControlBar::g_nMsgQueryIcon"
extern UINT g_nMsgUxControlBarPutToPopupMenu;         // "CUxControlBar::g_nMsgPutToPopupMenu"
extern UINT g_nMsgUxControlBarConstructPopupMenu;     // "CUxControlBar::g_nMsgConstructPopupMenu"
extern UINT g_nMsgUxToolBarTrackButtonMenu;           // "CUxToolControlBar::g_nMsgTrackButtonMenu"
extern UINT g_nMsgUxToolBarContinueTrackMenu;         // "CUxToolControlBar::g_nMsgContinueTrackMenu"
extern UINT g_nMsgUxPopupMenuPrepareMenu;             // "CUxPopupMenuWnd::g_nMsgPrepareMenu"
extern UINT g_nMsgUxPopupMenuPopupNext;               // "CUxPopupMenuWnd::g_nMsgPopupNext"
extern UINT g_nMsgUxPopupMenuPopupPrev;               // "CUxPopupMenuWnd::g_nMsgPopupPrev"
extern UINT g_nMsgUxPopupMenuNotifyMenuExpanded;      // "CUxPopupMenuWnd::g_nMsgNotifyMenuExpanded"
extern UINT g_nMsgUxPopupMenuNotifyMenuClosed;        // "CUxPopupMenuWnd::g_nMsgNotifyMenuClosed"
extern UINT g_nMsgUxPopupMenuPopupDrawItem;           // "CUxPopupMenuWnd::g_nMsgPopupDrawItem"
extern UINT g_nMsgUxPopupMenuPopupDrawLeftArea;       // "CUxPopupMenuWnd::g_nMsgPopupDrawLeftArea"
extern UINT g_nMsgUxPopupMenuCreateInplaceEdit;       // "CUxPopupMenuWnd::g_nMsgCreateInplaceEdit"
extern UINT g_nMsgUxInPlaceEditDeleteSelection;       // "CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection"
extern UINT g_nMsgUxInPlaceEditSelectAll;             // "CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"
extern UINT g_nMsgUxColorMenuNotifyColorChanged;      // "CUxPopupColorMenuWnd::g_nMsgNotifyColorChanged"
extern UINT g_nMsgUxColorMenuNotifyColorChangedFinally; // "CUxPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally"
extern UINT g_nMsgUxColorMenuNotifyCustColor;         // "CUxPopupColorMenuWnd::g_nMsgNotifyCustColor"
extern UINT g_nMsgUxColorCtrlColorChanged;            // "CUxColorCtrl::g_nMsgColorChanged"

// Every registered name with its variable, in registration order.
struct RegisteredMessageName
{
    const char* pszName;
    UINT* pnMessage;
};
const RegisteredMessageName* GetRegisteredMessageNames(int* pnCount);
// Registers every name into its variable; the first step of the start-up.
void RegisterProgramMessages();

// Sub-commands that travel in wParam as the message's own number plus an
// offset (for example "PIM_GET_PIMMAIN" + 112, "PIM QAJ HqjyData" + 110).
inline WPARAM MakeMessageSubCommand(UINT nMessage, int nOffset)
{
    return (WPARAM)(nMessage + (UINT)nOffset);
}
// The offset of a wParam sent with the message's own number plus an offset,
// or -1 when wParam does not lie in [nMessage, nMessage + nMaxOffset].
inline int GetMessageSubCommand(UINT nMessage, WPARAM wParam, int nMaxOffset)
{
    if (wParam < (WPARAM)nMessage || wParam - (WPARAM)nMessage > (WPARAM)nMaxOffset)
        return -1;
    return (int)(wParam - (WPARAM)nMessage);
}

// Choice codes of "Compile Drag Data" (wParam): 4096 (0x1000) to 4115 (0x1013).
enum
{
    DRAG_CODE_FIRST = 0x1000,
    DRAG_CODE_STOCK = 0x1000,      // a security
    DRAG_CODE_MENU_TEXT = 0x1005,  // a text chosen from a library menu item
    DRAG_CODE_LAST = 0x1013,
};

// Codes of "Compile Data" (wParam) that the base services use.
enum
{
    COMPILE_DATA_GET_SETTINGS = 0,     // to the main frame: a pointer into the display settings
    COMPILE_DATA_BLOCK_CHANGE = 0x2D,  // before blocks change, lParam 0
};

// The record of "PIM WINDOW DATA EXCHANGE" (lParam), packed.
#pragma pack(push, 1)
struct WindowDataExchange
{
    long lCode;     // 0x10000..0x1FFFF; 0x10001 keyboard wizard, 0x10002 link exchange
    long lValue1;
    long lValue2;
};
#pragma pack(pop)
static_assert(sizeof(WindowDataExchange) == 12, "record of an outside sender");
enum
{
    WINDOW_EXCHANGE_FIRST = 0x10000,
    WINDOW_EXCHANGE_KEYBOARD_WIZARD = 0x10001,
    WINDOW_EXCHANGE_LINK = 0x10002,
    WINDOW_EXCHANGE_LAST = 0x1FFFF,
};
