// The page view's keys, wheel and page commands: the fixed key table and its
// key actions, the typed command after Enter, the wheel, K-line pan mode and
// the page messages WM_USER+100 to +105.
#include "chart/pageview/ViewCutPage.h"
#include "pages/PageCommandHooks.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/CutPageBox.h"
#include "controls/AgainMessageBox.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandRecords.h"
#include "pages/PageFrames.h"
#include "pages/PageKeyRules.h"
#include "pages/BoxCaptions.h"
#include "pages/KqDocManager.h"
#include "base/AdvanceFileCfg.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "pages/WizardNumbers.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/tablewnd/DetailKinds.h"

namespace {

const int KEY_HANDLED = 1024;
const DWORD PAGE_STYLE_PAN = 0x8000;
const DWORD PAGE_STYLE_LEAVE_PAN = 0x20000;
const UINT WHEEL_FORWARDED = 0xF000;
const UINT COMMAND_COMMON_SETTINGS = 28826; // "设置常用指标...", before the common indicators
const UINT COMMAND_COMMON_LAST = 28856;

// Commands the chart page answers itself.
const UINT COMMAND_EXRIGHTS_LIST = 30019;

bool IsChartPageCommand(UINT nID)
{
    return (nID >= 28413 && nID <= 28463) || (nID >= 28713 && nID <= 28751) || nID == 30042 || nID == 30043 ||
           nID == 30080;
}

void DefaultPrompt(LPCSTR lpszText, LPCSTR lpszCaption, LPCSTR lpszKey)
{
    CWnd* pMain = AfxGetMainWnd();
    AgainMessageBox(pMain != NULL ? pMain->m_hWnd : NULL, lpszText, lpszCaption, MB_OK | MB_AGAIN_DONTTELL, 0, 0,
                    lpszKey);
}

// The key of a security's F10 entry: the code, for futures its letters.
CString F10KeyOfStock(const StockKey& key)
{
    char sz[7];
    CString strCode = StockCodeText(key, sz);
    const WORD w = key.wMarketType;
    if ((w & 0xF000) != 0x4000)
        return strCode;
    int nLetters = 0;
    const WORD wExchange = w & 0xFF00;
    if (wExchange == 0x4100)
        nLetters = 1;
    else if (wExchange == 0x4200 || wExchange == 0x4300 || wExchange == 0x4500 ||
             (wExchange == 0x4400 && (w & 0xF) != 1))
        nLetters = 2;
    else if (w >= 0x4600 && w <= 0x4630)
    {
        while (nLetters < strCode.GetLength() && !(strCode[nLetters] >= '0' && strCode[nLetters] <= '9'))
            ++nLetters;
    }
    return nLetters > 0 ? strCode.Left(nLetters) : strCode;
}

BOOL IsIndexKey(const StockKey& key)
{
    return GetIndexKind(&key) != 96;
}

} // namespace

ViewAgainPromptFn g_pfnViewAgainPrompt = &DefaultPrompt;

BOOL CViewCutPage::IsAnalysisUnitView()
{
    return GetStateWord() == 2 || HasOptionBits(VIEW_OPTION_EMBEDDED);
}

