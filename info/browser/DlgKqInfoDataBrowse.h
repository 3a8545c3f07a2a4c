// CDlgKqInfoDataBrowse: the window in which the user browses a list of
// information titles (upper pane) and reads the chosen item (lower pane, an
// information page view). One class in two forms: the program-wide
// free-standing browser (template 10034, "资讯浏览") and the content of an
// information tree page (template 30872).
//
// Choosing a row asks the information server for the item's text (0x0503,
// this window as requester, the current request index); the answer comes
// back as "PIM Comm Data" (the page frame hands every complete answer to
// the free-standing browser). Every 10 s the window asks for the featured
// information index (0x0502, option word 1).
#pragma once
#include <unordered_map>
#include <vector>
#include "fw/afxwin.h"
#include "fw/afxtempl.h"
#include "fw/MapStringToPtr.h"
#include "controls/PaneSizeTracker.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "controls/ToolBarXP.h"
#include "pages/CommDataListeners.h"
#include "pages/CommDataWindowParts.h"
#include "base/InfoItem.h"
#include "base/InfoFavorites.h"
#include "info/browser/InfoAttachment.h"

class CViewInfo;
class CDlgDownloadAttachFile;
struct StockEntry;
struct CommEventRecord;
struct InfoDateGroup;

typedef CArray<InfoItem*, InfoItem*> InfoItemList;

// The arguments of a list shown in the browser.
struct InfoBrowseList
{
    CString strSourceKey;           // key format, or an address for kind 255
    const InfoItem* pSelect;        // the item to select, may be null
    StockEntry* pStock;             // the security of the list, may be null
    const CPtrArray* pGroups;       // InfoDateGroup*, the day groups, may be null
    const InfoItemList* pItems;     // may be null
    const InfoFavoriteRecord* pFavorites;   // consecutive favourites records, may be null
    int nFavorites;
    CString strCaption;
    CString strSection;
    CString strEntry;
    CString strTreeFile;
    BYTE cKind;                     // list kind; non-zero also gives the list the focus

    InfoBrowseList() : pSelect(NULL), pStock(NULL), pGroups(NULL), pItems(NULL), pFavorites(NULL), nFavorites(0), cKind(1) {}
};

enum
{
    INFOBROWSE_MODE_NORMAL = 1,
    INFOBROWSE_MODE_NEWS = -2,
    INFOBROWSE_MODE_RESTRICTED = 0,
    INFOBROWSE_TIMER = 1025,
    INFOBROWSE_TIMER_MS = 10000,
    INFOBROWSE_TOOLBAR_WIDTH = 112,
    INFOBROWSE_READ_MARKS_ON = 10291,
    // Row images of full-item lists.
    INFOBROWSE_IMAGE_FAVOURITE = 1,
    INFOBROWSE_IMAGE_NEW_TODAY = 2,
    INFOBROWSE_IMAGE_READ_TODAY = 3,
    INFOBROWSE_IMAGE_NEW_OLDER = 4,
    INFOBROWSE_IMAGE_READ_OLDER = 5,
    // WM_USER+10 codes of the title list.
    INFOBROWSE_CHOSE_FOCUSED = 21,
    INFOBROWSE_CHOSE_ALONE = 22,
    INFOBROWSE_CHOSE_PRESS = 24,
    INFOBROWSE_CHOSE_DOUBLE_CLICK = 515,
    // List kinds of ShowList that carry text: a page to fetch (the source
    // key its address) and the news texts of a fetched page (the source key
    // the page's text).
    INFOBROWSE_KIND_FETCH = 255,
    INFOBROWSE_KIND_NEWS = 254,
    // Posted by the page fetch's worker: lParam a new CString, the page.
    INFOBROWSE_WM_PAGE_TEXT = WM_APP + 74,
    INFOBROWSE_TEMPLATE_FREE = 10034,    // the free-standing form's template
};

class CBrowsePaneTracker : public CPaneSizeTracker
{
public:
    virtual void Attach() {}
};

