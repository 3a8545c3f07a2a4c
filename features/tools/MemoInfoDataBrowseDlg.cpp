/*
 * Shows and edits the notes of one security's memo book: a list of titles and dates, with two
 * editors and a date picker for the note shown. m_records owns the records until the dialog is
 * destroyed, and the list rows only point at them. A notice from the list goes through
 * OnListNotify to ShowMemoEntry, which saves the edited note in the editors before it loads the
 * next. Content files are written note by note, the index on a switch of security or on closing.
 * Content has to go first, because the index leaves out records still marked new. m_bFilling mutes
 * the change handlers while code fills the editors.
 */
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "features/tools/MemoBookFiles.h"
#include "features/tools/ToolsRes.h"
#include "toolbars/RichEditViewExt.h"
#include "controls/MemoBookAccess.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "market/StockLookup.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "chart/viewhost/KqView.h"
#include "fw/FileFind.h"
#include "fw/Time.h"

BEGIN_MESSAGE_MAP(CMemoInfoDataBrowseDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
    ON_EN_CHANGE(IDC_MEMO_TITLE, OnEditChange)
    ON_EN_CHANGE(IDC_MEMO_CONTENT, OnEditChange)
    ON_EN_CHANGE(IDC_MEMO_TITLE_PLACE, OnEditChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_MEMO_DATE, OnDateChange)
    ON_CBN_SELCHANGE(IDC_MEMO_STOCKS, OnStockChosen)
    ON_BN_CLICKED(IDC_MEMO_SAVE, OnSave)
    ON_BN_CLICKED(IDC_MEMO_NEW, OnNew)
    ON_BN_CLICKED(IDC_MEMO_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MEMO_PREV, OnPrev)
    ON_BN_CLICKED(IDC_MEMO_NEXT, OnNext)
    ON_BN_CLICKED(IDC_MEMO_MORE, OnMore)
END_MESSAGE_MAP()

namespace {

const char kDefaultBook[] = "default";

int32_t Now()
{
    return (int32_t)CTime::GetCurrentTime().GetTime();
}

// The date as one number, year × 10000 + month × 100 + day: 15 March 2024 is 20240315.
int Today()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

CString DateText(int nDate)
{
    CString strText;
    // Takes the number apart again: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3 and
    // 20240315 % 100 is 15, shown as 2024/03/15.
    strText.Format("%04d/%02d/%02d", nDate / 10000, nDate / 100 % 100, nDate % 100);
    return strText;
}

CString CodeOf(const StockKey& key)
{
    char szCode[7];
    return CString(StockCodeText(key, szCode));
}

} // namespace

CMemoInfoDataBrowseDlg::CMemoInfoDataBrowseDlg(CWnd* pParent, CPimBaseDialog** ppOwnerRef)
    : CPimBaseDialog(IDD_MEMO_BOOK, pParent), m_pContent(NULL), m_pTitle(NULL), m_nCollapsed(0),
      m_pShown(NULL), m_bLoaded(FALSE), m_bInLayout(FALSE), m_bFilling(FALSE)
{
    // Zeroed as a whole, because keys are compared with memcmp over every byte. The default key
    // gives SetMemoStock a book to load when it is called without one.
    memset(&m_key, 0, sizeof(m_key));
    m_key.wMarketType = 0x1201;
    memcpy(m_key.szCode, "000001", 6);
    // The owner's pointer is set already here, so MakeMemoBook has to clear it again when the
    // window cannot be created.
    if (ppOwnerRef != NULL)
    {
        SetOwnerRef(ppOwnerRef);
        *ppOwnerRef = this;
    }
    GetMemoBookName(&m_key, m_strBook);
}

CMemoInfoDataBrowseDlg::~CMemoInfoDataBrowseDlg()
{
    // Frees the records of every book loaded so far and of notes deleted from the list, since
    // neither a switch nor a deletion takes them out of m_records.
    for (INT_PTR i = 0; i < m_records.GetSize(); i++)
        delete static_cast<MemoRecord*>(m_records[i]);
    m_records.RemoveAll();
}

void CMemoInfoDataBrowseDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEMO_LIST, m_list);
    DDX_Control(pDX, IDC_MEMO_DATE, m_date);
    DDX_Control(pDX, IDC_MEMO_STOCKS, m_stocks);
}

BOOL CMemoInfoDataBrowseDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_date.SetFormat("yyyy-MM-dd dddd");
    const CTime tFirst(1978, 1, 1, 0, 0, 0), tLast(2038, 1, 1, 0, 0, 0);
    m_date.SetRange(&tFirst, &tLast);
    m_list.SetListType(LISTKIND_VIEW);

    // A placeholder size; LayoutMemoDialog moves both editors to their places below.
    CRect rc(0, 0, 10, 10);
    m_pContent = new CRichEditViewExt;
    // A view that fails to be created deletes itself; a view's border is
    // its sunken client edge.
    if (!m_pContent->Create(NULL, NULL,
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                ES_WANTRETURN,
                            rc, this, IDC_MEMO_CONTENT))
        m_pContent = NULL;
    m_pTitle = new CRichEditViewExt;
    if (!m_pTitle->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN, rc, this, IDC_MEMO_TITLE))
        m_pTitle = NULL;
    CFont* pFont = GetFont();
    for (CWnd* pEditor : {(CWnd*)m_pContent, (CWnd*)m_pTitle})
        if (pEditor != NULL && pFont != NULL)
            pEditor->SetFont(pFont);
    // The editors take the places of the title edit and of the content's
    // static, which would otherwise paint over the content editor.
    for (int nPlace : {IDC_MEMO_TITLE_PLACE, IDC_MEMO_CONTENT_PLACE})
        if (CWnd* pPlace = GetDlgItem(nPlace))
            pPlace->ShowWindow(SW_HIDE);
    // The title editor comes after the code box and the date in the tab
    // order, the content editor after it.
    if (m_pTitle != NULL)
        m_pTitle->SetWindowPos(&m_date, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_pContent != NULL && m_pTitle != NULL)
        m_pContent->SetWindowPos(m_pTitle, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // A failure while listing the folders leaves the code box short but still lets the dialog
    // open.
    try
    {
        FillMemoStockCombo();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    m_nCollapsed = 0;
    LayoutMemoDialog();
    UpdateMemoButtons();
    return TRUE;
}

// --- the code box --------------------------------------------------------------

void CMemoInfoDataBrowseDlg::FillMemoStockCombo()
{
    CFileFind finder;
    BOOL bMore = finder.FindFile(GetSysPath(SYSPATH_MEMO) + "*.*");
    while (bMore)
    {
        // FindFile only starts the search; the first entry is available after FindNextFile, whose
        // result tells whether another follows. So it is called before the entry is looked at.
        bMore = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots())
            continue;
        CString strName = finder.GetFilePath();
        strName = strName.Mid(strName.ReverseFind('\\') + 1);
        // The book without a security is no code to switch to.
        if (strName.CompareNoCase(kDefaultBook) != 0)
            AddMemoStockToCombo(strName);
    }
}

// Returns the item's index, an existing one if the code is already listed, or -1 without a code or
// a window.
int CMemoInfoDataBrowseDlg::AddMemoStockToCombo(LPCSTR lpszCode)
{
    const CString strCode = CString(lpszCode).Left(6);
    if (strCode.IsEmpty() || !::IsWindow(m_stocks.GetSafeHwnd()))
        return -1;
    for (int i = 0; i < m_stocks.GetCount(); i++)
    {
        CString strItem;
        m_stocks.GetLBText(i, strItem);
        // An item is the code, a blank and the name, so only its first six characters are
        // compared.
        if (strItem.Left(6) == strCode)
            return i;
    }
    CString strItem = strCode;
    if (StockEntry* pEntry = FindStockAnyMarket(strCode, 0, TEXT_SEARCH_CODE))
        strItem += " " + pEntry->GetName();
    return m_stocks.AddString(strItem);
}

// --- the book ----------------------------------------------------------------

void CMemoInfoDataBrowseDlg::SetMemoStock(const StockKey* pKey, int)
{
    // Without a key, or with market type 0, the book stays the same and is just loaded again.
    if (pKey != NULL && pKey->wMarketType != 0)
    {
        // Another security while a book is open: its notes are kept first.
        if (m_bLoaded && ::IsWindow(m_hWnd) && memcmp(pKey, &m_key, sizeof(StockKey)) != 0)
        {
            MemoRecord* pShown = CurrentRecord();
            if (pShown != NULL && (pShown->nState == MEMO_STATE_CHANGED || pShown->nState == MEMO_STATE_NEW))
                SaveMemoEntry(FALSE);
            // Has to run while m_strBook still names the old book; after the key changes below,
            // the rows would be written to the new security's folder. The shown note is saved
            // before it, so that a new one is no longer left out.
            SaveMemoIndex();
        }
        m_key = *pKey;
        CString strText = CodeOf(m_key);
        if (StockEntry* pEntry = FindStockByKey(&m_key, TRUE))
            strText += " " + pEntry->GetName();
        if (::IsWindow(m_stocks.GetSafeHwnd()))
            m_stocks.SetWindowText(strText);
        if (::IsWindow(m_hWnd))
            SetWindowText("备忘录 [ " + strText + " ] ");
        // An empty book name means no folder: LoadMemoIndex then reads nothing, and
        // WriteMemoContent and SaveMemoIndex write nothing.
        if (!GetMemoBookName(&m_key, m_strBook))
            m_strBook.Empty();
    }
    LoadMemoBook();
}

