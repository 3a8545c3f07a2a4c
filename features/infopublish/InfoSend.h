// CInfoSend: the dialog in which an information author writes an item in
// the HTML editor, attaches up to four files, picks column, star grade and
// credit, and submits it for review (3078); its lower half lists the
// author's own items of the author's department with their review, return
// and validity states, shows one again (text, credit and attachments
// fetched from the server) and voids it (3080). Modeless; answers arrive as
// "PIM Comm Data" because the dialog is a comm-data listener. The tables of
// columns, departments and grades it asks for itself, in the user-service
// text form, with its own address as requester.
#pragma once
#include "controls/HyperLinkLabel.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "controls/Text.h"
#include "features/account/InfoListReaders.h"
#include "features/account/InfoTableRows.h"
#include "info/editor/HyperToolBar.h"
#include "info/publish/AttachmentRecord.h"
#include "info/publish/InfoListEntry.h"
#include "info/publish/InfoRequestHeader.h"
#include "fw/afxtempl.h"
#include "pages/CommDataListeners.h"

class CHtmlEditor;
struct CommEventRecord;

enum
{
    INFO_SEND_MAX_ATTACHMENTS = 4,
    INFO_SEND_TITLE_HISTORY = 20,
    INFO_SEND_REFRESH_MS = 30000,
    INFO_SEND_TITLE_COLUMNS = 5,
};

class CInfoSend : public CPimBaseDialog, public ICommDataBatchListener
{
public:
    // Creates the modeless window and registers it for answers when the
    // user has any right flag.
    explicit CInfoSend(CWnd* pParent = NULL);
    virtual ~CInfoSend();

    // --- commands ---------------------------------------------------------
    void OnSubmit();
    void OnAddAttachment();
    // Steps after the file dialog: refused kinds, unreadable or empty files,
    // duplicates and the space limit drop the file. TRUE when added.
    BOOL AddAttachmentFile(const CString& strPath);
    void OnDeleteAttachments();
    void ClearAttachments();
    void RequestTitleLists();
    void OnVoidItem();
    void OnAutoRefresh();
    void SaveTitleHistory();
    void ToggleToolbar();
    void FillTitleList(int nColumn, int nDirection);
    void SortByColumn(int nColumn);
    void RequestAttachment(int nLine);
    void DownloadAllAttachments();
    // The user-service tables (columns, departments, grades).
    void RequestServiceTables();

    // --- state for the holders and tests ----------------------------------
    CPimListCtrlBase& GetTitleList() { return m_titleList; }
    CPimListCtrlBase& GetAttachmentList() { return m_attachmentList; }
    const InfoListEntryArray& GetEntries() const { return m_entries; }
    const AttachmentRecordArray& GetAttachments() const { return m_attachments; }
    DWORD GetUsedBytes() const { return m_dwUsedBytes; }
    CHtmlEditor* GetEditor() const { return m_pEditor; }
    CHyperToolBar& GetToolBar() { return m_toolBar; }
    const InfoListEntry& GetShownEntry() const { return m_shown; }
    const CStringArray& GetTitleHistory() const { return m_arrTitleHistory; }
    const IdNameItemMap& GetColumnMap() const { return m_columns; }
    const IdNameItemMap& GetDepartmentMap() const { return m_departments; }
    const IdNameItemMap& GetStarMap() const { return m_stars; }
    BOOL IsFetchingAll() const { return m_bFetchAll; }
    const CRect& GetEditorRect() const { return m_rcEditor; }
    // The text colour of a title line (as custom draw paints it).
    COLORREF GetLineColor(int nLine) const;
    // The returned-items label's text and colour.
    CString GetReturnedText() const;
    COLORREF GetReturnedColor() const { return m_crReturned; }
    CText& GetNoteBox() { return m_note; }

    static COLORREF ColorOfFlags(long lFlags);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();

    // Seams of the outside world: a message to the user, the link state,
    // the file dialog and sending a packet (through the active page frame).
    virtual int ShowMessage(LPCSTR lpszText, UINT nType = MB_OK);
    virtual BOOL IsMainLinkUp();
    virtual BOOL ChooseAttachmentFile(CString& strPath);
    virtual int SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind);

    void OnTitleListAnswer(const CommEventRecord* pEvent);
    void OnContentAnswer(const CommEventRecord* pEvent);
    void OnAttachmentAnswer(const CommEventRecord* pEvent);
    void OnServiceTextAnswer(const CommEventRecord* pEvent);
    void OnListSelect(WPARAM wCode, LPARAM lParam);
    void ShowEntry(const InfoListEntry* pEntry);
    void UpdateReturnedLabel();
    void RenumberAttachmentLines();
    void ResetHeaders();
    void PlaceEditor(const CRect& rc);
    void SetCreditControls();
    BYTE NextSerial(int nStep);

    afx_msg void OnCommand(UINT nID);
    afx_msg void OnTitleFocusLost();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    IdToIdMap m_serviceKinds;
    IdNameItemMap m_serviceKindNames;
    IdNameItemMap m_columns;
    InfoTableRows m_rankCommission;
    InfoTableRows m_rankFees;
    IdNameItemMap m_departments;
    IdNameItemMap m_ranks;
    IdNameItemMap m_stars;
    long m_lOperatorId;
    long m_lDepartmentId;
    DWORD m_dwRightFlags;
    CStringArray m_arrTitleHistory;
    InfoListEntryArray m_entries;
    CPimListCtrlBase m_attachmentList;
    DWORD m_dwUsedBytes;
    AttachmentRecordArray m_attachments;
    CPimListCtrlBase m_titleList;
    BYTE m_sortDirections[INFO_SEND_TITLE_COLUMNS];
    InfoListEntry m_shown;
    InfoItem* m_pShownItem;     // the shown entry's record when it has attachments
    BOOL m_bFetchAll;
    int m_nFetchPosition;
    InfoRequestHeader m_credit;
    InfoRequestHeader m_editorHeader;
    UINT_PTR m_nRefreshTimer;
    BOOL m_bTimerOn;
    CHyperLinkLabel m_returnedLabel;
    COLORREF m_crReturned;
    CText m_note;
    CText m_note2;
    CStatic m_placeholder;
    CHyperToolBar m_toolBar;
    CHtmlEditor* m_pEditor;
    CRect m_rcEditor;
    CFont m_listFont;
    BOOL m_bCreated;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};

// Command 28694: a new publishing dialog for a user with a right flag;
// without one the user is told so and no dialog opens. The dialog is not
// kept: "退出" hides it and each command opens another.
void OpenInfoSend(CWnd* pParent, int nMode);
// Installs OpenInfoSend as the page frame's hook for 28694.
void InstallInfoSendLink();
// The program-wide counter of the toolbar toggle (even: hide).
extern int g_nInfoSendToolbarToggles;
