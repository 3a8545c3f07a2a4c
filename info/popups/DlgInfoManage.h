// CDlgInfoManage: the dialog 信息维护 over one local file of information
// records (favourites of 520 bytes, plain 256-byte items, or items after a
// 16-byte header): the records listed newest first, the chosen one's text
// asked for from the information server and shown below the list, the
// chosen rows deleted from the file, the whole file deleted, the shown text
// saved. No command opens it.
#pragma once
#include "controls/PaneSizeTracker.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "info/popups/InfoManageRes.h"
#include "base/InfoItem.h"
#include <vector>
#include "pages/CommDataListeners.h"

class CViewInfo;
struct CommEventRecord;

enum
{
    INFO_MANAGE_FILE_HEAD = 16,
    INFO_MANAGE_FAVORITE_SIZE = 520,
    INFO_MANAGE_LIST_MARGIN = 128,
};

class CInfoManageTracker : public CPaneSizeTracker
{
public:
    virtual void Attach() {}
};

class CDlgInfoManage : public CPimBaseDialog, public ICommDataBatchListener
{
public:
    // One record of the file: its bytes as stored (256 or 520).
    struct Row
    {
        std::vector<BYTE> bytes;
        const InfoItem& Item() const { return *(const InfoItem*)bytes.data(); }
    };

    // Creates the modeless window; ppOwner, when given, is cleared when it goes.
    CDlgInfoManage(CWnd* pParent, CDlgInfoManage** ppOwner = NULL);
    virtual ~CDlgInfoManage();

    // Lists the records of the file: their count, -1 for a file that cannot
    // be read or whose length fits none of the three forms. An empty file
    // is deleted.
    int LoadRecordFile(LPCSTR lpszPath);
    // The row text of a record: date, time, three blanks and the title.
    static CString FormatRow(const InfoItem& item);
    // The form of a file's bytes: the record size (520 or 256; 0 and false
    // for a length of no form), the 16-byte header of that form and the
    // records in file order.
    static bool SplitRecordFile(const BYTE* pData, size_t nSize, int& nRecordSize, std::vector<BYTE>& header,
                                std::vector<std::vector<BYTE>>& records);
    void DeleteSelectedRows();
    void ClearAll();
    void SaveContent();

    CPimListCtrlBase& GetList() { return m_list; }
    CViewInfo* GetContentView() const { return m_pContent; }
    const CString& GetPath() const { return m_strPath; }
    int GetRecordSize() const { return m_nRecordSize; }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel();
    virtual void PostNcDestroy();
    // Seams: a "提示" question (TRUE on Yes), the save dialog, sending.
    virtual BOOL AskQuestion(LPCSTR lpszText);
    virtual BOOL ChooseSavePath(const CString& strName, CString& strPath);
    virtual int SendRequest(const void* pPacket, int nLength);

    void Layout();
    void FreeRows();
    void RequestText(const Row* pRow);
    BOOL WriteRows();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPaneMoved(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCommandDelete();
    afx_msg void OnCommandClear();
    afx_msg void OnCommandSave();
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPimListCtrlBase m_list;
    CViewInfo* m_pContent;
    CInfoManageTracker m_tracker;
    CString m_strPath;
    int m_nRecordSize;
    std::vector<BYTE> m_header;     // the 16-byte header of that form
    std::vector<Row*> m_rows;       // as loaded, newest first
    const Row* m_pRequested;
    int m_nListHeight;
    CDlgInfoManage** m_ppOwner;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