int CViewCutPage::ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // The chart host's hot keys come first.
    int nResult = OnKey((int)nKey, (int)nRepeat, (int)nFlags, 0);
    if (nResult == KEY_HANDLED)
        return 1;
    // A view that keeps its page (the quote board) is not turned into the
    // page a hot key names.
    if (nResult != KEY_NOT_HANDLED && KeepsPageOnHotKeys())
        return nResult != 0 ? 1 : 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0, bShift = ::GetKeyState(VK_SHIFT) < 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (nResult == KEY_NOT_HANDLED)
    {
        if ((nKey == VK_F1 || nKey == VK_F2) && (bCtrl || (bShift && nKey == VK_F1)))
        {
            if (pFrame != NULL)
                pFrame->SendMessage(WM_KEYDOWN, nKey, 0);
            return 1;
        }
        if (nKey == VK_F5 && bCtrl)
        {
            // Ctrl+F5: 财务图示, the road of its menu item.
            CWnd* pMain = AfxGetMainWnd();
            if (pMain != NULL && pMain->m_hWnd != NULL)
                pMain->SendMessage(WM_COMMAND, COMMAND_FINANCE_GRAPHICS_PAGE, 0);
            return 1;
        }
        int nAction = 0;
        switch (nKey)
        {
        case VK_RETURN: nAction = 10; break;
        case VK_PRIOR: nAction = 14; break;
        case VK_NEXT: nAction = 13; break;
        case VK_END: nAction = 11; break;
        case VK_HOME: nAction = 12; break;
        case VK_DELETE:
        case VK_MULTIPLY:
        case VK_OEM_PERIOD: nAction = 16; break;
        case VK_DIVIDE:
        case VK_OEM_2: nAction = 15; break;
        case VK_F10: nAction = 9; break;
        case VK_INSERT:
            if (pFrame != NULL)
                pFrame->SendMessage(WM_COMMAND, 29997, 0);
            return 1;
        case VK_F12:
            if (pFrame != NULL)
                pFrame->SendMessage(WM_COMMAND, 28912, 0);
            return 1;
        case VK_ESCAPE:
            // The chart page's own cancel first (a shown cursor hides), then
            // the page's.
            if (HandleFigureKey(nKey, nRepeat, nFlags) == 0)
                OnCancel();
            return 1;
        default:
            if (nKey >= VK_F1 && nKey <= VK_F8)
                nAction = (int)(nKey - VK_F1) + 1;
            break;
        }
        if (nAction == 0)
            return CKqBaseView::ProcessKey(nKey, nRepeat, nFlags);
        // The page frame's period entries send F8 with the page message's
        // mark as the repeat count and the period as the flags: that
        // period, where a user's F8 steps to the next one.
        if (nKey == VK_F8 && nRepeat == (g_nMsgParentMsg & 0xFFFF) && nFlags >= 1 && nFlags <= 10)
        {
            ChoosePeriod(m_record, (int)nFlags, IsAnalysisUnitView());
            nResult = 1;
        }
        else
            nResult = RunKeyAction(nAction);
        // The paging, sub-indicator and Delete keys the view's table leaves
        // go to the page's objects (the page's own keys).
        if (nResult == 0 && nAction >= 11 && nAction <= 16 && HandleFigureKey(nKey, nRepeat, nFlags) != 0)
            return 1;
        if (nAction == 10)
        {
            if (nResult == 241 || nResult == 242)
                return ProcessKey(nResult == 241 ? VK_F1 : VK_F2, nRepeat, nFlags);
            if (nResult == KEY_HANDLED || nResult == 240 || nResult == 28490 || nResult == 30121 || nResult == -1 ||
                nResult == 6 || nResult == 66 || nResult == 71 || nResult == 76 || nResult == 86)
                return 1;
        }
        else if (nResult == KEY_HANDLED)
            return 1;
    }
    if (nResult != 0 && !IsSidePanelView())
        ShowChangedRecord();
    return nResult != 0 ? 1 : 0;
}

void CViewCutPage::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F10)
    {
        SendMessage(WM_KEYDOWN, nChar, (LPARAM)0xFFFF0000);
        return;
    }
    CKqBaseView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CViewCutPage::ShowChangedRecord()
{
    // The switch to a trend or K-line page forgets the list the host pages
    // through; the list goes back with the new record.
    CPtrArray list;
    if (CPtrArray* pList = GetStockList())
        list.Copy(*pList);
    StockInfoRecord record = m_record;
    ShowRecord(&record);
    // A page made by the switch has no rectangle yet: without this layout it
    // draws nothing until something else lays the view out.
    RelayoutPage(-1);
    if (GetTableBaseWnd() == NULL)
        ReloadData();
    if (list.GetSize() > 0)
        SetStockList(&m_record, &list, -1);
}

