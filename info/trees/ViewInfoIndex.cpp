// The information index page of the advanced information page.
#include "info/trees/ViewInfoIndex.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/ViewInfo.h"
#include "base/AddressField.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "base/TextField.h"
#include "controls/DisplayColors.h"
#include "controls/PimListCtrlBase.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "pages/KqChildFrame.h"

// Fills a one-column list with copies of information items, newest first, and asks for the text of
// the row that is chosen. ShowIndex takes the rows with their source, keeps the copies in
// m_records and stores each copy's pointer in its row as item data. A choice comes back through
// OnListNotify, which looks the pointer up in m_records, sets m_pChosen and calls ReloadData.
// ReloadData puts the browse view's address into the request, not this page's. Since the rows hold
// bare pointers, the list must be emptied or gone before FreeRecords runs.
IMPLEMENT_DYNCREATE(CViewInfoIndex, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewInfoIndex, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
    ON_COMMAND_RANGE(INFOINDEX_ADD_FAVOURITES, INFOINDEX_SELECT_ALL, OnIndexCommand)
    ON_COMMAND(INFOINDEX_SEARCH, OnSearchCommand)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const UINT LIST_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                        LVS_NOCOLUMNHEADER;
const int SEND_FLAGS = 1;
const int SEND_FLAGS_RESTRICTED = 5;  // the sources of the restricted trees
const int SEND_FLAG_ANSWER_MARK = 8;
const double DATE_TIME_FACTOR = 1000000.0;

// OnDestroy destroys the list's window while the object stays until the destructor, so a non-null
// m_pList alone does not mean that messages can be sent to it.
bool IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// LVM_GETCOLUMN fails while column 0 does not exist. DeleteAllItems removes rows but no columns,
// so this lets ShowIndex insert the column once.
bool HasColumn(CPimListCtrlBase* pList)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    return pList->SendMessage(LVM_GETCOLUMNA, 0, (LPARAM)&column) != 0;
}

bool IsMark(char c)
{
    return c == 'Y' || c == 'y' || c == 'N' || c == 'n';
}

// Splits the decimal digits: a time of 93005 gives 93005 / 10000 = 9, 930 % 100 = 30 and 93005 %
// 100 = 5, so 09:30:05. A zero date or time is left out, and with both zero the title stands alone
// without the three spaces.
CString RowText(const InfoItem& item)
{
    CString strRow;
    if (item.lDate != 0)
        strRow.Format("%04d年%02d月%02d日", (int)(item.lDate / 10000), (int)(item.lDate / 100 % 100),
                      (int)(item.lDate % 100));
    if (item.lTime != 0)
        strRow.AppendFormat("%02d:%02d:%02d", (int)(item.lTime / 10000), (int)(item.lTime / 100 % 100),
                            (int)(item.lTime % 100));
    return strRow.IsEmpty() ? item.GetDisplayTitle() : strRow + "   " + item.GetDisplayTitle();
}

} // namespace

CViewInfoIndex::CViewInfoIndex()
    : m_pList(NULL), m_pChosen(NULL), m_pAsked(NULL), m_pListStock(NULL), m_pShownStock(NULL), m_cMark('-'),
      m_bSelecting(FALSE)
{
}

// The list goes first, then the records its rows pointed to. Deleting a null m_pList does nothing,
// which covers a page whose list was not created.
CViewInfoIndex::~CViewInfoIndex()
{
    delete m_pList;
    FreeRecords();
}

// Frees the row copies and the favourites copies that are keyed by the row pointers. m_pChosen and
// m_pAsked point into m_records and must be cleared with it: a later InfoItem may get a freed
// address, and ReloadData would then take the new row for the one already asked for.
void CViewInfoIndex::FreeRecords()
{
    for (INT_PTR i = 0; i < m_records.GetSize(); i++)
        delete (InfoItem*)m_records[i];
    m_records.RemoveAll();
    for (POSITION pos = m_favorites.GetStartPosition(); pos != NULL;)
    {
        void* pKey = NULL;
        void* pValue = NULL;
        m_favorites.GetNextAssoc(pos, pKey, pValue);
        delete (InfoFavoriteRecord*)pValue;
    }
    m_favorites.RemoveAll();
    m_pChosen = NULL;
    m_pAsked = NULL;
}

