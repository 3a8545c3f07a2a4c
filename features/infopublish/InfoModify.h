// CInfoModify: the modeless dialog 资讯维护 in which a user with a
// maintenance right lists the items of one column or of all columns,
// filters them (state, dates, entry operator, reviewer, grade, department,
// keyword), reads an item's text in the HTML editor with its attachments,
// and reviews and publishes, revokes, deletes, restores, returns items or
// changes their star grade. Answers arrive as "PIM Comm Data" (the dialog
// is a comm-data listener). It asks for its user-service tables (columns,
// departments, grades, operators) itself, in the text form, with its own
// address as requester. No menu opens it; OpenInfoModify does.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "features/account/InfoListReaders.h"
#include "features/account/InfoTableRows.h"
#include "info/editor/HyperToolBar.h"
#include "info/publish/AttachmentRecord.h"
#include "info/publish/InfoListEntry.h"
#include "info/publish/InfoRequestHeader.h"
#include "fw/afxtempl.h"
#include <deque>
#include "pages/CommDataListeners.h"

class CHtmlEditor;
struct CommEventRecord;

enum
{
    INFO_MODIFY_TITLE_COLUMNS = 6,
    INFO_MODIFY_TEXT_LIMIT = 1048576,
};

class CInfoModify : public CPimBaseDialog, public ICommDataBatchListener
{
public:
    // Creates the modeless window and registers it for answers when the
    // user has any right flag. ppOwner, when given, is the owner's variable
    // that holds the dialog: it is set to null when the window goes.
    explicit CInfoModify(CWnd* pParent = NULL, CInfoModify** ppOwner = NULL);
    virtual ~CInfoModify();

    // --- operations -------------------------------------------------------
    void OnRefresh();
    // 1 when the title request went out.
    int RequestTitleList(int nRow);
    // The user-service tables (columns, departments, grades, operators).
    void RequestServiceTables();
    void ApplyAction(UINT nId);
    bool CanReview(const InfoItem* pItem, DWORD dwRights = 0);
    bool CanRevoke(const InfoItem* pItem, DWORD dwRights = 0);
    bool CanDelete(const InfoItem* pItem, DWORD dwRights = 0);
    bool CanRestore(const InfoItem* pItem, DWORD dwRights = 0);
    // The checks every operation on an item starts with: the right (the
    // operation's own or "maintain all"), an item, not voided; with
    // bNotDeletedOrReturned also neither deleted nor returned. Each refusal
    // but the missing item is told.
    bool MayOperateOn(const InfoItem* pItem, DWORD dwRights, DWORD dwRight, bool bNotDeletedOrReturned);
    bool MatchesFilter(const InfoItem& item);
    void FillTitleList(int nColumn, int nDirection);
    void SortByColumn(int nColumn);
    void OnDownloadAttachments();
    int RequestAttachment(int nRow);
    void OnSaveAttachments();
    void OnToggleToolbar();
    void EnableControls(BOOL bEnable);

    // --- state for the tests ------------------------------------------------
    CPimListCtrlBase& GetTitleList() { return m_titleList; }
    CPimListCtrlBase& GetAttachmentList() { return m_attachmentList; }
    const InfoListEntryArray& GetEntries() const { return m_entries; }
    const AttachmentRecordArray& GetAttachments() const { return m_attachments; }
    CHtmlEditor* GetEditor() const { return m_pEditor; }
    CHyperToolBar& GetToolBar() { return m_toolBar; }
    const InfoItem* GetShownItem() const { return m_pShownItem; }
    long GetShownId() const { return m_lShownId; }
    BOOL IsFetchingAll() const { return m_nDownloadAll == 1; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    // The text colour custom draw gives a title row.
    COLORREF GetRowColor(int nRow);
    static COLORREF ColorOfFlags(long lFlags);
    // The review queue still waiting for content.
    size_t GetPendingReviews() const { return m_reviewQueue.size(); }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();

    // Seams of the outside world: messages and questions to the user, the
    // link state, the text and file dialogs, sending a packet and opening
    // a received attachment.
    virtual int ShowMessage(LPCSTR lpszText, UINT nType = MB_OK);
    // A "提示" question: TRUE on Yes.
    virtual BOOL AskQuestion(LPCSTR lpszText);
    virtual BOOL IsMainLinkUp();
    virtual int SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind);
    // The reason of a return (dialog 10273); FALSE when cancelled.
    virtual BOOL AskReturnReason(CString& strText);
    // A path to save to, proposing the name; FALSE when cancelled.
    virtual BOOL ChooseSavePath(const CString& strName, LPCSTR lpszFilter, CString& strPath);
    virtual void OpenAttachment(const AttachmentRecord* pRecord);

