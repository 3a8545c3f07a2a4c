// CToolBarEx: the program's toolbar. Over the framework toolbar it keeps a
// cache of every button the bar may show with its label, three label modes
// and two icon sizes shared by all such bars, customising through the
// common customise dialog (extended by CCustomizeDialog), the saved layout,
// a chevron band of a docked vertical bar listing the buttons that do not
// fit, flat borders with a dotted gripper and a row shared by several bars.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxext.h"
#include "fw/ToolBar.h"

#include <vector>

class CCustomizeDialog;

// One button the bar may show. The record is the common control's own.
struct ToolBarButtonInfo
{
    TBBUTTON tbButton;
    CString strLabel;
    BOOL bInitiallyVisible;   // in the bar after loading (else only offered)
};

// A drop-down menu registered for a button.
struct DropDownEntry
{
    DropDownEntry* pNext;
    UINT nCommandId;
    UINT nMenuId;
};

class CToolBarEx : public CToolBar
{
    DECLARE_DYNCREATE(CToolBarEx)
public:
    CToolBarEx();
    virtual ~CToolBarEx();

    // Label modes (the text option) and icon sizes (the icon option).
    enum { TEXT_BELOW = 0, TEXT_RIGHT = 1, TEXT_NONE = 2 };
    enum { ICONS_SMALL = 0, ICONS_LARGE = 1 };

    // The toolbar resource id of the loaded toolbar, -1 before.
    int m_nToolBarId;
    // Controls hosted in the bar hide while it docks left or right.
    BOOL m_bHideControlsWhenVertical;

    // Fills the button cache from the loaded toolbar (and the extra
    // buttons, offered only in the customise dialog).
    void InitButtons(const std::vector<ToolBarButtonInfo>* pExtra = NULL);
    void SetTextOptions(int nOption, BOOL bUpdate);
    void SetIconOptions(int nOption, BOOL bUpdate);
    static int GetTextOption();
    static int GetIconOption();
    static CCustomizeDialog* GetCustomizeDialog();

    // The layout and the options, kept in the profile ("Toolbar Setting").
    void SaveState();
    void RestoreState();
    CString GetStateValueName() const;

    void EnableDocking(DWORD dwDockStyle);
    void SetButtonDropDown(UINT nCommandId, UINT nMenuId, DWORD dwFlag);
    // Hosts a control (a combo box, the kit's edit or shaded button, or a
    // window of another class made by its class name) in place of the
    // button of the command id; null when it cannot be made.
    CWnd* InsertControl(CRuntimeClass* pClass, LPCTSTR lpszText, CRect& rect, UINT nID, DWORD dwStyle);
    const std::vector<CWnd*>& GetHostedControls() const { return m_arrControls; }

    int GetInitialButtonCount() const { return m_nInitialButtons; }
    const std::vector<ToolBarButtonInfo>& GetButtonCache() const { return m_arrCache; }
    // Cache index of a command id, -1 when not cached.
    int FindCached(int nCommandId) const;

    // Indexes of the buttons that reach into the chevron band (the lowest
    // 50 pixels of a docked vertical bar), in the bar's order.
    void GetChevronButtons(std::vector<int>& arrIndexes);
    // The chevron menu of those buttons (the caller destroys it).
    HMENU BuildChevronMenu(const std::vector<int>& arrIndexes);

    // Which buttons show their label with text option 1.
    virtual BOOL HasButtonText(UINT nCommandId);
    // The framework's inside rectangle with the border width of the
    // orientation and 7 pixels for a docked gripper.
    virtual void CalcInsideRectEx(CRect& rect, BOOL bHorz);
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    virtual void DrawGripper(CDC* pDC, const CRect& rect) override;
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

    // The profile file that holds the options and layouts.
    static CString GetProfileFile();

    // The band that toolbar 30859 lays out across the top of its frame and
    // that the toolbars 24201-24205 share: its top and bottom (frame client
    // coordinates, from its last real layout) and its width (from its last
    // docked length).
    enum { SHARED_BAND_BAR = 30859, SHARED_BAND_FIRST = 24201, SHARED_BAND_LAST = 24205 };
    struct SharedBand
    {
        int nTop, nBottom, nWidth;
    };
    static SharedBand GetSharedBand();
    static void ResetSharedBand();

    // The registry key of the common control's save and restore.
    CString m_strRegistryKey;

protected:
    CString m_strStateValueName;
    int m_nInitialButtons;
    std::vector<ToolBarButtonInfo> m_arrCache;
    DropDownEntry* m_pDropDowns;
    CMapStringToPtr* m_pStringMap;   // label -> string index in the control
    COLORREF m_crHighlight, m_crShadow, m_crFace;
    std::vector<DWORD*> m_vecSaveBlocks;
    std::vector<CWnd*> m_arrControls;   // hosted controls (owned)

    BOOL IsDockedAtSide() const;
    // Places each hosted control over its placeholder (hidden while the
    // bar docks at a side when so asked).
    void PlaceControls();   // handed to the control while it saves

    void ApplyTextOption(ToolBarButtonInfo& info);
    void ApplyTextOptionToAll();
    void SetMaxTextRows();
    void ForceTextMeasure();
    void UpdateLayout();
    void RebuildImageWell();
    void ResetColors();
    // Writes a record back into the control when it differs.
    void WriteButton(int nIndex, const TBBUTTON& button);
    // Fills a restored record from the cache; FALSE when the id is unknown.
    BOOL FillRestoredButton(TBBUTTON& button) const;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg UINT OnNcHitTest(CPoint point);
    // The framework's placement in the frame's layout, with the shared band
    // of 30859 and 24201-24205.
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCustomize(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBeginAdjust(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndAdjust(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnInitCustomize(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQueryInsert(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQueryDelete(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnReset(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSave(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRestore(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK CustomizeHookProc(int nCode, WPARAM wParam, LPARAM lParam);
};