int CViewCutPage::OnCancel()
{
    // A shown data window (the view's own or its frame's) is hidden first.
    CCutPageBox* pBox = GetDataBox(FALSE);
    if (pBox != NULL && pBox->m_hWnd != NULL && pBox->IsWindowVisible())
    {
        HideCursorData();
        return 1;
    }
    // A pane of an analysis unit or of a composite page stays where it is.
    if (IsAnalysisUnitView() || IsEmbeddedView())
        return 0;
    // A sorted table drops its sort.
    CTableBaseWnd* pTable = HasReportTable() ? GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    if (pGrid != NULL && pGrid->GetSortColumn() >= 0)
    {
        pGrid->ClearSort();
        return 1;
    }
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (pMain == NULL || pMain->m_hWndMDIClient == NULL || pActive == NULL || pActive->m_hWnd == NULL)
        return 0;
    const BOOL bLastFrame = ::GetWindow(pActive->m_hWnd, GW_HWNDNEXT) == NULL;
    if (bLastFrame && m_record.lValue == 80 && m_record.lKindWord == 96)
    {
        // The only page shows information: the quote board of its market.
        StockEntry* pStock = GetCurrentStock();
        StockInfoRecord record = m_record;
        record.lValue = 130;
        record.lKindWord = 0x8100;
        if (pStock != NULL)
            record.key.wMarketType = pStock->m_key.wMarketType;
        memset(record.awValues, 0, sizeof(record.awValues));
        return OpenPageOfType(&record, 26201, 1) != 0 ? 1 : 0;
    }
    // Back to the page behind this one (the board it was opened from); the
    // only page stays as it is (maximised too) and asks its data again.
    ActivateNextPageFrame(pMain);
    CKqChildFrame* pNow = GetActiveChildFrame(NULL);
    CViewCutPage* pMainView =
        pNow != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pNow->CFrameWnd::GetActiveView()) : NULL;
    if (pMainView != NULL && pMainView->m_hWnd != NULL)
    {
        pMainView->GetTopPageView()->RelayoutPage(-1);
        // The page behind heard nothing while it was hidden (a board's rows
        // other than the pushed ones stay empty): it asks for its data.
        pMainView->GetTopPageView()->ReloadData();
    }
    return 1;
}

int CViewCutPage::RunKeyAction(int nAction, CViewCutPage* pGiven)
{
    StockInfoRecord& record = m_record;
    switch (nAction)
    {
    case 1:
    case 2:
    {
        // The security's tick detail (F1) or price distribution (F2).
        CViewCutPage* pSource = this;
        if (record.key.wMarketType == 0)
        {
            CKqChildFrame* pFrame = GetActiveChildFrame();
            CViewCutPage* pActive =
                pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActivePageView()) : NULL;
            if (pActive != NULL)
                pSource = pActive;
        }
        StockInfoRecord detail = pSource->m_record;
        if (pSource != this)
        {
            StockEntry* pEntry = pSource->GetCurrentStock();
            if (pEntry != NULL)
                detail.key = pEntry->m_key;
        }
        if (detail.key.wMarketType == 0)
            return 0;
        const int nOpened = nAction == 1 ? ShowTickDetail(&detail) : ShowPriceDistribution(&detail);
        return nOpened != 0 ? KEY_HANDLED : 0;
    }
    case 3:
    case 4:
        if (record.lValue == 1)
            return 0;
        SendMessage(WM_COMMAND, nAction == 3 ? 28467 : 28476, 0);
        return KEY_HANDLED;
    case 5:
    {
        const int nIndexKind = GetIndexKindOfStock(&record.key);
        if (!ToggleTrendAnalysis(record, nIndexKind, IsAnalysisUnitView()))
            return 0;
        return 1;
    }
    case 6:
    {
        CPublicData* pData = GetDisplaySettings();
        CString strName = pData != NULL ? pData->GetSelfBlockName() : CString();
        if (strName.IsEmpty())
            strName = "自选板块";
        record.lValue = 130;
        record.lKindWord = 0x8300;
        record.SetName(strName);
        return 1;
    }
    case 7:
    case 8:
        StepPeriod(record, nAction == 8, IsAnalysisUnitView());
        return 1;
    case 10:
        return RunTypedCommand();
    case 11:
    case 12:
        return record.lValue == 272 ? 1 : 0;
    case 13:
    case 14:
    {
        if (record.lValue == 272)
            return 1;
        const int nKind = StepIndexKind((int)record.lValue, nAction == 13);
        if (nKind < 0)
            return 0;
        record.lValue = nKind;
        StockEntry* pIndex = FindIndexStock(nKind);
        if (pIndex == NULL)
            return 0;
        record.key = pIndex->m_key;
        return 1;
    }
    case 15:
    case 16:
    {
        if (nAction == 16 && (pGiven == NULL || pGiven->TestOptions(0x10000)))
            return 0;
        const StockInfoRecord& examined = pGiven != NULL ? pGiven->m_record : record;
        const int nKind = CycleMarketIndexKind((int)record.lValue, examined.key.wMarketType, nAction == 15);
        if (nKind == 0 || examined.lValue < 16 || examined.lValue > 34)
            return 0;
        record.lValue = nKind;
        return 1;
    }
    case 9:
        return RunSecurityInfo() ? KEY_HANDLED : 0;
    default:
        return 0;
    }
}

