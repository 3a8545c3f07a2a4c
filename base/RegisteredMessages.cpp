/*
 * Gives the program's message variables their numbers from one table that pairs each name with the
 * address of its variable. RegisterProgramMessages walks the table, stores what Windows returns
 * and then flushes the message map cache; GetRegisteredMessageNames hands out the same table. The
 * numbers are known only at run time, so they cannot be case labels, and they hold for one Windows
 * session, so they must not be saved. A variable still at 0 has the value of WM_NULL.
 */
#include "base/RegisteredMessages.h"
#include "fw/MessageMapCache.h"

// Zero until RegisterProgramMessages runs: the program's start-up calls it
// first of all, and this file's own initialiser calls it too, so a program
// without that start-up still has every number before main. Only read
// afterwards. A failed registration leaves 0.

UINT g_nMsgZerrFox = 0;
// A variable gets its number only through its row in s_aNames; without a row it would stay 0.
UINT g_nMsgCommData = 0;
// Also a base for sub-commands in wParam: with a number of 0xC123, offset 110 travels as 0xC191,
// and GetMessageSubCommand gives 110 back, or -1 if nMaxOffset is below 110.
UINT g_nMsgQajHqjyData = 0;
UINT g_nMsgRequestData = 0;
// Correcting the spelling of this name or the next would register a different message, and modules
// using the present name would no longer match.
UINT g_nMsgConnectTcp = 0;
UINT g_nMsgDisconnectTcp = 0;
UINT g_nMsgInitData = 0;
UINT g_nMsgWindowDataExchange = 0;
UINT g_nMsgAllMsgData = 0;
UINT g_nMsgPrintOnPrint = 0;
UINT g_nMsgParentMsg = 0;
UINT g_nMsgAllMenuMsg = 0;
UINT g_nMsgMenuSelect = 0;
UINT g_nMsgGetPimMain = 0;
UINT g_nMsgUserPlus6 = 0;
UINT g_nMsgDownloadKq = 0;
UINT g_nMsgDownloadData = 0;
UINT g_nMsgDownloadDataOther = 0;
UINT g_nMsgZiXunDataRequest = 0;
UINT g_nMsgOpenDetailReport = 0;
UINT g_nMsgFindData = 0;
UINT g_nMsgDllNotify = 0;
UINT g_nMsgCompileData = 0;
UINT g_nMsgCompileUpdateData = 0;
UINT g_nMsgCompileDragData = 0;
UINT g_nMsgHtmlClickUrl = 0;
UINT g_nMsgTitleChange = 0;
UINT g_nMsgInfoModuleOperate = 0;
UINT g_nMsgInterDownloadFile = 0;
// This one and the next two register under KQTM_ names that do not follow the variables' names.
UINT g_nMsgTabActiveChange = 0;
UINT g_nMsgTabRButtonUp = 0;
UINT g_nMsgTabHScroll = 0;
UINT g_nMsgStatusBarSendParent = 0;
UINT g_nMsgOpenDataTip = 0;
UINT g_nMsgDataTipExplorer = 0;
UINT g_nMsgDataTipPre = 0;
UINT g_nMsgDataTipNext = 0;
UINT g_nMsgDataTipClose = 0;
UINT g_nMsgVertScrollLButtonUp = 0;
UINT g_nMsgHorzScrollLButtonUp = 0;
UINT g_nMsgUxControlBarQueryIcon = 0;
UINT g_nMsgUxControlBarPutToPopupMenu = 0;
UINT g_nMsgUxControlBarConstructPopupMenu = 0;
// The class in the registered name is CUxToolControlBar, so the text cannot be derived from the
// variable.
UINT g_nMsgUxToolBarTrackButtonMenu = 0;
UINT g_nMsgUxToolBarContinueTrackMenu = 0;
UINT g_nMsgUxPopupMenuPrepareMenu = 0;
UINT g_nMsgUxPopupMenuPopupNext = 0;
UINT g_nMsgUxPopupMenuPopupPrev = 0;
UINT g_nMsgUxPopupMenuNotifyMenuExpanded = 0;
UINT g_nMsgUxPopupMenuNotifyMenuClosed = 0;
UINT g_nMsgUxPopupMenuPopupDrawItem = 0;
UINT g_nMsgUxPopupMenuPopupDrawLeftArea = 0;
UINT g_nMsgUxPopupMenuCreateInplaceEdit = 0;
UINT g_nMsgUxInPlaceEditDeleteSelection = 0;
UINT g_nMsgUxInPlaceEditSelectAll = 0;
UINT g_nMsgUxColorMenuNotifyColorChanged = 0;
UINT g_nMsgUxColorMenuNotifyColorChangedFinally = 0;
UINT g_nMsgUxColorMenuNotifyCustColor = 0;
UINT g_nMsgUxColorCtrlColorChanged = 0;