// The page frame (the free-standing one) or the listener list (the page
// forms) hands it the parts of a received packet together.
class CDlgKqInfoDataBrowse : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CDlgKqInfoDataBrowse)
public:
    // ppClear: the pointer cleared when the window goes (the free-standing
    // instance pointer), may be null.
    CDlgKqInfoDataBrowse(CWnd* pParent, CDlgKqInfoDataBrowse** ppClear, const InfoItem* pInitial, UINT nTemplate);
    virtual ~CDlgKqInfoDataBrowse();

    // The page form (template 30872): made as a child of the information
    // page view that owns it and keeps it. It hears the answers the page
    // frames fan out; a press in it makes the owner the active view of its
    // frame, and Escape goes to the owner.
    BOOL CreatePageForm(CView* pOwnerView);
    CView* GetOwnerView() const { return m_pOwnerView; }
    BOOL IsPageForm() const { return m_nTemplate != INFOBROWSE_TEMPLATE_FREE; }

    // The program-wide free-standing instance, null when there is none.
    static CDlgKqInfoDataBrowse* GetFreeStanding();
    static CDlgKqInfoDataBrowse** GetFreeStandingSlot();

    void ShowList(const InfoBrowseList& list);
    // Sorts the rows by the column's key; bDropSelection: row 0 is selected.
    void SortTitleList(int nColumn, BOOL bDescending, BOOL bDropSelection);
    void RecalcLayout();
    void ClearItems();
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }
    void ShowContentPane(int nShow) { m_nContentShown = nShow; RecalcLayout(); }
    int IsContentPaneShown() const { return m_nContentShown; }
    // The title list shown (1) or not (0); the caller lays out again.
    void SetListShown(int nShow) { m_nListShown = nShow; }
    int IsListShown() const { return m_nListShown; }
    // Text after the title column's heading ("    来源于[...]" for a source).
    void SetTitleSuffix(LPCSTR lpszSuffix) { m_strTitleSuffix = lpszSuffix; }
    const CString& GetTitleSuffix() const { return m_strTitleSuffix; }
    // The read marks of the service read again.
    void ReloadReadMarks(int nService);
    // 1: the upgrade page (html\UpdateGradeTip.htm) in the content pane;
    // 0: the pane emptied.
    void ShowGradeTip(int nShow);

    CPimListCtrlBase& GetTitleList() { return m_list; }
    CViewInfo* GetContentView() const { return m_pContent; }
    CToolBarXP& GetToolBar() { return m_toolBar; }
    const CString& GetTitleText() const { return m_strTitleShown; }
    const InfoItem* GetCurrentItem() const { return m_pCurrent; }
    const InfoAttachmentArray& GetAttachments() const { return m_attachments; }
    // The attachment whose bytes the next 0x0507 answer carries.
    void SetRequestedAttachment(int nPosition) { m_nRequestedAttachment = nPosition; }
    int GetRequestedAttachment() const { return m_nRequestedAttachment; }
    // Fetches an attachment of the current item in a download window of its
    // own: numbered items count from 1 (0 the first), slot items from 0.
    // 0 when the position is out of range or no request could be made.
    int DownloadAttachment(int nPosition);
    // The download window of attachments (one in the program), or null.
    static CDlgDownloadAttachFile* GetDownloadDialog();
    int GetRowCount() const { return (int)m_rows.GetSize(); }
    const InfoItem* GetRowItem(int nRow) const;
    int GetRowImage(int nRow) const;
    // The source texts the last text request carried.
    const CString& GetRequestSource() const { return m_strRequestSource; }
    // The last content file written for a readable item (html\N.htm).
    const CString& GetContentFile() const { return m_strContentFile; }
    const CString& GetSection() const { return m_strSection; }
    const CString& GetEntry() const { return m_strEntry; }

    // The program-wide counter of content file names.
    static int s_nContentFileCounter;

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();