int CViewCutPage::RunTypedCommand()
{
    if (::GetKeyState(VK_CONTROL) < 0)
        return 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL)
        return 0;
    DragDataParam* pBlock = GetDragData();
    CString strText = pBlock->szText;
    int nValue = 0;
    const TypedCommandKind kind = ClassifyTypedText(strText, &nValue);
    int nResult = 0;
    switch (kind)
    {
    case TYPED_MAIN_MENU:
    {
        CKqChildFrame* pMenu = CreatePageFrame(30121, 1, NULL, NULL, NULL);
        nResult = 30121;
        CView* pView = pMenu != NULL ? pMenu->GetActivePageView() : NULL;
        if (pView == NULL)
            nResult = 1;
        else
        {
            CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
            if (pPage != NULL)
                pPage->m_record.SetName("主菜单");
            pView->SetFocus();
        }
        break;
    }
    case TYPED_QUICK_CODE:
    {
        QuickCodeView quick;
        if (!GetQuickCodeView(&quick, nValue))
            break;
        StockInfoRecord record = m_record;
        record.lValue = quick.lKind;
        record.lKindWord = quick.lSelector;
        record.key.wMarketType = (WORD)quick.nThird;
        if (strText.GetLength() == 1 || (nValue >= 60 && nValue <= 69) || nValue == 31)
        {
            OpenPageOfType(&record, 26201, 1);
            nResult = strText.GetLength() == 1 ? 6 : 66;
        }
        else if (quick.lKind == 272 && (quick.lSelector & 0xFF) == 'J')
        {
            // 80-89 and 8000-8999: the comprehensive ranking of a market on
            // the multi-window page; this view's own page stays as it is.
            OpenPageOfType(&record, 29856, 1);
            nResult = 86;
        }
        else
            nResult = 1;   // the information routes come with their pages
        break;
    }
    case TYPED_FUNCTION_KEY:
        if (nValue == 1)
            nResult = 241;
        else if (nValue == 2)
            nResult = 242;
        else if (nValue == 10)
            nResult = RunKeyAction(9);
        else
            nResult = RunKeyAction(nValue);
        break;
    case TYPED_SYSTEM_BLOCK:
    {
        CPublicData* pData = GetDisplaySettings();
        CStringArray names;
        if (pData != NULL)
            pData->GetBlockList(BLOCKLIST_SYSTEM, &names, NULL);
        if (nValue < names.GetSize() && !names[nValue].IsEmpty())
        {
            m_record.lValue = 130;
            m_record.lKindWord = pData->BlockExists(names[nValue]) ? 0x8300 : 0x8200;
            m_record.SetName(names[nValue]);
            m_record.key.wMarketType = (WORD)(m_record.key.wMarketType + 1);
            nResult = 1;
        }
        break;
    }
    case TYPED_SECURITY:
    {
        StockEntry* pEntry = FindStockByKeyOrCurrent(&pBlock->key, FALSE);
        if (pEntry == NULL || pEntry->IsBlank())
            pEntry = FindStock(strText, 0, 0, FALSE);
        if (pEntry == NULL || pEntry->IsBlank())
            break;
        const StockKey key = pEntry->m_key;
        const BOOL bIndex = IsIndexKey(key);
        if ((key.wMarketType & 0xFF00) == 0x1400)
        {
            CPublicData* pData = GetDisplaySettings();
            m_record.lValue = 130;
            m_record.lKindWord = pData != NULL && pData->BlockExists(pEntry->GetName()) ? 0x8300 : 0x8200;
            m_record.SetName(pEntry->GetName());
            m_record.key = key;
            m_record.key.wMarketType = (WORD)(m_record.key.wMarketType + 1);
            nResult = 1;
            break;
        }
        const long K = m_record.lValue;
        m_record.key = key;
        if (K == 36)
        {
            if (!bIndex)
                m_record.lValue = 105;
        }
        else if (K == 40)
        {
            if (!bIndex)
            {
                m_record.lValue = 96;
                m_record.lKindWord = 48;
            }
        }
        else if (K == 96)
        {
            if (bIndex)
                m_record.lValue = GetIndexKindOfStock(&key);
        }
        else if (K == 105)
        {
            if (bIndex)
                m_record.lValue = 36;
        }
        else if (K == 130)
        {
            StockInfoRecord record = m_record;
            OpenPageOfType(&record, 26201, 1);
            nResult = 6;
            break;
        }
        else
        {
            long nKind = GetIndexKindOfStock(&key);
            if (((nKind >= 16 && nKind <= 34) || nKind == 40) && !bIndex)
                nKind = 96;
            m_record.lValue = nKind;
            if (nKind == 96)
                m_record.lKindWord = 48;
        }
        nResult = 1;
        break;
    }
    default:
        break;
    }
    pBlock->Clear();
    return nResult;
}

