// The menu state of the page frame's main commands (29794-30294): a command
// is enabled while it does something (the frame's own commands whose
// windows, dialogs and libraries exist, the page views' commands), grey
// until then; then the state rules of the commands that depend on the page,
// the links or the options.
#include "pages/KqChildFrame.h"
#include "pages/AccountHooks.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/NavigationBarService.h"
#include "pages/PageViewClasses.h"
#include "pages/WizardViewHooks.h"
#include "base/PublicData.h"
#include "market/CommDataManager.h"

namespace {

enum : UINT
{
    COMMAND_DRAW_TOOLBAR = 29797,     // the main frame's drawing toolbar
    COMMAND_FULL_SCREEN = 29996,
    COMMAND_DISCONNECT = 30005,
    COMMAND_BACK = 30009,
    COMMAND_NEXT_PAGE = 30017,
    COMMAND_STOCK_INFO = 30014,
    COMMAND_CONNECT_INFO = 30034,
};

const DWORD OPTION_FULL_SCREEN = 0x100;
const long PAGE_CODE_BLOCK = 0x90;

// The frame's own main commands that run now, and the page views' commands
// (technical analysis and trend boxes, the trend and star-field pages,
// zooming).
bool IsRunningMainCommand(UINT nID)
{
    if ((nID >= 29844 && nID <= 29853) || (nID >= 29975 && nID <= 29981) || (nID >= 30074 && nID <= 30079))
        return true;
    switch (nID)
    {
    case 29796:   // 主工具条
    case 29799:   // 状态条
    case 29801:   // 十字光标
    case 29803:   // 自动换页
    case 29806:
    case 29843:
    case 29863:
    case 29882:
    case NAVIGATION_COMMAND:
    case 29894:   // 重新初始化数据
    case 29925:   // 前复权
    case 29926:   // 后复权
    case 29928:   // 不复权
    case 29929:
    case COMMAND_FULL_SCREEN:
    case 29997:   // 加入到自选
    case 30004:   // 连接主站
    case COMMAND_DISCONNECT:
    case COMMAND_BACK:
    case 30012:   // 技术分析
    case 30013:   // 分时走势
    case COMMAND_STOCK_INFO:
    case 30015:
    case COMMAND_NEXT_PAGE:
    case 30022:   // 通讯设置
    case 30024:   // 星空图
    case 30038:   // TICK分笔图
    case 30042:   // 放大
    case 30043:   // 缩小
    case 30046:
    case 30050:   // 历史同步回忆
    case 30063:
        return true;
    default:
        return false;
    }
}

BOOL IsMenuPage(CWnd* pPage)
{
    return pPage != NULL && IsViewClassNamed(pPage->GetRuntimeClass(), "CViewMenuPage");
}

} // namespace

BOOL CKqChildFrame::HasMainCommandAction(UINT nID)
{
    if (IsRunningMainCommand(nID) || IsAnalysisMenuCommand(nID) || IsPageViewCommand(nID))
        return TRUE;
    // Commands whose dialogs live in libraries above the frame: there once
    // the program has installed them.
    if (nID == ID_CHANGE_PASSWORD)
        return g_pfnRunPasswordChange != NULL;
    if (nID == COMMAND_CONNECT_INFO)
        return g_pfnRunGradeWizard != NULL;
    return FALSE;
}

BOOL CKqChildFrame::OnUpdateMainMenuCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    // A message map entry runs it: the framework's default state.
    AFX_CMDHANDLERINFO info;
    info.pTarget = NULL;
    if (nID == COMMAND_DRAW_TOOLBAR || CMDIChildWnd::OnCmdMsg(nID, CN_COMMAND, NULL, &info))
        return FALSE;
    BOOL bEnable = HasMainCommandAction(nID);
    CView* pPage = GetActiveCutPage();
    StockInfoRecord record;
    const BOOL bRecord = pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL &&
                         g_wizardViewHooks.pfnGetStockRecord(pPage, &record);
    switch (nID)
    {
    case COMMAND_DISCONNECT:
        bEnable = HasCommDataManager() && GetCommDataManager()->CountConnectedLinks(NULL) > 0;
        break;
    case COMMAND_STOCK_INFO:
        if (bRecord)
        {
            const WORD wType = record.key.wMarketType;
            const WORD wExchange = wType & 0xFFF0;
            if (record.lValue == PAGE_CODE_BLOCK)
                bEnable = FALSE;
            else if (wExchange == 0x1100 || wExchange == 0x1200)
                bEnable = (wType & 0x000F) != 0;
        }
        break;
    case COMMAND_BACK:
    case COMMAND_NEXT_PAGE:
        // A menu page goes back only from a level below its root; the
        // menu page view is not built, so it has none.
        if (IsMenuPage(GetActivePageView()))
            bEnable = FALSE;
        break;
    case COMMAND_FULL_SCREEN:
        if (pCmdUI->m_pMenu != NULL && pCmdUI->m_pMenu->GetMenuItemCount() > 0)
        {
            CPublicData* pData = GetDisplaySettings();
            const BOOL bFull = pData != NULL && (pData->GetDisplayOptions() & OPTION_FULL_SCREEN) != 0;
            pCmdUI->SetText(bFull ? "关闭全屏显示\tALT+ENTER" : "全屏显示\tALT+ENTER");
        }
        break;
    default:
        break;
    }
    pCmdUI->Enable(bEnable);
    return TRUE;
}
