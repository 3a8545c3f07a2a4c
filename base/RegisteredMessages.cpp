#include "base/RegisteredMessages.h"

// Registered by the start-up initialisation of globals, before any window
// exists; only read afterwards. A failed registration leaves 0.

UINT g_nMsgZerrFox = ::RegisterWindowMessageA("ZERRFOX");
UINT g_nMsgCommData = ::RegisterWindowMessageA("PIM Comm Data");
UINT g_nMsgQajHqjyData = ::RegisterWindowMessageA("PIM QAJ HqjyData");
UINT g_nMsgRequestData = ::RegisterWindowMessageA("PIM REQUEST DATA");
UINT g_nMsgConnectTcp = ::RegisterWindowMessageA("PIM CONNNECT TCP");
UINT g_nMsgDisconnectTcp = ::RegisterWindowMessageA("PIM DISCONNNECT TCP");
UINT g_nMsgInitData = ::RegisterWindowMessageA("PIM Init Data");
UINT g_nMsgWindowDataExchange = ::RegisterWindowMessageA("PIM WINDOW DATA EXCHANGE");
UINT g_nMsgAllMsgData = ::RegisterWindowMessageA("PIM_ALL_MSG_DATA");
UINT g_nMsgPrintOnPrint = ::RegisterWindowMessageA("PIM PRINT ONPRINT");
UINT g_nMsgParentMsg = ::RegisterWindowMessageA("PIM_PARENT_MSG");
UINT g_nMsgAllMenuMsg = ::RegisterWindowMessageA("PIM_ALL_MENU_MSG");
UINT g_nMsgMenuSelect = ::RegisterWindowMessageA("KQ_MENU_SELECT_MSG");
UINT g_nMsgGetPimMain = ::RegisterWindowMessageA("PIM_GET_PIMMAIN");
UINT g_nMsgUserPlus6 = ::RegisterWindowMessageA("WM_USER+6");
UINT g_nMsgDownloadKq = ::RegisterWindowMessageA("DOWNLOAD_KQ_MESSAGE");
UINT g_nMsgDownloadData = ::RegisterWindowMessageA("PIM_DOWNLOADDATA_MSG");
UINT g_nMsgDownloadDataOther = ::RegisterWindowMessageA("PIM_DOWNLOADDATA_Other_MSG");
UINT g_nMsgZiXunDataRequest = ::RegisterWindowMessageA("PIM_ZiXun_Data_Request");
UINT g_nMsgOpenDetailReport = ::RegisterWindowMessageA("PIM_OPEN_DETAIL_REPORT");
UINT g_nMsgFindData = ::RegisterWindowMessageA("PIM_FIND_DATA_MSG");
UINT g_nMsgDllNotify = ::RegisterWindowMessageA("DLL MSG NOTIFY");
UINT g_nMsgCompileData = ::RegisterWindowMessageA("Compile Data");
UINT g_nMsgCompileUpdateData = ::RegisterWindowMessageA("Compile Update Data");
UINT g_nMsgCompileDragData = ::RegisterWindowMessageA("Compile Drag Data");
UINT g_nMsgHtmlClickUrl = ::RegisterWindowMessageA("HTML_MSG_CLICKURL");
UINT g_nMsgTitleChange = ::RegisterWindowMessageA("OnTitleChange");
UINT g_nMsgInfoModuleOperate = ::RegisterWindowMessageA("Info Module Operate Message");
UINT g_nMsgInterDownloadFile = ::RegisterWindowMessageA("Inter_MSG_DownloadFile");
UINT g_nMsgTabActiveChange = ::RegisterWindowMessageA("KQTM_ONCHANGE_ACTIVE_TAB");
UINT g_nMsgTabRButtonUp = ::RegisterWindowMessageA("KQTM_ONRBUP_ACTIVE_TAB");
UINT g_nMsgTabHScroll = ::RegisterWindowMessageA("KQTM_ON_HSCROLL");
UINT g_nMsgStatusBarSendParent = ::RegisterWindowMessageA("CKqStatusBarMsgWnd_Send_Parent");
UINT g_nMsgOpenDataTip = ::RegisterWindowMessageA("Open DataTip");
UINT g_nMsgDataTipExplorer = ::RegisterWindowMessageA("DataTip Explorer");
UINT g_nMsgDataTipPre = ::RegisterWindowMessageA("DataTip Pre");
UINT g_nMsgDataTipNext = ::RegisterWindowMessageA("DataTip Next");
UINT g_nMsgDataTipClose = ::RegisterWindowMessageA("DataTip Close");
UINT g_nMsgVertScrollLButtonUp = ::RegisterWindowMessageA("PIM_VERTSCROLL_LBUTTONUP");
UINT g_nMsgHorzScrollLButtonUp = ::RegisterWindowMessageA("PIM_HORZSCROLL_LBUTTONUP");
UINT g_nMsgUxControlBarQueryIcon = ::RegisterWindowMessageA("CUxControlBar::g_nMsgQueryIcon");
UINT g_nMsgUxControlBarPutToPopupMenu = ::RegisterWindowMessageA("CUxControlBar::g_nMsgPutToPopupMenu");
UINT g_nMsgUxControlBarConstructPopupMenu = ::RegisterWindowMessageA("CUxControlBar::g_nMsgConstructPopupMenu");
UINT g_nMsgUxToolBarTrackButtonMenu = ::RegisterWindowMessageA("CUxToolControlBar::g_nMsgTrackButtonMenu");
UINT g_nMsgUxToolBarContinueTrackMenu = ::RegisterWindowMessageA("CUxToolControlBar::g_nMsgContinueTrackMenu");
UINT g_nMsgUxPopupMenuPrepareMenu = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgPrepareMenu");
UINT g_nMsgUxPopupMenuPopupNext = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgPopupNext");
UINT g_nMsgUxPopupMenuPopupPrev = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgPopupPrev");
UINT g_nMsgUxPopupMenuNotifyMenuExpanded = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgNotifyMenuExpanded");
UINT g_nMsgUxPopupMenuNotifyMenuClosed = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgNotifyMenuClosed");
UINT g_nMsgUxPopupMenuPopupDrawItem = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgPopupDrawItem");
UINT g_nMsgUxPopupMenuPopupDrawLeftArea = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgPopupDrawLeftArea");
UINT g_nMsgUxPopupMenuCreateInplaceEdit = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgCreateInplaceEdit");
UINT g_nMsgUxInPlaceEditDeleteSelection = ::RegisterWindowMessageA("CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection");
UINT g_nMsgUxInPlaceEditSelectAll = ::RegisterWindowMessageA("CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll");
UINT g_nMsgUxColorMenuNotifyColorChanged = ::RegisterWindowMessageA("CUxPopupColorMenuWnd::g_nMsgNotifyColorChanged");
UINT g_nMsgUxColorMenuNotifyColorChangedFinally = ::RegisterWindowMessageA("CUxPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally");
UINT g_nMsgUxColorMenuNotifyCustColor = ::RegisterWindowMessageA("CUxPopupColorMenuWnd::g_nMsgNotifyCustColor");
UINT g_nMsgUxColorCtrlColorChanged = ::RegisterWindowMessageA("CUxColorCtrl::g_nMsgColorChanged");

namespace {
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

const RegisteredMessageName* GetRegisteredMessageNames(int* pnCount)
{
    if (pnCount != NULL)
        *pnCount = (int)_countof(s_aNames);
    return s_aNames;
}
