// CDlgAutoInfoPrompt: the information express, a small borderless popup at
// the bottom-right corner of the main window. It shows either one express
// item the information service pushed (answer 0x0906: the caption and body
// come from the item's "[caption]body" title; the item is kept in the
// user's PrompList.dat) or a text another part of the program hands it,
// under the caption "信息速递", with a target that a click opens.
//
// At most one popup exists: GetAutoInfoPrompt replaces it. The window
// deletes itself when destroyed and clears the program-wide pointer.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxwin.h"
#include "info/popups/PromptListStore.h"

enum
{
    IDD_INFO_EXPRESS = 139,
    IDB_INFO_EXPRESS_BACK = 154,
    IDB_INFO_EXPRESS_CLOSE = 158,
    IDC_INFO_EXPRESS_SETTINGS = 1007,
    IDC_INFO_EXPRESS_CLOSE = 1008,
    IDC_INFO_EXPRESS_TEXT = 1011,
};

// Zones of the popup's hit test.
enum
{
    EXPRESS_HIT_NONE = 0,
    EXPRESS_HIT_TEXT = 1,
    EXPRESS_HIT_SETTINGS = 7,
    EXPRESS_HIT_CLOSE = 8,
};

enum
{
    EXPRESS_MODE_RECORD = 0,
    EXPRESS_MODE_TEXT = 1,
};

class CDlgAutoInfoPrompt : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgAutoInfoPrompt)
public:
    // Creates the popup (modeless) and shows it at the corner; ppOwner is
    // the program-wide pointer, cleared when the window goes.
    CDlgAutoInfoPrompt(CWnd* pParent, CDlgAutoInfoPrompt** ppOwner);
    virtual ~CDlgAutoInfoPrompt();

    // Text mode: shows the text (as it is) under "信息速递"; a click on it
    // hands the target to the active page frame. 1.
    int ShowTextPrompt(const CString& strText, const CString& strTarget, CWnd* pAnchor);
    // Appends the shown record to the user's PrompList.dat: 1 stored (or
    // no user to store for), 0 when the file cannot be made.
    int SaveToPromptList();

    int GetMode() const { return m_nMode; }
    int IsAccepted() const { return m_bAccepted; }
    const InfoExpressRecord& GetRecord() const { return m_record; }
    // The caption and body as the popup paints them.
    void GetShownTexts(CString& strCaption, CString& strBody) const;
    int HitTestZone(CPoint point) const;
    CRect GetTextZone() const { return m_rcText; }
    CRect GetCloseZone() const { return m_rcClose; }

    virtual BOOL OnInitDialog();

    // The user whose PrompList.dat takes the records: the page frame's
    // login user id. Tests and the frame set it; empty stores nothing.
    static CString s_strStoreUserId;

protected:
    CDlgAutoInfoPrompt** m_ppPromptOwner;
    InfoExpressRecord m_record;
    CBitmap m_bmpBack;
    CBitmap m_bmpClose;
    CRect m_rcClose;
    CRect m_rcSettingsArea;
    CRect m_rcSettingsLink;
    CRect m_rcText;
    int m_nMode;
    int m_bAccepted;
    int m_bHover;
    CString m_strText;
    CString m_strTarget;
    CWnd* m_pAnchor;
    CFont* m_pTextFont;

    void PlaceAndShow();
    void OpenTarget();
    void OpenRecord();
    void RunSettings();

    virtual void OnOK() {}
    virtual void OnCancel();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// create set: the existing popup is destroyed and a new one made (null when
// that fails); create clear: the existing popup or null.
CDlgAutoInfoPrompt* GetAutoInfoPrompt(CWnd* pParent, BOOL bCreate);
// The page frame's express answers (0x0906) go to the popup. Called once
// at start-up.
void InstallInfoExpressLink();
// Opens an express item: the information browser (its mode set to nMode,
// left as it is for -1) with the titles of the item's column.
void OpenExpressItem(const InfoExpressRecord& record, int nMode);
class CUserServiceInfo;
// The user's grade covers the column of the service number (0: every
// grade): the service information is loaded and maps the column to a
// non-zero value.
bool IsExpressColumnAllowed(const CUserServiceInfo* pInfo, long lService);
// The information browser's preselect index: the express index of the last
// accepted or opened item, -1 when none.
extern long g_lInfoExpressPreselect;