LRESULT CViewCutPage::OnPageCommandKey(WPARAM wParam, LPARAM)
{
    const int nCommand = PageCommandOfNumber(wParam);
    if (nCommand < 0)
        return -1;
    RunPageCommand((UINT)nCommand);
    return nCommand;
}

void CViewCutPage::OnIndexRanking(UINT nID)
{
    if (PassIndexRanking(nID))
        return;
    if (nID < 28465 || nID > 28483)
        return;
    m_record.lValue = 16 + (long)(nID - 28465);
    StockEntry* pIndex = FindIndexStock((int)m_record.lValue);
    if (pIndex != NULL)
        m_record.key = pIndex->m_key;
    StockInfoRecord record = m_record;
    ShowRecord(&record);
    // The page shown takes the view's chart area, as a stock change does.
    LayoutPage(CRect(0, 0, 0, 0), -1);
}

BOOL CViewCutPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (lParam == 0 && nID >= 28464 && nID <= 28489)
    {
        OnIndexRanking(nID);
        return TRUE;
    }
    if (lParam == 0 && nID == 30012)
    {
        OnTechAnalysisBox();
        return TRUE;
    }
    if (lParam == 0 && nID == 30013)
    {
        OnTrendBox();
        return TRUE;
    }
    if (lParam == 0 && (nID == 30024 || nID == 30038 || (nID >= 30074 && nID <= 30079)))
    {
        OnTrendCommand(nID);
        return TRUE;
    }
    if (lParam == 0 && nID == COMMAND_EXRIGHTS_LIST)
    {
        // A double click on an ex-rights mark: 高级复权 of the security.
        OnPageNotify(COMMAND_EXRIGHTS_LIST, 0);
        return TRUE;
    }
    if (lParam == 0 && nID == COMMAND_FORECAST)
    {
        ShowForecastDialog();
        return TRUE;
    }
    if (lParam == 0 && nID == COMMAND_REPLAY)
    {
        ShowReplayDialog();
        return TRUE;
    }
    if (lParam == 0 && IsChartPageCommand(nID))
    {
        // The chart page's own commands (its menus and figures).
        CCutBase* pPage = GetCurrentPage();
        if (pPage != NULL)
        {
            pPage->OnPageCommand(nID);
            return TRUE;
        }
    }
    if (lParam == 0 && nID > COMMAND_COMMON_SETTINGS && nID <= COMMAND_COMMON_LAST)
    {
        // A common indicator goes to the chart page of the frame's active page.
        CKqChildFrame* pFrame = GetChildFrame();
        CViewCutPage* pActive = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActivePageView()) : NULL;
        CCutBase* pPage = (pActive != NULL ? pActive : this)->GetCurrentPage();
        if (pPage != NULL)
            pPage->OnPageCommand(nID);
        return TRUE;
    }
    return CKqBaseView::OnCommand(wParam, lParam);
}

// ---- wheel ----

BOOL CViewCutPage::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return HandleWheel(nFlags, zDelta, pt) != 0 ? TRUE : CKqBaseView::OnMouseWheel(nFlags, zDelta, pt);
}

