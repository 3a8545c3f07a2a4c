// CDlgMQZiXunInfo: the information-column dialog (template 10290, "资讯信息").
// The information service's items as a tree with the selected item's
// description beside it; by mode the user reads the column descriptions
// (1), reserves an item (2) or sends feedback on a column (3). The lists
// come as information-service tables over the quote link; their answers
// are parsed and fill the tree, and a reservation's or a feedback's answer
// shows its error_info.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "controls/Text.h"
#include "features/account/ReservationListRequest.h"
#include "features/account/ReservationRequest.h"
#include "features/account/ServiceAdviceRequest.h"
#include "features/account/UserServiceRequest.h"
#include "fw/Map.h"
#include "fw/TreeCtrl.h"
#include "pages/CommDataListeners.h"

class CDataBuffer;

enum
{
    ZIXUN_MODE_COLUMNS = 1,      // column description
    ZIXUN_MODE_RESERVATION = 2,  // reservation
    ZIXUN_MODE_FEEDBACK = 3,     // feedback on a column
    WM_ZIXUN_MESSAGE_BOX = WM_USER + 1001,
};

// The message the dialog posts itself: shown after the current handler.
struct MessageBoxRequest
{
    CWnd* pOwner;
    CString strText;
    CString strCaption;
    UINT nStyle;
};

// A telephone number: not empty, at least nMinimum characters when
// nMinimum is positive, and nothing but digits, blanks and dashes.
BOOL IsPhoneNumber(const CString& strText, int nMinimum);
// An e-mail address: two characters or more before the first "@", two or
// more after it, no second "@", and a "." after it.
BOOL IsEmailAddress(const CString& strText);
// The help settings of a mode (section MQ_ZXINFO_HELP of the application
// profile): shown flag, text (literal "\r\n" as line breaks) and colour
// ("0X" and up to six hexadecimal digits BBGGRR; crDefault otherwise).
// 0 for a mode other than 1, 2 or 3.
int GetZiXunHelpSettings(int nMode, int& nShown, CString& strText, COLORREF& crText, COLORREF crDefault);

class CDlgMQZiXunInfo : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CDlgMQZiXunInfo)
public:
    explicit CDlgMQZiXunInfo(CWnd* pParent = NULL);
    virtual ~CDlgMQZiXunInfo();

    // Written by the opener before DoModal.
    int m_nMode;
    int m_nInitialItem;          // -1: none
    CString m_strInitialName;    // used when no number is given

    // Takes a service answer's bytes after the 20-byte packet head: the
    // list answers fill the tree, a submission's answer shows its text.
    int HandleServiceAnswer(const BYTE* pBody, int nLength);
    // The item number of the selected item, -1 without one.
    int GetSelectedNumber() const;
    // The description-shown flag, shared by every instance.
    static int s_bDescriptionShown;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowMessageBox(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRefresh();
    afx_msg void OnTextSetFocus();
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeNothing(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void SetupForMode();
    void RefreshList();
    void RequestColumnList(const CString& strUserId);
    void RequestReservationList();
    void SendServiceRequest(const CDataBuffer& inner);
    void SendText(const CString& strText, short nFunction);
    void ShowMessageBox(const CString& strText, BOOL bWait);
    int FillColumnTree();
    void AddChildColumns(HTREEITEM hParent, const CString& strCode);
    BOOL InsertColumnRow(int nRow, HTREEITEM hParent, CString* pCode);
    int FillReservationTree();
    void SelectInitialItem(int nNumber, const CString& strName);
    HTREEITEM FindItemInSubtree(HTREEITEM hItem, int nNumber, const CString& strName) const;
    BOOL ItemMatches(HTREEITEM hItem, int nNumber, const CString& strName) const;
    void ShowStatus(LPCSTR lpszText, COLORREF crText);
    void MoveControlEdge(UINT nId, int nBottom, int nTop = -1);
    CString LoginUserId() const;

    CTreeCtrl m_tree;
    CStatic m_caption;
    CText m_text;
    CPimEdit m_secondEdit;
    CPimEdit m_firstEdit;
    CPimEdit m_thirdEdit;
    CText m_help;
    UserServiceRequest m_columnList;
    ReservationListRequest m_reservationList;
    ReservationRequest m_reservation;
    ServiceAdviceRequest m_advice;
    MessageBoxRequest m_pendingBox;
    CMap<int, int, CString, const CString&> m_descriptions;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};

// Command 30067: the dialog in its reservation mode, without a parent, run
// modally with the initial item (-1: none).
void RunInfoReservationDialog(int nInitialItem);