namespace {
// The rows hold constant addresses, so the table is ready before run-time initialisers run. The
// loop and the count both take their size from the array, so a new message needs just a row here
// besides its variable. Repeating a name would give two variables the same number.
const RegisteredMessageName s_aNames[] = {
    {"ZERRFOX", &g_nMsgZerrFox},
    {"PIM Comm Data", &g_nMsgCommData},
    {"PIM QAJ HqjyData", &g_nMsgQajHqjyData},
    {"PIM REQUEST DATA", &g_nMsgRequestData},
    {"PIM CONNNECT TCP", &g_nMsgConnectTcp},
    {"PIM DISCONNNECT TCP", &g_nMsgDisconnectTcp},
    {"PIM Init Data", &g_nMsgInitData},
    {"PIM WINDOW DATA EXCHANGE", &g_nMsgWindowDataExchange},
    {"PIM_ALL_MSG_DATA", &g_nMsgAllMsgData},
    {"PIM PRINT ONPRINT", &g_nMsgPrintOnPrint},
    {"PIM_PARENT_MSG", &g_nMsgParentMsg},
    {"PIM_ALL_MENU_MSG", &g_nMsgAllMenuMsg},
    {"KQ_MENU_SELECT_MSG", &g_nMsgMenuSelect},
    {"PIM_GET_PIMMAIN", &g_nMsgGetPimMain},
    {"WM_USER+6", &g_nMsgUserPlus6},
    {"DOWNLOAD_KQ_MESSAGE", &g_nMsgDownloadKq},
    {"PIM_DOWNLOADDATA_MSG", &g_nMsgDownloadData},
    {"PIM_DOWNLOADDATA_Other_MSG", &g_nMsgDownloadDataOther},
    {"PIM_ZiXun_Data_Request", &g_nMsgZiXunDataRequest},
    {"PIM_OPEN_DETAIL_REPORT", &g_nMsgOpenDetailReport},
    {"PIM_FIND_DATA_MSG", &g_nMsgFindData},
    {"DLL MSG NOTIFY", &g_nMsgDllNotify},
    {"Compile Data", &g_nMsgCompileData},
    {"Compile Update Data", &g_nMsgCompileUpdateData},
    {"Compile Drag Data", &g_nMsgCompileDragData},
    {"HTML_MSG_CLICKURL", &g_nMsgHtmlClickUrl},
    {"OnTitleChange", &g_nMsgTitleChange},
    {"Info Module Operate Message", &g_nMsgInfoModuleOperate},
    {"Inter_MSG_DownloadFile", &g_nMsgInterDownloadFile},
    {"KQTM_ONCHANGE_ACTIVE_TAB", &g_nMsgTabActiveChange},
    {"KQTM_ONRBUP_ACTIVE_TAB", &g_nMsgTabRButtonUp},
    {"KQTM_ON_HSCROLL", &g_nMsgTabHScroll},
    {"CKqStatusBarMsgWnd_Send_Parent", &g_nMsgStatusBarSendParent},
    {"Open DataTip", &g_nMsgOpenDataTip},
    {"DataTip Explorer", &g_nMsgDataTipExplorer},
    {"DataTip Pre", &g_nMsgDataTipPre},
    {"DataTip Next", &g_nMsgDataTipNext},
    {"DataTip Close", &g_nMsgDataTipClose},
    {"PIM_VERTSCROLL_LBUTTONUP", &g_nMsgVertScrollLButtonUp},
    {"PIM_HORZSCROLL_LBUTTONUP", &g_nMsgHorzScrollLButtonUp},
    {"CUxControlBar::g_nMsgQueryIcon", &g_nMsgUxControlBarQueryIcon},
    {"CUxControlBar::g_nMsgPutToPopupMenu", &g_nMsgUxControlBarPutToPopupMenu},
    {"CUxControlBar::g_nMsgConstructPopupMenu", &g_nMsgUxControlBarConstructPopupMenu},
    {"CUxToolControlBar::g_nMsgTrackButtonMenu", &g_nMsgUxToolBarTrackButtonMenu},
    {"CUxToolControlBar::g_nMsgContinueTrackMenu", &g_nMsgUxToolBarContinueTrackMenu},
    {"CUxPopupMenuWnd::g_nMsgPrepareMenu", &g_nMsgUxPopupMenuPrepareMenu},
    {"CUxPopupMenuWnd::g_nMsgPopupNext", &g_nMsgUxPopupMenuPopupNext},
    {"CUxPopupMenuWnd::g_nMsgPopupPrev", &g_nMsgUxPopupMenuPopupPrev},
    {"CUxPopupMenuWnd::g_nMsgNotifyMenuExpanded", &g_nMsgUxPopupMenuNotifyMenuExpanded},
    {"CUxPopupMenuWnd::g_nMsgNotifyMenuClosed", &g_nMsgUxPopupMenuNotifyMenuClosed},
    {"CUxPopupMenuWnd::g_nMsgPopupDrawItem", &g_nMsgUxPopupMenuPopupDrawItem},
    {"CUxPopupMenuWnd::g_nMsgPopupDrawLeftArea", &g_nMsgUxPopupMenuPopupDrawLeftArea},
    {"CUxPopupMenuWnd::g_nMsgCreateInplaceEdit", &g_nMsgUxPopupMenuCreateInplaceEdit},
    {"CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection", &g_nMsgUxInPlaceEditDeleteSelection},
    {"CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll", &g_nMsgUxInPlaceEditSelectAll},
    {"CUxPopupColorMenuWnd::g_nMsgNotifyColorChanged", &g_nMsgUxColorMenuNotifyColorChanged},
    {"CUxPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally", &g_nMsgUxColorMenuNotifyColorChangedFinally},
    {"CUxPopupColorMenuWnd::g_nMsgNotifyCustColor", &g_nMsgUxColorMenuNotifyCustColor},
    {"CUxColorCtrl::g_nMsgColorChanged", &g_nMsgUxColorCtrlColorChanged},
};
} // namespace

// A failure is not reported: the loop goes on to the next name.
void RegisterProgramMessages()
{
    // Registering a name again returns the same number: calling this twice
    // changes nothing.
    for (const RegisteredMessageName& name : s_aNames)
        *name.pnMessage = ::RegisterWindowMessageA(name.pszName);
    // A window that took one of these messages before its number was set
    // may have had its handler found in a base class's map.
    AfxGetMessageMapCache().Flush();
}

namespace {
// The value itself does not matter; the comma expression runs the call during static
// initialisation. The variables above get their constant 0 before that, so it cannot wipe the
// numbers afterwards.
const bool s_bRegistered = (RegisterProgramMessages(), true);
}

// The caller gets the static table itself, which lives as long as the program and must not be
// freed.
const RegisteredMessageName* GetRegisteredMessageNames(int* pnCount)
{
    // The table has no end marker, so a caller that passes NULL does not learn its length.
    if (pnCount != NULL)
        *pnCount = (int)_countof(s_aNames);
    return s_aNames;
}
