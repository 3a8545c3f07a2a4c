// The page frame's keyboard wizard: the typed key that opens it, and the
// choice that comes back with "Compile Drag Data".
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/InputMultiPeriod.h"
#include "pages/InfoTreeItems.h"
#include "market/InfoRequests.h"
#include "market/ServerKind.h"
#include "base/AddressField.h"
#include "market/PimMain.h"
#include "base/MarketHelpers.h"
#include "pages/FrameUtilities.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/KqControlApp.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "pages/StockPageOpening.h"
#include "pages/WizardNumbers.h"
#include "pages/WizardViewHooks.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "formula/IndicatorCombinations.h"
#include "market/StockOfKey.h"
#include <shellapi.h>
#include <stdlib.h>

// Opens the keyboard wizard for a typed key and carries out the choice that comes back. OnChar
// filters the key. OnWizardSelection asks ClassifyWizardChoice whether the current page can take
// the choice or whether it must be handled by its code, then calls ShowWizardChoice on this frame
// or on one it has opened. ShowWizardChoice works on the view from GetActivePageView; for a
// security it writes the key into the view's record and sends a Return key. Views are reached
// through g_wizardViewHooks, whose pointers start null and are tested before use.
WizardViewHooks g_wizardViewHooks = {NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL};

// Gives the lValue of the view's record, or 0 when there is no view, no hook or no record.
long PageCodeOfView(CWnd* pView)
{
    StockInfoRecord record;
    if (pView == NULL || g_wizardViewHooks.pfnGetStockRecord == NULL ||
        !g_wizardViewHooks.pfnGetStockRecord(pView, &record))
        return 0;
    return record.lValue;
}
BOOL g_bMultiDayPrompt = TRUE;

namespace {

const WORD INFO_ENTRY_REQUEST_TYPE = 0x0502;

// The high bit means the key is down. GetKeyState follows the messages this thread has taken from
// its queue, so the answer fits the input being handled.
BOOL IsCtrlDown()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

BOOL IsNamed(CWnd* pWnd, LPCSTR lpszClass)
{
    return pWnd != NULL && IsViewClassNamed(pWnd->GetRuntimeClass(), lpszClass);
}

// A cut page in a split layout: a split unit itself or inside one.
BOOL StandsInSplit(CWnd* pView)
{
    if (IsNamed(pView, "CKqSplitViewBase"))
        return TRUE;
    CWnd* pParent = pView->GetParent();
    return pParent != NULL && (IsNamed(pParent, "CKqSplitViewBase") || IsNamed(pParent, "ST_SplitterWnd"));
}

// TRUE only for a CView whose window still exists. Null is accepted, so callers can pass an unset
// pointer, and a TRUE result is what permits the cast to CView* in GetActivePageView.
BOOL IsLiveView(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd) && pWnd->IsKindOf(RUNTIME_CLASS(CView));
}

void SendFrameCommand(CKqChildFrame* pFrame, UINT nCommand)
{
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_COMMAND, nCommand, 0);
}

} // namespace

// Returns the view that counts as the page, which need not be the one with the focus. NULL comes
// back only if the frame's active view is not live; otherwise the active view is returned or
// replaced by the page it belongs to.
CView* CKqChildFrame::GetActivePageView()
{
    CView* pView = CFrameWnd::GetActiveView();
    if (!IsLiveView(pView))
        return NULL;
    // A browser tab inside the frame's primary page (the information
    // page's web view) is no page of its own: the page is the primary view.
    CWnd* pPane = GetDlgItem(AFX_IDW_PANE_FIRST);
    // The created view is preferred, with the first pane as the substitute. FromHandlePermanent
    // returns only objects that MFC already keeps for a window, never a temporary wrapper, so the
    // cast sees the real class.
    CView* pPrimary = IsLiveView(m_pCreatedView) ? m_pCreatedView
                      : pPane != NULL ? DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(pPane->m_hWnd))
                                      : NULL;
    // A cut page nested inside the primary view is a page in its own right and is not replaced.
    if (pPrimary != NULL && pView != pPrimary && IsLiveView(pPrimary) && !IsNamed(pView, "CViewCutPage") &&
        ::IsChild(pPrimary->m_hWnd, pView->m_hWnd))
        return pPrimary;
    // The right panel beside the page (active after a click in it) is no
    // page of its own: the page is the frame's primary view, else the view
    // the panel stands beside.
    CWnd* pBeside = g_wizardViewHooks.pfnPageBeside != NULL ? g_wizardViewHooks.pfnPageBeside(pView) : NULL;
    if (pBeside == NULL)
        return pView;
    // The created view is of no use if it is the panel itself; then the view beside it is taken.
    if (IsLiveView(m_pCreatedView) && m_pCreatedView != pView)
        return m_pCreatedView;
    return IsLiveView(pBeside) ? (CView*)pBeside : pView;
}