int CViewInfoIndex::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    if (m_pList == NULL)
    {
        m_pList = new CPimListCtrlBase;
        m_pList->SetListType(LISTKIND_VIEW);
        if (!m_pList->Create(LIST_STYLE, CRect(0, 0, 0, 0), this, INFOINDEX_LIST_ID))
        {
            // The page itself is still created without its list. m_pList goes back to null so that
            // methods testing IsLive return early.
            delete m_pList;
            m_pList = NULL;
            return 0;
        }
        ApplyListLook();
    }
    return 0;
}

// Runs after creation and again from RefreshPage, so changed colours or fonts reach the existing
// window. The control keeps the text background apart from the list background, so both are set;
// otherwise the row texts could stand out as blocks.
void CViewInfoIndex::ApplyListLook()
{
    if (!IsLive(m_pList))
        return;
    const COLORREF crBack = DisplayColorMember(KIT_COLOR_INFO_BACKGROUND);
    m_pList->SetBkColor(crBack);
    m_pList->SetTextBkColor(crBack);
    m_pList->SetTextColor(DisplayColorMember(KIT_COLOR_INFO_TEXT));
    if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
        m_pList->SetFont(pFont);
    m_pList->Invalidate();
}

void CViewInfoIndex::OnDestroy()
{
    if (IsLive(m_pList))
        m_pList->DestroyWindow();
    CViewCutPage::OnDestroy();
}

// Returning TRUE tells Windows that the background is done, so no default brush is applied.
BOOL CViewInfoIndex::OnEraseBkgnd(CDC* pDC)
{
    // Only what the list leaves free (none once laid out).
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    return TRUE;
}

void CViewInfoIndex::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    RelayoutPage(0);
}

short CViewInfoIndex::SwitchPage(StockInfoRecord* pInfo, int, int, int, int)
{
    // The record only names the tab: the list is the page.
    if (pInfo != NULL)
        m_record.CopyFrom(pInfo);
    RelayoutPage(0);
    return 0;
}

// Takes over the key alone: the rows and m_pListStock stay as they are until ShowIndex is called.
// A null entry changes nothing and returns 0.
int CViewInfoIndex::ChangeStock(StockEntry* pEntry, int, int, CPtrArray*)
{
    if (pEntry == NULL)
        return 0;
    m_record.key = pEntry->m_key;
    RelayoutPage(0);
    return 1;
}

void CViewInfoIndex::LayoutPage(RECT, int)
{
    if (!IsLive(m_pList) || m_hWnd == NULL)
        return;
    CRect rc;
    GetContentRect(rc);
    m_pList->MoveWindow(&rc);
    // Leaves 20 pixels beside the column: a width of 300 gives 280, and a width of 20 or less
    // gives 0 instead of a negative number. Before the first ShowIndex there is no column to size.
    if (HasColumn(m_pList))
        m_pList->SetColumnWidth(0, rc.Width() > 20 ? rc.Width() - 20 : 0);
    m_pList->ShowWindow(SW_SHOW);
}

void CViewInfoIndex::RefreshPage()
{
    CViewCutPage::RefreshPage();
    ApplyListLook();
}