void CMemoInfoDataBrowseDlg::LoadMemoBook()
{
    if (!::IsWindow(m_hWnd))
        return;
    // Forgotten before the list and editors are emptied. m_strBook may already name the next book,
    // and a note still held here could be saved into it or be marked as changed by the cleared
    // texts.
    m_pShown = NULL;
    m_list.DeleteAllItems();
    if (m_pContent != NULL)
        m_pContent->SetWindowText("");
    if (m_pTitle != NULL)
        m_pTitle->SetWindowText("");
    SetDlgItemText(IDC_MEMO_TITLE_PLACE, "");
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    // The columns survive DeleteAllItems, so they are inserted only for the first book.
    if (pHeader == NULL || pHeader->GetItemCount() == 0)
    {
        CRect rc;
        m_list.GetClientRect(&rc);
        const int nWidth = rc.Width() - 20;
        m_list.InsertColumn(0, "标题", LVCFMT_LEFT, (int)(nWidth * 0.8));
        m_list.InsertColumn(1, "时间", LVCFMT_LEFT, (int)(nWidth * 0.2));
    }
    LoadMemoIndex();
    // From now on SetMemoStock has a book to save before it switches.
    m_bLoaded = TRUE;
}

void CMemoInfoDataBrowseDlg::LoadMemoIndex()
{
    CPtrArray arrRead;
    if (!m_strBook.IsEmpty())
        ReadMemoIndexFile(m_strBook, arrRead);
    for (INT_PTR i = 0; i < arrRead.GetSize(); i++)
    {
        MemoRecord* pRecord = static_cast<MemoRecord*>(arrRead[i]);
        // m_records takes over the record from the temporary array, which deletes nothing itself.
        m_records.Add(pRecord);
        AddRow(pRecord);
    }
    // Selecting a row lets the list's notice bring the note into the editors; an empty book has no
    // row to do so and is shown directly.
    if (m_list.GetItemCount() > 0)
        SelectRow(0);
    else
        ShowMemoEntry(NULL);
}

int CMemoInfoDataBrowseDlg::AddRow(MemoRecord* pRecord)
{
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), "");
    // The row carries the record's address, which CurrentRecord, SaveMemoIndex and the list's
    // notice read back. Records therefore must not be freed while a row exists.
    m_list.SetItemData(nRow, (DWORD_PTR)pRecord);
    SetRowText(nRow, *pRecord);
    return nRow;
}

void CMemoInfoDataBrowseDlg::SetRowText(int nRow, const MemoRecord& record)
{
    // One byte longer than the longest title and zero-filled, so a title of the full 64 bytes is
    // still ended.
    char szTitle[MEMO_TITLE_MAX + 1] = "";
    memcpy(szTitle, record.szTitle, MEMO_TITLE_MAX);
    m_list.SetItemText(nRow, 0, szTitle);
    m_list.SetItemText(nRow, 1, DateText(record.nDate));
}