void CKqChildFrame::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The flag suppresses a single character and is cleared by it, so the next key works normally.
    if (g_bSkipNextWizardChar)
    {
        g_bSkipNextWizardChar = FALSE;
        return;
    }
    // A character typed with Alt is a menu key: it is sent on as WM_MENUCHAR with the parent
    // frame's menu, or with a null handle if there is none.
    if ((GetKeyState(VK_MENU) & 0x8000) != 0)
    {
        CMenu* pMenu = GetParentFrame() != NULL ? GetParentFrame()->GetMenu() : NULL;
        SendMessage(WM_MENUCHAR, nChar, (LPARAM)(pMenu != NULL ? pMenu->m_hMenu : NULL));
        return;
    }
    // Characters typed with Shift or Ctrl end here and do not reach the base class, unlike other
    // characters the wizard does not take.
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0 || IsCtrlDown())
        return;
    if (!IsFrameWizardChar(nChar))
    {
        CMDIChildWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    DllPopupPlacement placement;
    GetWindowRect(&placement.rect);
    placement.SetTarget(m_hWnd);
    placement.SetFlags(0xC);
    OpenKeyboardWizardText((char)nChar, &placement);
}

// Decides who handles a choice: 0 means ShowWizardChoice on this frame, 1 means the switch in
// OnWizardSelection, and 29797 is a command to be sent as it is. It is not a pure test, since for
// some page numbers it writes the current page's security into pChoice.
int CKqChildFrame::ClassifyWizardChoice(int nCode, DragDataParam* pChoice)
{
    if (nCode == 4104 || nCode == 4105 || nCode == 4113)
        return 1;
    // A combination's name is a text, no choice record with a text to read.
    if (nCode == WIZARD_COMBINATION_NAME)
        return 0;
    if (nCode == 4108 || nCode == 4109)
        return 0;
    // These codes are decided before the choice's fields are read. OpenServiceLink sends 4099 with
    // a formula pointer as its parameter, so a text must not be expected behind it.
    if (pChoice == NULL || nCode == 4098 || nCode == 4099 || nCode == 4100)
        return 1;
    int nPage = MapWizardNumberToCommand(CString(pChoice->szText), nCode);
    if (nPage == 29797)
        return 29797;
    CView* pView = GetActivePageView();
    if (pView == NULL)
        return 1;
    if (nPage == 26023 || nPage == 28491 || nPage == -5)
    {
        StockInfoRecord record;
        // These page numbers concern the security already on the page, so its key replaces the one
        // in the choice.
        if (g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pView, &record))
            pChoice->key = record.key;
        return 0;
    }
    if (IsNamed(pView, "CViewCompare"))
        return 0;
    // From here on the view is a cut page other than the menu page.
    if (IsNamed(pView, "CViewMenuPage") || !IsNamed(pView, "CViewCutPage"))
        return 1;
    if (IsNamed(pView, "CViewDetail") || IsNamed(pView, "CViewInfo") || IsNamed(pView, "CKqGraphicFinanceView"))
        return 0;
    if (nPage == 26236 && IsNamed(pView, "CViewReport"))
        return 0;
    if (IsNamed(pView, "CKqTabManagerView"))
        return 0;
    // Outside a split layout the choice goes to the switch, which may open a page for it; the
    // tests below concern views that share a frame.
    if (!StandsInSplit(pView))
        return 1;
    // The low four bits are ignored: 0x1405 & 0xFFF0 is 0x1400, so that type counts as a block.
    BOOL bBlock = (pChoice->key.wMarketType & 0xFFF0) == 0x1400;
    // A report inside a split keeps what it can list itself: page 26201, a block, or a text that
    // maps to no page (-1).
    if (IsNamed(pView, "CViewReport"))
        return nPage == 26201 || bBlock || nPage == -1 ? 0 : 1;
    // The other views of a split have no use for a block list, so it is sent on.
    if (nPage == 26201 || bBlock)
        return 1;
    if (IsSplitFrame())
        return 0;
    return IsShanghaiShenzhenStock(pChoice->key.wMarketType) ? 1 : 0;
}