// Removes the rows while their records still exist, then frees the old records, then inserts
// copies of the new titles. The titles must therefore be the caller's objects and not records of
// this page, since FreeRecords would delete them before they are read.
void CViewInfoIndex::ShowIndex(LPCSTR lpszKeyFormat, const InfoItem* pChosen, const StockInfoRecord* pStock,
                               const CArray<InfoItem*, InfoItem*>* pTitles, LPCSTR lpszTitle, LPCSTR lpszPart2,
                               LPCSTR lpszPart3, LPCSTR lpszPart4, char cMark)
{
    if (!IsLive(m_pList))
        return;
    if (IsMark(cMark))
        m_cMark = cMark;
    m_pList->DeleteAllItems();
    m_pList->SetFocus();
    m_strKeyFormat = lpszKeyFormat != NULL ? lpszKeyFormat : "";
    m_strParts[0] = lpszPart2 != NULL ? lpszPart2 : "";
    m_strParts[1] = lpszPart3 != NULL ? lpszPart3 : "";
    m_strParts[2] = lpszPart4 != NULL ? lpszPart4 : "";
    if (!HasColumn(m_pList))
    {
        CRect rc;
        GetContentRect(rc);
        m_pList->InsertColumn(0, INFOINDEX_COLUMN_TEXT, LVCFMT_LEFT, rc.Width() > 30 ? rc.Width() - 30 : 0);
    }
    // The source fields are already stored at this point, and ShowFavoriteRecords relies on that:
    // it takes this exit and finds its path in m_strParts[0]. m_pListStock keeps its value.
    if (pStock == NULL && pTitles == NULL)
    {
        FreeRecords();
        m_pShownStock = NULL;
        return;
    }
    if (pStock != NULL)
        m_pListStock = FindStockByKeyOrCurrent(&pStock->key, FALSE);
    // m_pListStock outlives a call without a security, while m_pShownStock tells whether this call
    // gave one. ShowsList needs the second to recognise rows that belong to no security.
    m_pShownStock = pStock != NULL ? m_pListStock : NULL;
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    if (strTitle.IsEmpty() && m_pListStock != NULL)
        strTitle.Format(INFOINDEX_TITLE_FORMAT,
                        (LPCSTR)TextOfField(m_pListStock->m_szName, sizeof(m_pListStock->m_szName)));
    SetWindowText(strTitle);
    FreeRecords();
    // Newest first: date x 1,000,000 + time; the copies are the rows' data.
    CArray<InfoItem*, InfoItem*> sorted;
    for (INT_PTR i = 0; pTitles != NULL && i < pTitles->GetSize(); i++)
        if (pTitles->GetAt(i) != NULL)
            sorted.Add(pTitles->GetAt(i));
    // Insertion sort on one number made of date and time. A later date adds at least 1,000,000,
    // more than the largest time of 235959, so the time decides only within a day. Equal keys stop
    // the inner loop, and such titles keep the order in which they came.
    for (INT_PTR i = 1; i < sorted.GetSize(); i++)
        for (INT_PTR j = i; j > 0; j--)
        {
            const double dLeft = sorted[j - 1]->lDate * DATE_TIME_FACTOR + sorted[j - 1]->lTime;
            const double dRight = sorted[j]->lDate * DATE_TIME_FACTOR + sorted[j]->lTime;
            if (dLeft >= dRight)
                break;
            InfoItem* p = sorted[j - 1];
            sorted[j - 1] = sorted[j];
            sorted[j] = p;
        }
    int nChosenRow = -1;
    m_pList->SetRedraw(FALSE);
    for (INT_PTR i = 0; i < sorted.GetSize(); i++)
    {
        // The copy belongs to m_records and the row merely points to it, so the caller may free
        // its titles after the call. A copy whose row could not be inserted is deleted at once.
        InfoItem* pCopy = new InfoItem(*sorted[i]);
        const int nRow = m_pList->InsertItem(m_pList->GetItemCount(), RowText(*pCopy), INFOINDEX_IMAGE_TITLE);
        if (nRow < 0)
        {
            delete pCopy;
            continue;
        }
        m_pList->SetItemData(nRow, (DWORD_PTR)pCopy);
        m_records.Add(pCopy);
        // The chosen title is matched by the address of the caller's object, but m_pChosen has to
        // be the copy, because that is what the row carries.
        if (pChosen != NULL && sorted[i] == pChosen)
        {
            nChosenRow = nRow;
            m_pChosen = pCopy;
        }
    }
    m_pList->SetRedraw(TRUE);
    // Without a match the first row, the newest, becomes the chosen one. The selection below is
    // quiet, so it does not ask for the text.
    if (nChosenRow < 0 && m_pList->GetItemCount() > 0)
    {
        nChosenRow = 0;
        m_pChosen = (const InfoItem*)m_pList->GetItemData(0);
    }
    if (nChosenRow >= 0)
    {
        SelectRowQuietly(nChosenRow);
        m_pList->EnsureVisible(nChosenRow, FALSE);
    }
    RelayoutPage(0);
    m_pList->Invalidate();
}