void CMemoInfoDataBrowseDlg::SelectRow(int nRow)
{
    m_list.SetItemState(nRow, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    m_list.SetSelectionMark(nRow);
    m_list.EnsureVisible(nRow, FALSE);
}

int CMemoInfoDataBrowseDlg::CurrentRow()
{
    // The search starts before row 0, so with several rows selected the topmost counts; -1 means
    // none.
    return ::IsWindow(m_list.GetSafeHwnd()) ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

MemoRecord* CMemoInfoDataBrowseDlg::CurrentRecord()
{
    const int nRow = CurrentRow();
    return nRow >= 0 ? (MemoRecord*)m_list.GetItemData(nRow) : NULL;
}

CString CMemoInfoDataBrowseDlg::EditorText(CWnd* pEditor)
{
    CString strText;
    if (pEditor != NULL && ::IsWindow(pEditor->GetSafeHwnd()))
        pEditor->GetWindowText(strText);
    return strText;
}

int CMemoInfoDataBrowseDlg::PickerDate()
{
    SYSTEMTIME st;
    // 0 stands for no date: either the control is missing or it holds no valid time. Callers
    // replace it with today.
    if (!::IsWindow(m_date.GetSafeHwnd()) || m_date.GetTime(&st) != GDT_VALID)
        return 0;
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

void CMemoInfoDataBrowseDlg::SetPickerDate(int nDate)
{
    // Starts from the present moment, so the time of day is filled in and a date of 0 shows today.
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    if (nDate > 0)
    {
        st.wYear = (WORD)(nDate / 10000);
        st.wMonth = (WORD)(nDate / 100 % 100);
        st.wDay = (WORD)(nDate % 100);
        st.wDayOfWeek = 0;
    }
    // The picker refuses an impossible date or one outside the range set in OnInitDialog, for
    // example from a damaged record; today is shown instead.
    if (!m_date.SetTime(&st))
    {
        ::GetLocalTime(&st);
        m_date.SetTime(&st);
    }
}

int32_t CMemoInfoDataBrowseDlg::NewCreateTime()
{
    // Without a book there is no folder to look through, so the clock alone gives the time.
    return m_strBook.IsEmpty() ? Now() : NextFreeMemoTime(m_strBook, m_records, Now());
}

// --- one note ------------------------------------------------------------------

void CMemoInfoDataBrowseDlg::ShowMemoEntry(MemoRecord* pRecord)
{
    // The note in the editors keeps its edits before another one shows.
    if (m_pShown != NULL && m_pShown != pRecord &&
        (m_pShown->nState == MEMO_STATE_CHANGED || m_pShown->nState == MEMO_STATE_NEW))
        SaveMemoEntryTo(m_pShown, TRUE);
    // Filling the editors raises the same change messages as typing; without the flag,
    // CheckChanged would compare a half-loaded note and mark it as changed.
    m_bFilling = TRUE;
    m_pShown = pRecord;
    if (pRecord != NULL)
    {
        // Kept as the text CheckChanged compares the editor with.
        m_strStoredContent = ReadMemoContent(m_strBook, *pRecord);
        if (m_pContent != NULL)
            m_pContent->SetWindowText(m_strStoredContent);
        char szTitle[MEMO_TITLE_MAX + 1] = "";
        memcpy(szTitle, pRecord->szTitle, MEMO_TITLE_MAX);
        if (m_pTitle != NULL)
            m_pTitle->SetWindowText(szTitle);
        SetDlgItemText(IDC_MEMO_TITLE_PLACE, szTitle);
        SetPickerDate(pRecord->nDate);
    }
    else
    {
        // The texts are cleared only when no row is selected; with a selection they stay as they
        // are.
        if (CurrentRow() < 0)
        {
            if (m_pContent != NULL)
                m_pContent->SetWindowText("");
            if (m_pTitle != NULL)
                m_pTitle->SetWindowText("");
            SetDlgItemText(IDC_MEMO_TITLE_PLACE, "");
        }
        SetPickerDate(0);
    }
    m_bFilling = FALSE;
    UpdateMemoButtons();
}

void CMemoInfoDataBrowseDlg::UpdateMemoButtons()
{
    if (!::IsWindow(m_hWnd))
        return;
    const BOOL bText = !EditorText(m_pTitle).IsEmpty() || !EditorText(m_pContent).IsEmpty();
    if (CWnd* pSave = GetDlgItem(IDC_MEMO_SAVE))
        pSave->EnableWindow(bText);
    if (CWnd* pDelete = GetDlgItem(IDC_MEMO_DELETE))
        pDelete->EnableWindow(CurrentRow() >= 0);
}

void CMemoInfoDataBrowseDlg::CheckChanged()
{
    if (m_bFilling)
        return;
    // 保存 follows any text; a note counts as changed once it has a title.
    if (EditorText(m_pTitle).IsEmpty())
    {
        UpdateMemoButtons();
        return;
    }
    MemoRecord* pRecord = m_pShown;
    // A new note stays new however much is typed, since that state keeps it out of the index until
    // its content is written.
    if (pRecord != NULL && pRecord->nState != MEMO_STATE_NEW)
    {
        char szTitle[MEMO_TITLE_MAX + 1] = "";
        memcpy(szTitle, pRecord->szTitle, MEMO_TITLE_MAX);
        // The state is only raised here: typing the old text back leaves the note marked as
        // changed until it is saved.
        if (EditorText(m_pTitle) != szTitle || PickerDate() != pRecord->nDate ||
            EditorText(m_pContent) != m_strStoredContent)
            pRecord->nState = MEMO_STATE_CHANGED;
    }
    UpdateMemoButtons();
}

void CMemoInfoDataBrowseDlg::OnEditChange()
{
    CheckChanged();
}

void CMemoInfoDataBrowseDlg::OnDateChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CheckChanged();
}

void CMemoInfoDataBrowseDlg::SaveMemoEntry(BOOL bKeepDate)
{
    // The note in the editors comes first, then the selected row. If there is neither, the null
    // target makes SaveMemoEntryTo create a note.
    SaveMemoEntryTo(m_pShown != NULL ? m_pShown : CurrentRecord(), bKeepDate);
}

// Writes the editors' text to the target, or to a new record when it is null. ShowMemoEntry calls
// it with an existing record, and on that path no row is selected, so the save does not start
// another change of note.
void CMemoInfoDataBrowseDlg::SaveMemoEntryTo(MemoRecord* pTarget, BOOL bKeepDate)
{
    CString strContent = EditorText(m_pContent);
    // A note is never stored with an empty content; this prompt takes its place.
    if (strContent.IsEmpty())
        strContent = "请输入";
    m_strStoredContent = strContent;
    CString strTitle = EditorText(m_pTitle);
    if (strTitle.IsEmpty())
    {
        strTitle = MemoTitleFromContent(strContent);
        // The title set here is the program's own, so it must not count as an edit.
        m_bFilling = TRUE;
        if (m_pTitle != NULL)
            m_pTitle->SetWindowText(strTitle);
        m_bFilling = FALSE;
    }
    MemoRecord* pRecord = pTarget;
    const BOOL bNew = pRecord == NULL;
    if (bNew)
    {
        pRecord = NewMemoRecord(NewCreateTime(), 0);
        m_records.Add(pRecord);
    }
    // bKeepDate leaves a date the record already has; otherwise the picker's date is taken, or
    // today if it has none.
    if (!bKeepDate || pRecord->nDate == 0)
        pRecord->nDate = PickerDate() != 0 ? PickerDate() : Today();
    SetMemoTitle(*pRecord, strTitle);
    // On failure the function stops here: a record made above then has no row, so the index does
    // not list it, and m_records still frees it at the end.
    if (!WriteMemoContent(*pRecord, strContent))
        return;
    if (bNew)
    {
        // Set before the row is selected, so the notice that follows finds the same note and does
        // not save it a second time.
        m_pShown = pRecord;
        const int nRow = AddRow(pRecord);
        SelectRow(nRow);
    }
    else
    {
        // The record may belong to any row, not just the selected one, so its row is found by its
        // address.
        for (int i = 0; i < m_list.GetItemCount(); i++)
            if ((MemoRecord*)m_list.GetItemData(i) == pRecord)
                SetRowText(i, *pRecord);
    }
}

BOOL CMemoInfoDataBrowseDlg::WriteMemoContent(MemoRecord& record, const CString& strText)
{
    if (m_strBook.IsEmpty())
        return FALSE;
    const CString strFolder = GetMemoBookFolder(m_strBook);
    // The folder is made with the first note, and the code box gains the security at the same
    // moment.
    if (::GetFileAttributesA(strFolder) == INVALID_FILE_ATTRIBUTES)
    {
        MakeDir(strFolder, TRUE);
        if (m_strBook != kDefaultBook)
            AddMemoStockToCombo(m_strBook);
    }
    // The :: picks the file function; without it the name would find this member.
    if (!::WriteMemoContent(m_strBook, record, strText))
        return FALSE;
    record.nState = MEMO_STATE_SAVED;
    UpdateMemoButtons();
    return TRUE;
}

int CMemoInfoDataBrowseDlg::SaveMemoIndex()
{
    if (m_strBook.IsEmpty() || !::IsWindow(m_list.GetSafeHwnd()))
        return 0;
    const int nRows = m_list.GetItemCount();
    const CString strFolder = GetMemoBookFolder(m_strBook);
    // A security's book without rows loses its whole folder, including content files left by
    // deleted notes. The default book's folder is kept.
    if (nRows == 0)
    {
        if (m_strBook == kDefaultBook)
            return 0;
        if (::GetFileAttributesA(strFolder) != INVALID_FILE_ATTRIBUTES)
            DeleteFolderTree(strFolder.Left(strFolder.GetLength() - 1));
    }
    else
    {
        if (::GetFileAttributesA(strFolder) == INVALID_FILE_ATTRIBUTES)
        {
            MakeDir(strFolder, TRUE);
            if (m_strBook != kDefaultBook)
                AddMemoStockToCombo(m_strBook);
        }
        CPtrArray arrWritten;
        for (int i = 0; i < nRows; i++)
        {
            MemoRecord* pRecord = (MemoRecord*)m_list.GetItemData(i);
            // A note still marked new has no content file yet and is left out. If all rows are
            // new, an empty index is written, which ReadMemoIndexFile accepts as an empty book.
            if (pRecord != NULL && pRecord->nState != MEMO_STATE_NEW)
            {
                pRecord->nState = MEMO_STATE_SAVED;
                arrWritten.Add(pRecord);
            }
        }
        if (!WriteMemoIndexFile(m_strBook, (const MemoRecord* const*)arrWritten.GetData(), (int)arrWritten.GetSize()))
            return 0;
    }
    // The page that shows this security marks its notes anew.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CKqView* pView = pFrame != NULL ? dynamic_cast<CKqView*>(pFrame->GetActivePageView()) : NULL;
    StockEntry* pStock = pView != NULL ? pView->GetCurrentStock() : NULL;
    // A stock is found only through a view and its frame, so pFrame is not null once pStock is
    // not.
    if (pStock != NULL && m_strBook != kDefaultBook && pStock->GetCode().Left(6) == m_strBook)
        pFrame->SendMessage(g_nMsgCompileUpdateData, g_nMsgCompileUpdateData, 0);
    return 1;
}

// --- commands ------------------------------------------------------------------

void CMemoInfoDataBrowseDlg::OnSave()
{
    SaveMemoEntry(FALSE);
}

void CMemoInfoDataBrowseDlg::OnNew()
{
    // With an empty list, text already typed belongs to no record; it is saved as a note of its
    // own before the blank one is added.
    if (m_list.GetItemCount() == 0 && (!EditorText(m_pTitle).IsEmpty() || !EditorText(m_pContent).IsEmpty()))
        SaveMemoEntry(FALSE);
    int nDate = PickerDate();
    if (nDate == 0)
    {
        nDate = Today();
        SetPickerDate(nDate);
    }
    MemoRecord* pRecord = NewMemoRecord(NewCreateTime(), nDate);
    m_records.Add(pRecord);
    const int nRow = AddRow(pRecord);
    SelectRow(nRow);
    // NewMemoRecord leaves the state at saved, so the mark is set here. It makes a later change of
    // note or closing save the record even if nothing was typed.
    pRecord->nState = MEMO_STATE_NEW;
    UpdateMemoButtons();
    if (m_pTitle != NULL)
    {
        m_pTitle->SetFocus();
        m_pTitle->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CMemoInfoDataBrowseDlg::AddMemoFromText(LPCSTR lpszTitle, LPCSTR lpszContent)
{
    const CString strContent(lpszContent != NULL ? lpszContent : "");
    MemoRecord* pRecord = NewMemoRecord(NewCreateTime(), Today());
    m_records.Add(pRecord);
    const CString strTitle = lpszTitle != NULL && lpszTitle[0] != '\0' ? CString(lpszTitle)
                                                                       : MemoTitleFromContent(strContent);
    // Set before AddRow, which copies the title into the row.
    SetMemoTitle(*pRecord, strTitle);
    const int nRow = AddRow(pRecord);
    SelectRow(nRow);
    pRecord->nState = MEMO_STATE_NEW;
    UpdateMemoButtons();
    // The text goes in after the row is selected, because showing the new note loads its content
    // from disk and would replace it. The note is not written yet; its new state has that done on
    // the next change of note or on closing.
    m_bFilling = TRUE;
    if (m_pContent != NULL)
        m_pContent->SetWindowText(strContent);
    m_bFilling = FALSE;
    UpdateMemoButtons();
}

void CMemoInfoDataBrowseDlg::OnDelete()
{
    DeleteCurrentNote();
}

void CMemoInfoDataBrowseDlg::DeleteCurrentNote()
{
    const int nRow = CurrentRow();
    if (nRow < 0)
        return;
    if (MessageBox("你确定要删除此项？", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The deleted note keeps no edits; its content file stays on disk.
    m_pShown = NULL;
    m_list.DeleteItem(nRow);
    const int nCount = m_list.GetItemCount();
    // The row above is selected next: deleting row 3 selects row 2, deleting row 0 the new row 0.
    // When the list is empty, the editors have to be cleared, or CloseBook would find the deleted
    // text and save it as a new note.
    if (nCount > 0)
        SelectRow(nRow > 0 ? nRow - 1 : 0);
    else
        ShowMemoEntry(NULL);
    UpdateMemoButtons();
}

void CMemoInfoDataBrowseDlg::OnPrev()
{
    const int nRow = CurrentRow();
    if (nRow > 0)
    {
        // Only the selection is changed here; the list's notice brings the note into the editors.
        // On the first row nothing moves.
        m_list.SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SelectRow(nRow - 1);
    }
    m_list.SetFocus();
}

void CMemoInfoDataBrowseDlg::OnNext()
{
    const int nRow = CurrentRow();
    const int nCount = m_list.GetItemCount();
    if (nRow < 0 && nCount > 0)
        SelectRow(0);
    else if (nRow >= 0 && nRow < nCount - 1)
    {
        // CurrentRow returns the topmost selected row, so the old one is unselected first, or it
        // would still count as the current one.
        m_list.SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SelectRow(nRow + 1);
    }
    m_list.SetFocus();
}

void CMemoInfoDataBrowseDlg::OnMore()
{
    m_nCollapsed = m_nCollapsed ? 0 : 1;
    LayoutMemoDialog();
    if (m_nCollapsed)
        m_list.SetFocus();
    else
    {
        CWnd* pFocus = GetFocus();
        // The focus goes to the title only from the dialog itself, the list or nowhere; someone
        // typing in an editor is not interrupted.
        if ((pFocus == this || pFocus == &m_list || pFocus == NULL) && m_pTitle != NULL)
        {
            m_pTitle->SetFocus();
            m_pTitle->SendMessage(EM_SETSEL, 0, -1);
        }
    }
}

LRESULT CMemoInfoDataBrowseDlg::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    // lParam is the record stored with the row by AddRow; other kinds of notice are ignored.
    if (wParam == LISTKIND_VIEW || wParam == WM_LBUTTONDBLCLK)
        ShowMemoEntry((MemoRecord*)lParam);
    return 0;
}

void CMemoInfoDataBrowseDlg::SwitchTo(const StockKey& key)
{
    // SetMemoStock keeps the current book's notes before it loads the next.
    SetMemoStock(&key, 0);
}

void CMemoInfoDataBrowseDlg::OnStockChosen()
{
    const int nItem = m_stocks.GetCurSel();
    if (nItem < 0)
        return;
    CString strItem;
    m_stocks.GetLBText(nItem, strItem);
    // An item may have a name after its code, so only the first six characters are looked up.
    // Choosing the security already open does nothing and saves nothing.
    StockEntry* pEntry = FindStockAnyMarket(strItem.Left(6), 0, TEXT_SEARCH_CODE);
    if (pEntry == NULL || memcmp(&pEntry->m_key, &m_key, sizeof(StockKey)) == 0)
        return;
    // A copy, so the switch does not work with a reference into the entry while it saves one book
    // and loads another.
    const StockKey key = pEntry->m_key;
    SwitchTo(key);
}

LRESULT CMemoInfoDataBrowseDlg::OnDragData(WPARAM, LPARAM lParam)
{
    const DragDataParam* pParam = (const DragDataParam*)lParam;
    if (pParam == NULL)
        return 0;
    const StockKey key = pParam->key;
    // A drop without a market type, or of the security already open, only moves the focus.
    if (key.wMarketType != 0 && memcmp(&key, &m_key, sizeof(StockKey)) != 0)
        SwitchTo(key);
    m_stocks.SetFocus();
    return 0;
}

// --- layout --------------------------------------------------------------------

void CMemoInfoDataBrowseDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // A size of 0 by 0, as when minimised, is not laid out.
    if (cx != 0 || cy != 0)
        LayoutMemoDialog();
}

void CMemoInfoDataBrowseDlg::LayoutMemoDialog()
{
    // The SetWindowPos below raises WM_SIZE and so calls this again through OnSize; the flag ends
    // that loop.
    if (m_bInLayout || !::IsWindow(m_list.GetSafeHwnd()))
        return;
    m_bInLayout = TRUE;
    CRect rc;
    if (CWnd* pPlace = GetDlgItem(IDC_MEMO_TITLE_PLACE))
    {
        // A hidden control keeps its rectangle, so the two placeholders still decide where the
        // editors sit.
        pPlace->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (m_pTitle != NULL)
            m_pTitle->MoveWindow(&rc);
    }
    if (CWnd* pPlace = GetDlgItem(IDC_MEMO_CONTENT_PLACE))
    {
        pPlace->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (m_pContent != NULL)
            m_pContent->MoveWindow(&rc);
    }
    CRect rcWindow, rcList;
    GetWindowRect(&rcWindow);
    m_list.GetWindowRect(&rcList);
    // In screen coordinates, and only the height changes. With the window's top at 100 and the
    // list from 400 to 600, the collapsed window is 398 - 100 = 298 high, ending above the list,
    // and the full one 632 - 100 = 532.
    const int nBottom = m_nCollapsed ? rcList.top - 2 : rcList.bottom + 32;
    SetWindowPos(NULL, 0, 0, rcWindow.Width(), nBottom - rcWindow.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_nCollapsed)
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetFont());
        const int nA = dc.GetTextExtent("A", 1).cx;
        dc.SelectObject(pOld);
        CRect rcClient;
        GetClientRect(&rcClient);
        CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
        if (pHeader != NULL && pHeader->GetItemCount() == 2)
        {
            // The widths follow the dialog's font. With an "A" 7 wide and a client width of 500,
            // the date column gets 105 and the title 500 - 182 - 20 = 298, never less than 28.
            const int nTitle = rcClient.Width() - 26 * nA - 20;
            m_list.SetColumnWidth(0, nTitle > 4 * nA ? nTitle : 4 * nA);
            m_list.SetColumnWidth(1, 15 * nA);
        }
    }
    Invalidate();
    m_bInLayout = FALSE;
}

// --- keys and closing ----------------------------------------------------------

BOOL CMemoInfoDataBrowseDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        const HWND hFocus = pMsg->hwnd;
        if (pMsg->wParam == VK_RETURN)
        {
            // Ctrl+Enter closes the dialog from any of its controls, so it is tested before the
            // Enter rules of the single controls.
            if (::GetKeyState(VK_CONTROL) < 0)
            {
                OnCancel();
                return TRUE;
            }
            // The focus may be in a child window of the picker, so its children count as the
            // picker.
            if (hFocus == m_date.GetSafeHwnd() || ::IsChild(m_date.GetSafeHwnd(), hFocus))
            {
                if (m_pContent != NULL)
                    m_pContent->SetFocus();
                return TRUE;
            }
            if (hFocus == m_list.GetSafeHwnd())
            {
                if (m_pTitle != NULL)
                    m_pTitle->SetFocus();
                return TRUE;
            }
            if (CWnd* pPlace = GetDlgItem(IDC_MEMO_TITLE_PLACE))
                if (hFocus == pPlace->m_hWnd)
                {
                    NextDlgCtrl();
                    return TRUE;
                }
        }
        else if (pMsg->wParam == VK_DELETE && hFocus == m_list.GetSafeHwnd())
        {
            DeleteCurrentNote();
            // Handled here, so the list does not see the key as well.
            return TRUE;
        }
        else if (hFocus == m_stocks.GetSafeHwnd() || ::IsChild(m_stocks.GetSafeHwnd(), hFocus))
        {
            // Keys typed in the code box, its edit field included, are offered to the keyboard
            // wizard; if none opens, they go on as usual. Enter was taken by the branch above and
            // does not come here.
            if (OpenKeyboardWizardForKey(this, pMsg) != NULL)
                return TRUE;
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// Does nothing, so the default OK command does not end the dialog past CloseBook; closing goes
// through OnCancel.
void CMemoInfoDataBrowseDlg::OnOK()
{
}

void CMemoInfoDataBrowseDlg::CloseBook()
{
    const CString strTitle = EditorText(m_pTitle);
    const CString strContent = EditorText(m_pContent);
    MemoRecord* pShown = m_pShown;
    // Text in the editors is enough for a save, even without a record: typed into an empty book,
    // it becomes a note here.
    if ((pShown != NULL && (pShown->nState == MEMO_STATE_CHANGED || pShown->nState == MEMO_STATE_NEW)) ||
        !strTitle.IsEmpty() || !strContent.IsEmpty())
        SaveMemoEntry(FALSE);
    // Follows the save above, which takes the shown note out of the new state; in the other order
    // the index would miss it.
    SaveMemoIndex();
    try
    {
        if (m_pContent != NULL)
            m_pContent->DestroyWindow();
        if (m_pTitle != NULL)
            m_pTitle->DestroyWindow();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // A view deletes itself with its window, so the pointers are only cleared, not deleted.
    m_pContent = NULL;
    m_pTitle = NULL;
    m_pShown = NULL;
}

void CMemoInfoDataBrowseDlg::OnCancel()
{
    // Needs the editors and the list alive, so it comes before the base class closes the window.
    CloseBook();
    CPimBaseDialog::OnCancel();
}

// --- installation --------------------------------------------------------------

namespace {

CPimBaseDialog* MakeMemoBook(CWnd* pParent, CPimBaseDialog** ppOwnerRef, const StockKey*, int)
{
    CMemoInfoDataBrowseDlg* pDialog = new CMemoInfoDataBrowseDlg(pParent, ppOwnerRef);
    if (!pDialog->Create(IDD_MEMO_BOOK, pParent))
    {
        // The constructor stored the dialog's address in the owner's pointer; cleared before the
        // delete, it does not outlive the object.
        if (ppOwnerRef != NULL)
            *ppOwnerRef = NULL;
        delete pDialog;
        return NULL;
    }
    pDialog->CenterWindow(pParent);
    return pDialog;
}

void SetMemoBookStock(CPimBaseDialog* pMemoBook, const StockKey* pKey, int nMode)
{
    // A dialog of another class, or a null pointer, is ignored.
    if (CMemoInfoDataBrowseDlg* pDialog = dynamic_cast<CMemoInfoDataBrowseDlg*>(pMemoBook))
        pDialog->SetMemoStock(pKey, nMode);
}

void AddMemoBookMemo(CPimBaseDialog* pMemoBook, LPCSTR lpszTitle, LPCSTR lpszText)
{
    if (CMemoInfoDataBrowseDlg* pDialog = dynamic_cast<CMemoInfoDataBrowseDlg*>(pMemoBook))
        pDialog->AddMemoFromText(lpszTitle, lpszText);
}

// 29804: the memo book of the active page's security.
void OpenMemoBook(CWnd* pFrame)
{
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    CKqView* pView = pActive != NULL ? dynamic_cast<CKqView*>(pActive->GetActivePageView()) : NULL;
    StockEntry* pStock = pView != NULL ? pView->GetCurrentStock() : NULL;
    StockKey key = {};
    if (pStock != NULL)
        key = pStock->m_key;
    CWnd* pParent = AfxGetMainWnd() != NULL ? AfxGetMainWnd() : pFrame;
    // Without a stock or a market type a null key is passed, which SetMemoStock takes as keeping
    // its present book.
    ShowMemoInfoDataBrowseDlg(pParent, pStock != NULL && key.wMarketType != 0 ? &key : NULL, 0, false);
}

} // namespace

// Hands the functions above to the hooks other modules call, so they need not know this class; it
// has to run before the first of those calls.
void CMemoInfoDataBrowseDlg::Install()
{
    g_memoBookMaker.pfnCreate = &MakeMemoBook;
    g_memoBookMaker.pfnSetStock = &SetMemoBookStock;
    g_memoBookMaker.pfnAddMemo = &AddMemoBookMemo;
    g_frameWindowHooks.pfnOpenMemoBook = &OpenMemoBook;
}