protected:
    CBrowsePaneTracker m_tracker;
    CViewInfo* m_pContent;
    CPimListCtrlBase m_list;
    const InfoItem* m_pSelect;
    InfoItem* m_pCurrent;
    CByteArray m_sortBytes;
    CMap<InfoItem*, InfoItem*, int, int> m_sourcePositions;
    CStringArray m_newsTexts;   // of the rows in mode -2, by the state byte
    int m_bSelectedByProgram;
    CMapStringToPtr m_readMarks;
    int m_nReadMarksSwitch;
    CString m_strTitleSuffix;
    CStatic m_title;
    CString m_strTitleShown;
    CArray<InfoItem*, InfoItem*> m_rows;
    CArray<InfoFavoriteRecord*, InfoFavoriteRecord*> m_favoriteRows;   // owning, rows of image 1
    StockEntry* m_pStock;
    CString m_strSourceKey, m_strSection, m_strEntry, m_strTreeFile;
    CToolBarXP m_toolBar;
    UINT m_nTemplate;
    int m_bUseStoredTop;
    int m_geometry[8];
    int m_bStarColumn;
    int m_nContentShown;
    int m_nListShown;
    int m_nMode;
    int m_bFullList;
    CString m_strContentFile;
    CString m_strRequestSource;
    InfoAttachmentArray m_attachments;
    int m_nRequestedAttachment;
    CDlgKqInfoDataBrowse** m_ppClear;
    CFont m_font;
    CView* m_pOwnerView;   // the page form's information page view
    // The rows of the title list in row order. The list holds no items of
    // its own (it is an owner-data list): it asks for what it shows.
    struct BrowseRow
    {
        void* pData;       // an InfoItem, or an InfoFavoriteRecord (image 1)
        int nImage;
        CString strText;   // column 0, unless pText points to it
        const CString* pText;
    };
    std::vector<BrowseRow> m_view;
    // The caption of each listed item, made once per list (the sort key of
    // column 0 and the row's text).
    std::unordered_map<const InfoItem*, CString> m_captions;

    void AppendRow(const CString& strText, int nImage, void* pData);
    // The list learns the number of rows (after appending or removing).
    void ShowRowCount();
    // No rows; the list empties.
    void ClearRows();
    void SetRowImage(int nRow, int nImage);
    void* GetRowData(int nRow) const;
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    HWND m_hWndGone;       // the window's handle as it went

    // The page form's owner becomes the active view of its page frame.
    void ActivateOwnerView();

    void FillItems(const InfoItemList& items);
    void FillDayGroups(const CPtrArray& groups);
    void FillFavorites(const InfoFavoriteRecord* pRecords, int nCount);
    // Appends the row's item to "最近收藏.fav" of the favourites folder with
    // its own source (a favourites row) or the list's; TRUE when it is there.
    BOOL AddRowToFavorites(int nRow);
    // 加入收藏夹: every selected row, then the notice, the tree bar's node
    // and the information pages' tree tabs.
    void AddSelectedToFavorites();
    // 另存为: the shown content written where the user chooses, as
    // name.htm (a page) or name.txt (text).
    void SaveRowAs(const InfoItem* pItem);
    // 清空数据 of a favourites list: its menu (the selected rows or the
    // whole file).
    void ClearFavoriteRows();
    // The favourites file written anew from the rows not selected; the
    // selected rows leave the list. FALSE (nothing changed) when the file
    // cannot be made.
    BOOL RemoveSelectedFavorites();
    // After "是否清空所有数据?": the tree bar's node and the file go, the
    // list empties.
    void RemoveAllFavorites();
    void SelectRow(int nRow);
    void SetTitleText(const CString& strText);
    void LoadGeometry();
    void SaveGeometry();
    int CharWidth();
    int RowHeight();
    void RequestItem(const InfoItem* pItem, const StockEntry* pStock, const CString& strKey,
                     const CString& strSection, const CString& strEntry, const CString& strFile);
    void ShowAnswer(const CommEventRecord* pEvent);
    void OpenAttachmentAnswer(const CommEventRecord* pEvent);
    static const BYTE* AnswerContent(const CommEventRecord* pEvent, int& nLength);
    void RefreshFeatured();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPaneMoved(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnItemChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // Each part as "PIM Comm Data" while the window is still this one.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataPartsWhileWindow(this, 0, pParts, nParts);
    }
    // A link chosen in the content: attachments, the grade wizard,
    // reservations; every other address is reported handled.
    afx_msg LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    // The keyboard wizard's answer: a security or number choice is an
    // injected Enter (two-character numbers 01 to 06 are F1 to F6); other
    // choices go to the active page frame as if it had opened the wizard.
    afx_msg LRESULT OnWizardChoice(WPARAM wParam, LPARAM lParam);
    // The fetched page's text reaches the UI thread: its news texts fill
    // the list.
    afx_msg LRESULT OnPageText(WPARAM wParam, LPARAM lParam);
    // Rows of the news entries of the text (mode -2), row 0 selected.
    void ShowNewsTexts(const CString& strText);
    // Starts the worker that reads the address unless a fetch runs.
    void StartPageFetch(const CString& strAddress);
    static UINT AFX_CDECL FetchPageThread(LPVOID pParam);
    afx_msg void OnToolCommand(UINT nID);
    void OnKeyDownKey(MSG* pMsg);
    virtual void PostNcDestroy();
    DECLARE_MESSAGE_MAP()
};