// Compares contents and not addresses, because the page holds copies. A null title matches
// nothing, and an empty set of titles gives FALSE even when the page is empty too.
BOOL CViewInfoIndex::ShowsList(StockEntry* pStock, const CArray<InfoItem*, InfoItem*>& titles) const
{
    if (pStock != m_pShownStock || titles.GetSize() != m_records.GetSize() || titles.GetSize() == 0)
        return FALSE;
    for (INT_PTR i = 0; i < titles.GetSize(); i++)
    {
        const InfoItem* pNew = titles[i];
        BOOL bFound = FALSE;
        for (INT_PTR j = 0; j < m_records.GetSize() && !bFound; j++)
        {
            const InfoItem* pOld = (const InfoItem*)m_records[j];
            bFound = pNew != NULL && pOld->lDate == pNew->lDate && pOld->lTime == pNew->lTime &&
                     pOld->GetDisplayTitle() == pNew->GetDisplayTitle();
        }
        if (!bFound)
            return FALSE;
    }
    return TRUE;
}

// Ends in the same handler as a choice in the list. The call has to come after SelectRowQuietly
// has cleared m_bSelecting, or it would be ignored.
void CViewInfoIndex::ChooseRow(int nRow)
{
    if (!IsLive(m_pList) || nRow < 0 || nRow >= m_pList->GetItemCount())
        return;
    // The row alone is selected, as a click leaves it; its text is asked
    // for once, here.
    m_pList->SetItemState(-1, 0, LVIS_SELECTED);
    SelectRowQuietly(nRow);
    OnListNotify(LISTKIND_VIEW, (LPARAM)m_pList->GetItemData(nRow));
}

void CViewInfoIndex::SelectRowQuietly(int nRow)
{
    // The list reports a selection the page makes itself as a choice; the
    // page asks for the row itself when it means to.
    m_bSelecting = TRUE;
    m_pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->SetSelectionMark(nRow);
    m_bSelecting = FALSE;
}

// A zero lParam is a question and not a choice: with wParam 0 and a visible list it returns the
// browse view. Otherwise lParam is the item data of a row.
LRESULT CViewInfoIndex::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
    {
        if (wParam != 0 || !IsLive(m_pList) || !m_pList->IsWindowVisible())
            return -1;
        return (LRESULT)GetInfoBrowerView(INFO_ENVELOPE_ACTIVATE);
    }
    if (m_bSelecting)
        return 0;
    // Only a row of this list is a record.
    const InfoItem* pRecord = NULL;
    // The value is compared as a number before it is used as a pointer, so one that is not in
    // m_records ends in -1 without being read.
    for (INT_PTR i = 0; i < m_records.GetSize(); i++)
        if ((LPARAM)m_records[i] == lParam)
            pRecord = (const InfoItem*)m_records[i];
    if (pRecord == NULL)
        return -1;
    m_pChosen = pRecord;
    ReloadData();
    if (IsLive(m_pList))
        m_pList->SetFocus();
    return 0;
}