// Entry for a choice made in the wizard. Choices classified as 0 go straight to ShowWizardChoice;
// the rest are handled by code below. The codes it shares with ShowWizardChoice open or find the
// right frame here and are then finished there.
int CKqChildFrame::OnWizardSelection(int nCode, DragDataParam* pChoice)
{
    // A broker seat goes to the broker dialog once the program has one.
    if (nCode == WIZARD_CHOICE_BROKER_SEAT && pChoice != NULL && g_frameWindowHooks.pfnChooseBrokerSeat != NULL)
    {
        g_frameWindowHooks.pfnChooseBrokerSeat(this, pChoice->GetKeyText());
        return 0;
    }
    int nWho = ClassifyWizardChoice(nCode, pChoice);
    if (nWho == 29797)
    {
        SendMessage(WM_COMMAND, 29797, 0);
        return 0;
    }
    // 4114 and 4115 are held back although they may be classified as 0: they are handled only in
    // the switch, and ShowWizardChoice has no case for them.
    if (nWho == 0 && nCode != 4114 && nCode != 4115)
        return ShowWizardChoice(nCode, pChoice);
    switch (nCode)
    {
    case 4114:
        RunPeriodShortcut(pChoice);
        return 0;
    case 4096:
    {
        if (pChoice == NULL)
            return 0;
        // Remembered before a page opens, because codes 4101 and 4112 pass this stored choice to
        // CreatePageFrame.
        LastWizardChoice().CopyFrom(pChoice);
        // The security the wizard chose is the program's current one (one
        // chosen with Ctrl is overlaid: the page keeps its own).
        if (!pChoice->HasText() && pChoice->key.wMarketType != 0 && !IsCtrlDown())
            *GetCurrentStockKey() = pChoice->key;
        // Shortcut choices and choices made with Ctrl stay on the current page, so no other frame
        // is opened for them.
        if (pChoice->IsShortcutChoice() || IsCtrlDown())
            return ShowWizardChoice(nCode, pChoice);
        // A choice that carries a text names no security, so no entry is looked up and it is shown
        // in this frame.
        StockEntry* pEntry = pChoice->HasText() ? NULL : FindStockByKeyOrCurrent(&pChoice->key, FALSE);
        if (pEntry == NULL)
            return ShowWizardChoice(nCode, pChoice);
        WORD wType = pEntry->m_key.wMarketType;
        CKqChildFrame* pFrame = OpenStockFromReport(pEntry, NULL, NULL, 0);
        // The other frame is given the choice through ShowWizardChoice, not OnWizardSelection, so
        // it is not classified again and no further page is opened.
        if (pFrame != NULL && pFrame != this)
            return pFrame->ShowWizardChoice(4096, pChoice);
        // A block for which no frame came back ends here, while another security is still shown in
        // this frame.
        if (pFrame == NULL && (wType & 0xFFF0) == 0x1400)
            return 0;
        return ShowWizardChoice(nCode, pChoice);
    }
    case 4099:
    case 4100:
    {
        CView* pView = GetActivePageView();
        int nKind = pView != NULL && g_wizardViewHooks.pfnChartKind != NULL ? g_wizardViewHooks.pfnChartKind(pView) : 0;
        // Only views of chart kinds 3 to 5 receive the message. A missing hook or view counts as
        // kind 0 and takes the other way.
        if (nKind >= 3 && nKind <= 5)
        {
            pView->SendMessage(g_nMsgCompileDragData, nCode, (LPARAM)pChoice);
            return 0;
        }
        return ShowWizardChoice(nCode, pChoice);
    }
    case 4101:
    {
        // The block goes to a page of type 26201; if that page cannot be created, the choice is
        // tried in this frame.
        CKqChildFrame* pBoard = CreatePageFrame(26201, 1, &LastWizardChoice(), NULL, NULL);
        return pBoard != NULL ? pBoard->ShowWizardChoice(4101, pChoice) : ShowWizardChoice(4101, pChoice);
    }
    case 4104:
    {
        if (pChoice == NULL || GetPageConfig() == NULL)
            return 0;
        CPageDefine define;
        CString strName = pChoice->GetKeyText();
        if (!GetPageConfig()->GetPageDefine(strName, define))
            return 0;
        CKqMultiDocTemplate* pTemplate = FindPageTemplate(define.pageType);
        CFrameWnd* pOpened = pTemplate != NULL ? pTemplate->OpenPage(&define) : NULL;
        // OpenPage returns a plain CFrameWnd, so the class is checked before the cast. The
        // definition is set first and the data are reloaded after it, so that the reload works
        // with the new definition.
        if (pOpened != NULL && pOpened->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
        {
            ((CKqChildFrame*)pOpened)->SetPageDefine(define, TRUE);
            ((CKqChildFrame*)pOpened)->ReloadPageData();
        }
        return 0;
    }
    case 4105:
    case 4115:
    {
        if (pChoice == NULL)
            return 0;
        CString strText = pChoice->GetKeyText();
        // Kind 2 leaves the program through the shell, and only if IsSafeShellTarget accepts the
        // text; a refused one is dropped without a message.
        if (pChoice->lKind == 2)
        {
            if (IsSafeShellTarget(strText))
            {
                CWnd* pMain = AfxGetMainWnd();
                ShellExecuteA(pMain != NULL ? pMain->m_hWnd : NULL, NULL, strText, NULL, NULL, SW_SHOWNORMAL);
            }
            return 0;
        }
        // The information page shows the address (kind 3: the page only),
        // with its address bar unless kind 5 or code 4115 says otherwise.
        CKqChildFrame* pInfoFrame = CreatePageFrame(28691, 1, NULL, NULL, NULL);
        // The page's view is the frame's first child (the active view may
        // be a tab of its web view).
        CWnd* pFirst = pInfoFrame != NULL ? pInfoFrame->GetWindow(GW_CHILD) : NULL;
        CWnd* pInfoView = pFirst != NULL ? CWnd::FromHandlePermanent(pFirst->m_hWnd) : NULL;
        // The last argument is 1 for an address bar: kind 1 with code 4105 gives 1, the same kind
        // with code 4115 gives 0.
        if (pChoice->lKind != 3 && pInfoView != NULL && g_wizardViewHooks.pfnOpenInfoUrl != NULL)
            g_wizardViewHooks.pfnOpenInfoUrl(pInfoView, strText,
                                             pChoice->lKind == 5 || nCode == 4115 ? 0 : 1);
        return 0;
    }
    case 4113:
    {
        if (pChoice == NULL)
            return 0;
        int nCommand = GetWizardRecordCommand(&pChoice->record);
        CView* pView = GetActivePageView();
        // -1 means the record has no command. The active view is tested by class name as well,
        // which also covers a null view.
        if (nCommand != -1 && IsNamed(pView, "CViewCutPage") && g_wizardViewHooks.pfnOpenReport != NULL)
            g_wizardViewHooks.pfnOpenReport(pView, &pChoice->record, nCommand, 1);
        return 0;
    }
    default:
        return ShowWizardChoice(nCode, pChoice);
    }
}

void CKqChildFrame::SendExchangeInfoRequest()
{
    // The exchange's information entry of the current security: 上证信息
    // for Shanghai, 深证信息 for Shenzhen; other markets have none.
    StockInfoRecord record;
    CView* pPage = GetActiveCutPage();
    // The remembered key is renewed from the page when the page can supply one; otherwise the
    // request uses the key kept from before.
    if (pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        m_currentStockKey = record.key;
    const StockKey key = m_currentStockKey;
    CString strName;
    // The top digit must be 1 and the next one tells the exchanges apart: 0x1105 gives 上证信息,
    // 0x1205 gives 深证信息.
    if ((key.wMarketType & 0xF000) == 0x1000)
        strName = (key.wMarketType & 0x0F00) == 0x0100 ? "上证信息" : "深证信息";
    CString strLink, strKey, strSection;
    // Without a name there is no lookup, and section and key go into the request empty.
    if (!strName.IsEmpty())
        FindInfoTreeItem(strLink, "InfoTree.ini", -1, strKey, strSection, &strName);
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(&key, AdvanceRequestIndex(1), nLength, INFO_ENTRY_REQUEST_TYPE, "%s特色资讯路径",
                                     (long)AddressToField32(this), NULL, strSection, strKey, "InfoTree.ini");
    if (pPacket == NULL)
        return;
    if (nLength > 0)
        SendPacket(pPacket, nLength, 1, GetServerKindOfPacket(pPacket, nLength));
    // The packet is owned here and is released even if its length was 0 and it was not sent.
    delete[] pPacket;
}

// Applies a choice to the page view without opening a frame, except for code 4112. The result is 1
// when the choice was taken, 0 when it was not or when it was overlaid with Ctrl, and -1 where
// 4112 ends early. A 1 does not promise a change: without a stock record it is returned too.
int CKqChildFrame::ShowWizardChoice(int nCode, DragDataParam* pChoice)
{
    CView* pView = GetActivePageView();
    if (pView == NULL || IsNamed(pView, "CKqTabManagerView"))
        return 0;
    switch (nCode)
    {
    case 4096:
    {
        if (pChoice == NULL)
            return 0;
        // Stored here as well, because other frames are handed their choice directly through this
        // method.
        LastWizardChoice().CopyFrom(pChoice);
        // atoi reads the leading digits and gives 0 for other text, which then passes both number
        // tests. "73" runs RunInfoMenuCommand(-73).
        int v = atoi(pChoice->szText);
        if (v >= 71 && v <= 76)
        {
            // 上证信息 ... 紧急公告 of InfoTree.ini.
            RunInfoMenuCommand(-v);
            return 1;
        }
        if (v == 15)
        {
            SendExchangeInfoRequest();
            return 1;
        }
        if (IsNamed(pView, "CViewInfo"))
        {
            CString strText = pChoice->szText;
            if (strText.IsEmpty())
            {
                pView->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
                return 1;
            }
            if (strText == "03" || strText == "04" || strText == "05")
            {
                // The second character selects the key: for "04", '4' - '3' is 1, so VK_F3 + 1
                // sends F4.
                pView->SendMessage(WM_KEYDOWN, VK_F3 + (strText[1] - '3'), 0);
                return 1;
            }
        }
        StockInfoRecord record;
        if (g_wizardViewHooks.pfnGetStockRecord == NULL || !g_wizardViewHooks.pfnGetStockRecord(pView, &record))
            return 1;
        // Only the key is exchanged; the rest of the record, as just read from the view, is
        // written back unchanged.
        record.key = pChoice->key;
        if (g_wizardViewHooks.pfnSetStockInfo != NULL)
            g_wizardViewHooks.pfnSetStockInfo(pView, &record);
        if (IsCtrlDown())
        {
            struct
            {
                long lCode;
                void* pView;
                void* pEntry;
            } notice = {13, pView, NULL};
            // The chosen security (the current one is still the page's own,
            // which the page cannot overlay on itself).
            notice.pEntry = FindStockByKeyOrCurrent(&pChoice->key, FALSE);
            // The notice is a local structure, so it has to be sent and not posted.
            pView->SendMessage(WM_USER + 101, 0x20000, (LPARAM)&notice);
            return 0;
        }
        // The record must already hold the new key when this message goes out, since the key press
        // itself carries no security.
        pView->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
        return 1;
    }
    case 4098:
    {
        if (!IsNamed(pView, "CViewCutPage"))
            return 0;
        return pView->SendMessage(g_nMsgCompileDragData, 4098, (LPARAM)pChoice) != 0 ? 1 : 0;
    }
    case WIZARD_COMBINATION_NAME:
    {
        // A saved indicator combination by its name: its groups go to the
        // page view, whose chart page lays its panes out by them.
        LPCSTR lpszName = reinterpret_cast<LPCSTR>(pChoice);
        // For this code the pointer leads to characters and not to a choice record, so no field of
        // pChoice may be read in this case.
        if (lpszName == NULL || *lpszName == '\0' || !IsNamed(pView, "CViewCutPage"))
            return 0;
        CPtrArray groups;
        const bool bLoaded = LoadIndicatorCombination(lpszName, groups) > 0;
        if (bLoaded)
            pView->SendMessage(g_nMsgCompileDragData, WIZARD_COMBINATION_GROUPS, (LPARAM)&groups);
        // Released after the send has returned, and also when loading failed. A receiver has to
        // copy whatever it wants to keep.
        FreeIndicatorGroups(groups);
        return bLoaded ? 1 : 0;
    }
    case 4101:
    {
        if (pChoice == NULL || !IsNamed(pView, "CViewCutPage"))
            return 0;
        CString strName = pChoice->GetKeyText();
        StockInfoRecord record;
        record.lValue = 130;
        CPublicData* pData = GetDisplaySettings();
        // The word depends on whether a block of this name exists: 0x8300 if so, otherwise 0x8200,
        // which is also used without display settings.
        record.lKindWord = pData != NULL && pData->BlockExists(strName) ? 0x8300 : 0x8200;
        record.SetName(strName);
        if (g_wizardViewHooks.pfnOpenReport != NULL)
            g_wizardViewHooks.pfnOpenReport(pView, &record, 0, 1);
        return 1;
    }
    case 4112:
    {
        if (pChoice == NULL || pChoice->IsEmpty())
            return -1;
        // Other markets take the ordinary route for a security, and the caller gets -1 whatever
        // that returned.
        if (!IsShanghaiShenzhenStock(pChoice->key.wMarketType))
        {
            OnWizardSelection(4096, pChoice);
            return -1;
        }
        LastWizardChoice().CopyFrom(pChoice);
        // The text is mapped as if it had come with 4096, and the new frame then shows the choice
        // under that same code.
        long nPage = MapWizardNumberToCommand(CString(pChoice->szText), 4096);
        CKqChildFrame* pFrame = CreatePageFrame(nPage, 1, &LastWizardChoice(), NULL, NULL);
        return pFrame != NULL ? pFrame->ShowWizardChoice(4096, pChoice) : 0;
    }
    default:
        return 0;
    }
}

// Opens the technical analysis and sets the period in the choice's text: a comma, a letter for
// days, minutes or seconds, and a number. ",D7" sends 29850, ",M15" sends 29846, and ",S10" is
// stored as a custom period before 29852 is sent.
void CKqChildFrame::RunPeriodShortcut(const DragDataParam* pChoice)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(GetParentFrame());
    if (pChoice == NULL || pFrame == NULL)
        return;
    // Sent before the text is examined, so a choice without a period still opens the page.
    SendFrameCommand(pFrame, 30012);
    const char* pszText = pChoice->szText;
    if (pszText[0] != ',' || pszText[1] == '\0')
        return;
    // The technical-analysis page may have opened in a frame of its own:
    // the period goes to the frame that is active now.
    if (CKqChildFrame* pNow = GetActiveChildFrame(GetParentFrame()))
        pFrame = pNow;
    // The number starts after the comma and the letter; without digits it is 0.
    long n = atol(pszText + 2);
    int nKind = -1;
    switch (pszText[1])
    {
    case 'D':
        if (n == 1 || n == 7 || n == 30)
        {
            SendFrameCommand(pFrame, n == 1 ? 29849 : n == 7 ? 29850 : 29851);
            return;
        }
        nKind = 0;
        break;
    case 'M':
    {
        static const long s_minutes[] = {0, 1, 5, 15, 30, 60};
        for (int i = 0; i < 6; i++)
            if (n == s_minutes[i])
            {
                // Index 0 has its own command; the others follow one another from 29844 for 1
                // minute to 29848 for 60. With 15 the index is 3, giving 29846.
                SendFrameCommand(pFrame, i == 0 ? 30038 : 29843 + i);
                return;
            }
        nKind = 1;
        break;
    }
    case 'S':
        nKind = 2;
        break;
    default:
        return;
    }
    static const char* const s_keys[] = {"多日线天数", "多分钟", "多秒钟"};
    // The guard lasts until the function returns and so spans the command at the end, which is
    // sent synchronously.
    MultiPeriodAskGuard noAsking;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        // Type and number are stored before 29852 is sent, so they are in place when it runs.
        // ",M3" matches no fixed period and stores type 1 with 3 under 多分钟.
        pApp->WriteProfileInt(PERIOD_PROFILE_SECTION, "多周期类型", nKind);
        pApp->WriteProfileInt(PERIOD_PROFILE_SECTION, s_keys[nKind], (int)n);
    }
    SendFrameCommand(pFrame, 29852);
}
