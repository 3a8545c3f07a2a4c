// CKqDialogFavHis: the favourites and history window of the web browser
// page (one per process, modeless). Its tree shows the user's Favorites
// folder with sub-folders and internet shortcuts, or the URL history;
// choosing a shortcut or a history entry opens its address in the browser
// page through the current page frame. The window's rectangle is kept in
// the profile, section "Favorite".
#pragma once
#include "controls/PimBaseDialog.h"
#include "info/webview/KqDirTreeCtrl.h"

enum
{
    IDD_FAVORITES_HISTORY = 145,
    IDC_FAVHIS_TREE = 1015,
    IDC_FAVHIS_FAVORITES = 10274,
    IDC_FAVHIS_HISTORY = 10275,
    IDC_FAVHIS_SETTINGS = 10276,
    IDC_FAVHIS_ORGANIZE = 10277,
    FAVHIS_MODE_FAVORITES = 0,
    FAVHIS_MODE_HISTORY = 1,
    FAVHIS_MODE_FILLING = -1,
    // "Compile Drag Data": an address for the browser page.
    FAVHIS_DRAG_OPEN_ADDRESS = 0x1009,
};

#define FAVHIS_PROFILE_SECTION "Favorite"
#define FAVHIS_CANNOT_OPEN "不能打开！"

class CKqDialogFavHis : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CKqDialogFavHis)
public:
    // The owner view (a web browser page, may be null) runs the organise and
    // settings buttons; *ppOwner is cleared when the window goes.
    CKqDialogFavHis(CWnd* pOwnerView, CKqDialogFavHis** ppOwner);
    virtual ~CKqDialogFavHis();

    // Creates the window (modeless) on the root folder.
    BOOL CreateOn(LPCSTR lpszRoot, CWnd* pParent);

    CKqDirTreeCtrl& GetTree() { return m_tree; }
    int GetMode() const { return m_nMode; }
    // Opens an address in the browser page of the current page frame;
    // FALSE without a page frame.
    static BOOL OpenAddress(LPCSTR lpszAddress);

    CString m_strRoot;

protected:
    CKqDirTreeCtrl m_tree;
    HWND m_hOwnerView;
    int m_nMode;

    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel();
    void OnSelectionChanged(HTREEITEM hItem);

    afx_msg void OnFavorites();
    afx_msg void OnHistory();
    afx_msg void OnOrganize();
    afx_msg void OnSettings();
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