// Clearing goes through ShowIndex's empty exit. The '-' is no valid mark, so the stored one stays.
LRESULT CViewInfoIndex::OnInfoModuleOperate(WPARAM wParam, LPARAM)
{
    if (wParam != INFOINDEX_CLEAR)
        return -1;
    ShowIndex(NULL, NULL, NULL, NULL, "", "", "", "", '-');
    return 0;
}

// SendMessage returns after the envelope has been handled, so the envelope can live on the stack.
// The dynamic_cast turns a view of another class into null.
CViewInfo* CViewInfoIndex::GetInfoBrowerView(int nFlags)
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
    {
        TRACE("CViewInfoIndex::GetInfoBrowerView() Error1\n");
        return NULL;
    }
    InfoPageEnvelope envelope = {NULL, INFOINDEX_BROWSE_PANE, INFOINDEX_BROWSE_TAB, nFlags, 0, 0, 0};
    CWnd* pView = (CWnd*)pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&envelope);
    return pView != NULL ? dynamic_cast<CViewInfo*>(pView) : NULL;
}

void CViewInfoIndex::ReloadData()
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL || !IsLive(m_pList) || m_pChosen == NULL)
        return;
    if (m_pListStock == NULL)
        m_pListStock = GetCurrentStock();
    CViewInfo* pBrowser = GetInfoBrowerView(INFO_ENVELOPE_NO_CREATE);
    if (pBrowser == NULL)
        return;
    // A reload of the item shown (the page's requests made anew) keeps its
    // text until the new one comes.
    if (m_pChosen != m_pAsked)
        pBrowser->ShowContent("", -1, "");
    m_pAsked = m_pChosen;
    StockKey key;
    memset(&key, 0, sizeof(key));
    if (m_pListStock != NULL)
        key = m_pListStock->m_key;
    // Working copies: a favourites row replaces them with its own source, while the page's fields
    // must stay as they are for the other rows.
    CString strKeyFormat = m_strKeyFormat;
    CString strParts[3] = {m_strParts[0], m_strParts[1], m_strParts[2]};
    const InfoFavoriteRecord* pFavorite = FavoriteOf(m_pChosen);
    if (pFavorite != NULL)
    {
        // A row of a favourites file is asked for under its own source.
        ParseInfoSourceField(pFavorite->szSource, sizeof(pFavorite->szSource), strKeyFormat, strParts[0],
                             strParts[1], strParts[2]);
        key = pFavorite->key;
    }
    const InfoIndexRecord record = m_pChosen->ToRecord();
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(&key, AdvanceRequestIndex(0), nLength, 0x0503, strKeyFormat,
                                     (long)AddressToField32(pBrowser), &record, strParts[0], strParts[1],
                                     strParts[2]);
    // Tested after a favourites row has put in its source, so the flags follow the source really
    // asked. A plain source gives 1 and a restricted one 5; with the mark 'Y' they become 1 | 8 =
    // 9 and 5 | 8 = 13.
    int nFlags = strParts[2].CompareNoCase("secrettree.ini") == 0 ||
                         strParts[2].CompareNoCase("baseinfotree.ini") == 0
                     ? SEND_FLAGS_RESTRICTED
                     : SEND_FLAGS;
    if (m_cMark == 'Y' || m_cMark == 'y')
        nFlags |= SEND_FLAG_ANSWER_MARK;
    if (pPacket != NULL && nLength > 0)
        pFrame->SendPacket(pPacket, nLength, nFlags, 0);
    delete[] pPacket;
}

// nLength is zeroed first, so the null result comes with a length of 0. This request carries the
// address of this page, unlike the one in ReloadData.
BYTE* CViewInfoIndex::MakeTitlesRequest(StockEntry* pStock, BYTE cIndex, int& nLength)
{
    nLength = 0;
    if (pStock == NULL || pStock->IsBlank())
        return NULL;
    return BuildInfoRequest(&pStock->m_key, cIndex, nLength, 0x0502, INFO_KEY_F10, (long)AddressToField32(this),
                            NULL, "", "", INFO_PATH_FILE);
}