int CViewCutPage::HandleWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & WHEEL_FORWARDED) == WHEEL_FORWARDED)
        nFlags &= ~WHEEL_FORWARDED;
    else
    {
        // The window under the cursor decides: another page view takes it.
        CWnd* pUnder = CWnd::WindowFromPoint(pt);
        CViewCutPage* pOther = DYNAMIC_DOWNCAST(CViewCutPage, pUnder);
        if (pOther != NULL && pOther != this && pOther->m_hWnd != NULL)
        {
            pOther->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags | WHEEL_FORWARDED, zDelta), MAKELPARAM(pt.x, pt.y));
            return 1;
        }
        if (IsSidePanelView() && m_pLinkedView != NULL && m_pLinkedView->m_hWnd != NULL)
        {
            m_pLinkedView->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags | WHEEL_FORWARDED, zDelta),
                                       MAKELPARAM(pt.x, pt.y));
            return 1;
        }
    }
    const int nNotches = WheelNotches(zDelta);
    if (!IsPageKind(2) && IsWheelPagingCode(GetPageType()))
    {
        for (int i = 0; i < (nNotches < 0 ? -nNotches : nNotches); ++i)
            PostMessage(WM_KEYDOWN, nNotches > 0 ? VK_PRIOR : VK_NEXT, 1);
        return 0;
    }
    return 0;
}

// ---- right button and pan mode ----

void CViewCutPage::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsPageStyle(PAGE_STYLE_PAN) && IsPageStyle(PAGE_STYLE_LEAVE_PAN))
    {
        // The right click leaves pan mode; no menu.
        RemovePageStyle(PAGE_STYLE_PAN | PAGE_STYLE_LEAVE_PAN, 0);
        CWnd::Invalidate(FALSE);
        return;
    }
    if (m_pCurrentPage != NULL)
    {
        // The chart page learns the press (its figure under the point).
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        m_pCurrentPage->OnRightButtonDown(nFlags, logical.x, logical.y, this, 0);
    }
    CKqBaseView::OnRButtonDown(nFlags, point);
}

void CViewCutPage::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The menu is the view's: the release goes no further (the frame would
    // offer its bars' menu). A figure's own menu first, else the page's
    // stock menu; in pan mode the release only ends the pan.
    if (IsPageStyle(PAGE_STYLE_PAN) || ShowChartContextMenu(nFlags, point))
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    BuildStockMenu(0, screen.x, screen.y, NULL);
}

void CViewCutPage::OnContextMenu(CWnd*, CPoint point)
{
    // The menu key or Shift+F10: a release at the cursor.
    if (point.x == -1 && point.y == -1)
        ::GetCursorPos(&point);
    ScreenToClient(&point);
    OnRButtonUp(0, point);
}

int CViewCutPage::ShowChartContextMenu(UINT nFlags, CPoint point)
{
    // In pan mode the release only ends the pan (see OnRButtonDown).
    if (m_pCurrentPage == NULL || IsPageStyle(PAGE_STYLE_PAN))
        return 0;
    CPoint logical = point;
    DeviceToLogicalPoint(&logical);
    // The chart page's own menu; the page and stock menus of the view come
    // with the page menus.
    return m_pCurrentPage->OnContextMenu(nFlags, logical.x, logical.y, this, 0);
}

void CViewCutPage::OnUpdateChartPageCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentPage != NULL && m_pCurrentPage->IsPageCommandEnabled(pCmdUI->m_nID) != 0);
}

void CViewCutPage::OnChartPageMenuCommand(UINT nID)
{
    if (m_pCurrentPage != NULL && m_pCurrentPage->IsPageCommandEnabled(nID) != 0)
        m_pCurrentPage->OnPageCommand(nID);
}

void CViewCutPage::OnUpdateChartPageMenuCommand(CCmdUI* pCmdUI)
{
    const BOOL bEnabled = m_pCurrentPage != NULL && m_pCurrentPage->IsPageCommandEnabled(pCmdUI->m_nID) != 0;
    pCmdUI->Enable(bEnabled);
    pCmdUI->SetCheck(bEnabled && m_pCurrentPage->IsPageCommandChecked(pCmdUI->m_nID) != 0 ? 1 : 0);
}

