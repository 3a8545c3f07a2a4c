// CMemoInfoDataBrowseDlg: the memo book "备忘录浏览器", one modeless dialog
// for the program. It lists the dated notes of one security, edits one note
// at a time (title, date, text) and switches securities through its code
// box and the keyboard wizard. The notes live in MemoBookFiles.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include "features/tools/MemoRecord.h"

class CRichEditViewExt;

class CMemoInfoDataBrowseDlg : public CPimBaseDialog
{
public:
    // Builds the modeless dialog under pParent; it keeps itself in
    // *ppOwnerRef until its window goes.
    CMemoInfoDataBrowseDlg(CWnd* pParent, CPimBaseDialog** ppOwnerRef);
    virtual ~CMemoInfoDataBrowseDlg();

    // Makes the key (null: keeps the current one) the book's security,
    // shows it in the code box and caption, and loads its notes.
    void SetMemoStock(const StockKey* pKey, int nMode);
    // A new note of that title (or the content's first line) and content,
    // written when it is saved.
    void AddMemoFromText(LPCSTR lpszTitle, LPCSTR lpszContent);

    // Saves the current note: the keep-date switch leaves its date as it was.
    void SaveMemoEntry(BOOL bKeepDate);
    // Writes the index of the book (or removes the folder of a security
    // whose notes are all gone): 1 when done.
    int SaveMemoIndex();

    const StockKey& GetMemoStock() const { return m_key; }
    const CString& GetBookName() const { return m_strBook; }
    CPimListCtrlBase& GetNoteList() { return m_list; }

    // The installation of the memo book for the accessor of other parts.
    static void Install();

protected:
    CRichEditViewExt* m_pContent;
    CRichEditViewExt* m_pTitle;
    CPimListCtrlBase m_list;
    CDateTimeCtrl m_date;
    CComboBox m_stocks;
    StockKey m_key;
    CPtrArray m_records;            // every record made while the dialog lives
    short m_nCollapsed;
    CString m_strStoredContent;
    CString m_strBook;              // folder name; empty: the code names none
    MemoRecord* m_pShown;           // the note in the editors, or null
    BOOL m_bLoaded;                 // a book has been loaded
    BOOL m_bInLayout;
    BOOL m_bFilling;                // the editors are being filled

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();

    void SaveMemoEntryTo(MemoRecord* pTarget, BOOL bKeepDate);
    void LoadMemoBook();
    void LoadMemoIndex();
    void ShowMemoEntry(MemoRecord* pRecord);
    void UpdateMemoButtons();
    void LayoutMemoDialog();
    void FillMemoStockCombo();
    int AddMemoStockToCombo(LPCSTR lpszCode);
    BOOL WriteMemoContent(MemoRecord& record, const CString& strText);
    void CheckChanged();
    void DeleteCurrentNote();
    void SwitchTo(const StockKey& key);
    void CloseBook();
    MemoRecord* CurrentRecord();
    int CurrentRow();
    int AddRow(MemoRecord* pRecord);
    void SetRowText(int nRow, const MemoRecord& record);
    void SelectRow(int nRow);
    int PickerDate();
    void SetPickerDate(int nDate);
    CString EditorText(CWnd* pEditor);
    int32_t NewCreateTime();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditChange();
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnStockChosen();
    afx_msg void OnSave();
    afx_msg void OnNew();
    afx_msg void OnDelete();
    afx_msg void OnPrev();
    afx_msg void OnNext();
    afx_msg void OnMore();
    DECLARE_MESSAGE_MAP()
};
