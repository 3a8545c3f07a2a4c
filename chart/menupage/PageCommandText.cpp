/*
 * Turns a short text of a number and an optional argument, parted by semicolons, into a page
 * switch. ParsePageCommandText splits the text; RunPageCommandText fills a stock record from it,
 * for some codes lets the user pick a stock through a dialog hook, creates or opens a frame and
 * hands the record to its view. The same record passes through all these steps, so what the dialog
 * changes in it reaches the page. A cancelled dialog ends the command before a frame is made.
 */
#include "chart/menupage/PageCommandText.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "chart/pageview/KqBaseView.h"
#include "chart/pageview/ViewCutPage.h"
#include "market/StockRules.h"
#include "pages/BlockDialogHooks.h"
#include "pages/BoxCaptions.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommands.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

namespace {

const long PAGE_TYPE_QUOTE = -1;
const long PAGE_TYPE_BOARD = 26201;
const long PAGE_TYPE_MULTI = 29856;
const long PAGE_TYPE_INFO = 28491;
const WORD RANGE_MARKET_TYPE = 0x1101;
const WORD DIALOG_ONE = 0x0800;
const WORD DIALOG_RANGE = 0x1000;
const BYTE RANKING_ALL_KINDS = 0x4A;

// Reads a decimal number (an optional sign, then digits) that fills the
// whole field; FALSE otherwise.
BOOL ReadNumber(const CString& strField, int& nValue)
{
    CString strTrimmed = strField;
    strTrimmed.TrimLeft();
    strTrimmed.TrimRight();
    LPCSTR p = strTrimmed;
    if (*p == '\0')
        return FALSE;
    char* pEnd = NULL;
    const long lValue = strtol(p, &pEnd, 10);
    // The number must fill the trimmed field: " 12 " is read as 12, while "12a" is refused. On
    // refusal nValue is left untouched.
    if (pEnd == p || *pEnd != '\0')
        return FALSE;
    nValue = (int)lValue;
    return TRUE;
}

CKqBaseView* PageViewOf(CKqChildFrame* pFrame)
{
    // Null frames are accepted, so the result of a frame creation can be passed in directly; a
    // view of another class also gives null.
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CKqBaseView, pFrame->GetActivePageView());
}

// The top page view of the frame's active page view.
CKqBaseView* TopPageViewOf(CKqChildFrame* pFrame)
{
    CKqBaseView* pView = PageViewOf(pFrame);
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    // A view that is not a cut page is returned as it is, and a cut page without a top page stands
    // for itself.
    if (pPage == NULL)
        return pView;
    CViewCutPage* pTop = pPage->GetTopPageView();
    return pTop != NULL ? pTop : pPage;
}

// The switch the command texts end in: the page switch, its layout, the
// reload (not for the information page) and the title hook.
void SwitchView(CKqBaseView* pView, StockInfoRecord* pRecord, int nCode)
{
    // A missing view drops the switch silently, which spares callers a check of their own.
    if (pView == NULL)
        return;
    CKqView* pHost = pView;
    pHost->SwitchPage(pRecord, 1, 1, 0, 0);
    RECT rcEmpty = { 0, 0, 0, 0 };
    pHost->LayoutPage(rcEmpty, -1);
    if (nCode != PAGE_TEXT_INFO)
        pHost->ReloadData();
    pView->OnTitleHook();
}

void SwitchQuotePage(StockInfoRecord* pRecord, int nCode)
{
    SwitchView(PageViewOf(CreatePageFrame(PAGE_TYPE_QUOTE, 1, NULL, NULL, NULL)), pRecord, nCode);
}

BOOL PickStock(CKqChildFrame* pFrame, StockInfoRecord* pRecord, WORD wMode)
{
    // Without an installed hook the answer is the same as for a cancelled dialog.
    return g_pfnPickStockRecord != NULL && g_pfnPickStockRecord(pFrame, pRecord, wMode) == IDOK;
}

} // namespace

BOOL ParsePageCommandText(LPCSTR lpszText, int& nCode, int& nArgument, BOOL& bHasArgument)
{
    nCode = 0;
    nArgument = 0;
    bHasArgument = FALSE;
    CString strText = lpszText != NULL ? lpszText : "";
    if (strText.IsEmpty())
        return FALSE;
    // For "5;12;7" the code is 5 and the argument 12; what follows the second semicolon is
    // ignored.
    const int nSemicolon = strText.Find(';');
    const CString strCode = nSemicolon >= 0 ? strText.Left(nSemicolon) : strText;
    // An unreadable code becomes 0 and does not fail the call: FALSE is returned for an empty or
    // null text only.
    if (!ReadNumber(strCode, nCode))
        nCode = 0;
    if (nSemicolon >= 0)
    {
        CString strArgument = strText.Mid(nSemicolon + 1);
        const int nNext = strArgument.Find(';');
        if (nNext >= 0)
            strArgument = strArgument.Left(nNext);
        // An empty or unreadable argument counts as absent, so the caller falls back to its
        // default value.
        bHasArgument = ReadNumber(strArgument, nArgument);
    }
    return TRUE;
}