    void OnTitleListAnswer(const CommEventRecord* pEvent);
    void OnContentAnswer(const CommEventRecord* pEvent);
    void OnAttachmentAnswer(const CommEventRecord* pEvent);
    void OnServiceTextAnswer(const CommEventRecord* pEvent);
    void OnListSelect(WPARAM wCode, LPARAM lParam);
    void ShowEntry(const InfoListEntry* pEntry);
    void ClearAttachments();
    void SetEditorContent(const CString& strText);
    void RenumberAttachmentRows();
    void SelectRowOfKey(CComboBox* pCombo, const IdNameItemMap& map, int nKey);
    // The content text of a publish: the given HTML, the credit header when
    // valid and the editor header from combo 10401 and edit 10402.
    CString ComposeContent(const CString& strHtml);
    // The new item of a review or return: the row's title and fields, flags.
    void PublishFrom(const InfoItem& source, long lFlags, const CString& strText);
    void ReviewShownEntry(InfoListEntry* pEntry);
    void ContinueReview();
    void DoReturn();
    void SaveContent();
    InfoListEntry* EntryOfRow(int nRow);
    int RowOfEntry(long lId);
    DWORD Rights() const;

    afx_msg void OnCommand(UINT nID);
    afx_msg void OnColumnChange();
    afx_msg void OnTimeRangeCheck();
    afx_msg void OnKeywordCheck();
    afx_msg void OnDestroy();
    afx_msg void OnTitleCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTitleColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    IdToIdMap m_serviceKinds;
    IdNameItemMap m_columns;
    IdNameItemMap m_serviceKindNames;
    InfoTableRows m_rankCommission;
    InfoTableRows m_rankFees;
    IdNameItemMap m_grades;
    IdNameItemMap m_operators;
    IdNameItemMap m_departments;
    IdNameItemMap m_stars;
    long m_lOperatorId;
    long m_lDepartmentId;
    DWORD m_dwRightFlags;
    CInfoModify** m_ppOwner;
    int m_nCurrentColumn;
    InfoListEntryArray m_entries;
    int m_nDownloadAll;
    int m_nFetchIndex;
    CPimListCtrlBase m_titleList;
    BYTE m_sortDirections[INFO_MODIFY_TITLE_COLUMNS];
    CPimListCtrlBase m_attachmentList;
    InfoItem* m_pShownItem;     // the shown entry's record when it has attachments
    long m_lShownId;            // the entry whose content was asked for, -1 none
    BOOL m_bContentArrived;     // its content is in the editor
    AttachmentRecordArray m_attachments;
    InfoRequestHeader m_credit;
    InfoRequestHeader m_editorHeader;
    CHyperToolBar m_toolBar;
    CStatic m_placeholder;
    CHtmlEditor* m_pEditor;
    CRect m_rcToolbar;
    CRect m_rcEditor;
    std::deque<long> m_reviewQueue;   // ids of rows to review, each shown in turn
    BOOL m_bRefreshPending;           // a publish answer came during that review
    BOOL m_bCreated;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};

// Opens a maintenance dialog for a user with a right flag; without one the
// user is told so and no dialog opens. Nothing in the program calls it.
void OpenInfoModify(CWnd* pParent);
// The program-wide counter of the maintenance toolbar toggle (odd: show).
extern int g_nInfoModifyToolbarToggles;