LRESULT CViewCutPage::OnPanMode(WPARAM wParam, LPARAM lParam)
{
    if ((wParam & 0x8000) == 0)
    {
        // Items chosen for the K-line page land on the pane under the mouse.
        if (dynamic_cast<CCutTechAnalysis*>(m_pCurrentPage) != NULL)
            return OnChartItemEvent(lParam);
        // The stock chooser's overlay (flag 0x20000) for the other chart
        // pages: {int32 kind 13, view, stock entry}.
        if ((wParam & 0x20000) != 0 && lParam != 0 && GetCurrentPage() != NULL)
        {
            struct OverlayChoice
            {
                long lKind;
                CWnd* pView;
                StockEntry* pStock;
            };
            const OverlayChoice* pChoice = reinterpret_cast<const OverlayChoice*>(lParam);
            return GetCurrentPage()->DropIndicator((int)pChoice->lKind, pChoice->pStock);
        }
        return 0;
    }
    if (GetCurrentPage() == NULL)
        return 0;
    if (IsPageStyle(PAGE_STYLE_PAN))
    {
        RemovePageStyle(PAGE_STYLE_PAN, 0);
        return 6;
    }
    if (g_pfnViewAgainPrompt != NULL)
        g_pfnViewAgainPrompt("将切换到K线平移状态。\n可用Esc键返回到非平移状态!", "提示", "K线平移状态");
    AddPageStyle(PAGE_STYLE_PAN, 0);
    return 5;
}

LRESULT CViewCutPage::OnChartPageMessage(WPARAM wParam, LPARAM lParam)
{
    // The drag feedback: the page's pane under the mouse.
    CCutBase* pPage = GetCurrentPage();
    return pPage == NULL ? -1 : (LRESULT)pPage->GetPaneAtCursor((int)wParam, reinterpret_cast<const long*>(lParam));
}

LRESULT CViewCutPage::OnReloadPage(WPARAM, LPARAM)
{
    ReloadData();
    return 0;
}

LRESULT CViewCutPage::OnIsActiveFrame(WPARAM, LPARAM)
{
    CKqChildFrame* pFrame = GetChildFrame();
    return pFrame != NULL && pFrame == GetActiveChildFrame() ? 1 : 0;
}

// ---- security information ----

StockInfoRecord* CViewCutPage::GetHostStockRecord()
{
    return CKqView::GetStockInfo();
}

int CViewCutPage::ShowTickDetail(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || pRecord->key.wMarketType == 0)
        return 0;
    // F1 leads from the page's kind to its detail (ticks, daily bars, an
    // index's minutes); a block has none.
    StockInfoRecord detail = *pRecord;
    if (!NextDetailKind(&detail, VK_F1))
        return 0;
    return OpenPageOfType(&detail, 26023, 1);
}

int CViewCutPage::ShowPriceDistribution(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || pRecord->key.wMarketType == 0)
        return 0;
    // F2: the price distribution, or an index's five-minute table.
    StockInfoRecord detail = *pRecord;
    if (!NextDetailKind(&detail, VK_F2))
        return 0;
    return OpenPageWithRecord(&detail, 0, 1);
}

int CViewCutPage::ShowStockInformation()
{
    return RunSecurityInfo();
}

int CViewCutPage::ShowStock(StockEntry* pEntry)
{
    return pEntry != NULL ? ChangeStock(pEntry, 1, 0, NULL) : 0;
}

int CViewCutPage::RunSecurityInfo()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL)
        pFrame = GetChildFrame();
    CViewCutPage* pActive = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActivePageView()) : NULL;
    // The security the page shows: a table page's is its current row.
    CViewCutPage* pPage = pActive != NULL ? pActive : this;
    const StockEntry* pShown = pPage->HasReportTable() ? pPage->GetMenuStock() : NULL;
    const StockKey key = pShown != NULL ? pShown->m_key : pPage->m_record.key;
    if (pFrame == NULL || key.wMarketType == 0)
        return 0;
    CString strSection, strValue;
    strSection.Format("%hx-F10", (unsigned short)(key.wMarketType & 0xF000));
    if (!ReadIniString(strSection, F10KeyOfStock(key), strValue, GetAdvanceFileCfgPath()) || strValue.IsEmpty())
        return OpenCompanyDataPage(FindStockByKey(&key, FALSE));
    CStringArray parts;
    SplitString(strValue, "|", parts);
    long lType = 1;
    CString strText = strValue;
    if (parts.GetSize() >= 2)
    {
        CString strType = parts[0];
        strType.MakeLower();
        lType = strType == "txt" ? 1 : strType == "urlie" ? 2 : strType == "url" ? 3 : strType == "xiadan" ? 4
                : strType == "urlnotbar" ? 5 : 0;
        strText = parts[1];
    }
    char sz[7];
    DragDataParam param;
    param.lKind = lType;
    param.SetText(FormatF10Text(strText, StockCodeText(key, sz)));
    param.key = key;
    pFrame->SendMessage(g_nMsgCompileDragData, 4115, (LPARAM)&param);
    return 1;
}