void RunPageCommandText(LPCSTR lpszText)
{
    int nCode = 0, nArgument = 0;
    BOOL bHasArgument = FALSE;
    if (!ParsePageCommandText(lpszText, nCode, nArgument, bHasArgument))
        return;
    // The active frame is required for every code, even those that show no dialog.
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (pActive == NULL || pActive->m_hWnd == NULL)
        return;
    StockInfoRecord record;
    record.lValue = nCode;
    // The pointer leads into the record itself, so a value stored through it travels with the
    // record. Only the low 16 bits of an argument are kept: 70000 becomes 4464.
    WORD* pValue = (WORD*)&record.lKindWord;   // the 16-bit value at offset 4
    switch (nCode)
    {
    case PAGE_TEXT_QUOTE:
    case PAGE_TEXT_TREND:
        *pValue = (WORD)(bHasArgument ? nArgument : 48);
        if (PickStock(pActive, &record, DIALOG_ONE))
            SwitchQuotePage(&record, nCode);
        return;
    // Unlike the two codes above, this one ignores an argument and leaves the 16-bit value as the
    // record began.
    case PAGE_TEXT_CHOOSE:
        if (PickStock(pActive, &record, DIALOG_ONE))
            SwitchQuotePage(&record, nCode);
        return;
    case PAGE_TEXT_INFO:
        // No default exists for this code, so without an argument nothing happens.
        if (!bHasArgument)
            return;
        *pValue = (WORD)nArgument;
        SwitchView(PageViewOf(CreatePageFrame(PAGE_TYPE_INFO, 1, NULL, NULL, NULL)), &record, nCode);
        return;
    case PAGE_TEXT_BOX:
    {
        *pValue = (WORD)(bHasArgument ? (nArgument | 0x8000) : 0x8100);
        // The market type is set before the dialog opens, and the caption lookup below reads it
        // again afterwards, so a choice made there counts.
        record.key.wMarketType = RANGE_MARKET_TYPE;
        if (!PickStock(pActive, &record, DIALOG_RANGE))
            return;
        CString strCaption;
        CPublicData* pData = GetDisplaySettings();
        CKqChildFrame* pFrame = NULL;
        // With a caption the page is opened by that caption together with the stock key; otherwise
        // a plain board frame is created.
        if (GetBoxCaption(record.key.wMarketType, PAGE_TYPE_BOARD, pData != NULL ? pData->TestPageStyle(7) : 0,
                          strCaption))
            pFrame = OpenPageWithStock(pActive, strCaption, &record.key);
        else
            pFrame = CreatePageFrame(PAGE_TYPE_BOARD, 1, NULL, NULL, NULL);
        CKqBaseView* pView = PageViewOf(pFrame);
        // If the frame has no usable view, the record is shown on a quote page instead.
        if (pView != NULL)
            SwitchView(pView, &record, nCode);
        else
            SwitchQuotePage(&record, nCode);
        return;
    }
    // This code asks the user nothing: the record goes straight to the top page. An argument of 3
    // is stored as 0x103.
    case PAGE_TEXT_MULTI:
        *pValue = (WORD)(bHasArgument ? (nArgument | 0x100) : 0x84);
        record.key.wMarketType = RANGE_MARKET_TYPE;
        SwitchView(TopPageViewOf(CreatePageFrame(PAGE_TYPE_MULTI, 1, NULL, NULL, NULL)), &record, nCode);
        return;
    case PAGE_TEXT_MULTI_RANGE:
        *pValue = (WORD)(bHasArgument ? (nArgument | 0x8000) : 0x8100);
        record.key.wMarketType = RANGE_MARKET_TYPE;
        if (!PickStock(pActive, &record, DIALOG_RANGE))
            return;
        // The code of the picked stock is wiped after the dialog, so the page gets the market type
        // without a single stock.
        memset(record.key.szCode, 0, sizeof(record.key.szCode));
        SwitchView(TopPageViewOf(CreatePageFrame(PAGE_TYPE_MULTI, 1, NULL, NULL, NULL)), &record, nCode);
        return;
    case PAGE_TEXT_RANKING:
    {
        *pValue = (WORD)(bHasArgument ? (nArgument | 0x100) : 0x140);
        record.key.wMarketType = RANGE_MARKET_TYPE;
        if (!PickStock(pActive, &record, DIALOG_RANGE))
            return;
        // The value is tested after the dialog, on its low byte only, so the added 0x100 does not
        // matter. If the dialog leaves it alone, argument 74 is stored as 0x14A and matches, while
        // the default 0x140 does not.
        if ((BYTE)*pValue == RANKING_ALL_KINDS)
        {
            SwitchView(TopPageViewOf(CreatePageFrame(PAGE_TYPE_MULTI, 1, NULL, NULL, NULL)), &record, nCode);
            return;
        }
        CKqBaseView* pView = PageViewOf(CreatePageFrame(PAGE_TYPE_BOARD, 1, NULL, NULL, NULL));
        if (pView != NULL)
            SwitchView(pView, &record, nCode);
        else
            SwitchQuotePage(&record, nCode);
        return;
    }
    default:
        break;
    }
    // Index codes form a range, so they are tested after the switch. Codes outside it that have no
    // case end here without effect.
    if (nCode >= PAGE_TEXT_FIRST_INDEX && nCode <= PAGE_TEXT_LAST_INDEX)
    {
        StockEntry* pIndex = FindIndexStock(nCode);
        // An index that cannot be found leaves the current page as it is.
        if (pIndex == NULL)
            return;
        // Only the key is taken from the entry; lValue still holds the command code.
        record.key = pIndex->m_key;
        SwitchQuotePage(&record, nCode);
    }
}
