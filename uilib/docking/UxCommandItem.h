// CUxCommandItem: one command of a command profile: its five texts, its
// icon (an index into the profile's icon list), its state as command-UI
// routing last reported it, and its usage count, from which popup menus
// decide which commands are rarely used.
#pragma once
#include "fw/afxwin.h"

class CUxCommandProfile;
class CCmdTarget;

// State flags.
enum
{
    UXCMD_DISABLED = 0x1,
    UXCMD_CHECKED = 0x2,
    UXCMD_RADIO = 0x4,
    UXCMD_INDETERMINATE = 0x8,
    UXCMD_MARKS = UXCMD_CHECKED | UXCMD_RADIO | UXCMD_INDETERMINATE,
    UXCMD_BASIC = 0x10,         // always shown; usage neither counted nor reset
    UXCMD_USAGE_FIXED = 0x20,   // usage neither counted nor reset
    UXCMD_TEMPORARY = 0x40,     // made at run time; usage never saved
    // Further attributes (0x80, 0x100, 0x200, 0x4000 ... 0x200000) have no
    // behaviour in the manager: SetAttribute / GetAttribute.
};

class CUxCommandItem
{
public:
    explicit CUxCommandItem(UINT nCmdID = 0);
    CUxCommandItem(const CUxCommandItem& other);
    virtual ~CUxCommandItem();

    virtual void Assign(const CUxCommandItem& other);
    // The other's icon when it has one and each of its non-empty texts.
    virtual void MergeFrom(const CUxCommandItem& other);
    // Halves every count of the profile when its total reached 0xFFFFFFFE.
    virtual void CheckUsageOverflow();
    virtual void ClearTips();
    // Status tip and tooltip from the string resource of the id ("long
    // prompt\ntip"); false when there is none.
    virtual bool LoadTipsFromResource();
    // Takes what is missing here (icon, menu text, tips, accelerator); the
    // toolbar text is never taken.
    virtual void FillMissingFrom(const CUxCommandItem& other);

    void SetBasic(bool bOn) { SetAttribute(UXCMD_BASIC, bOn); }
    bool IsBasic() const { return (m_dwFlags & UXCMD_BASIC) != 0 || IsReserved(); }
    bool IsRarelyUsed() const;
    void SetUsageFixed(bool bOn) { SetAttribute(UXCMD_USAGE_FIXED, bOn); }
    bool IsUsageFixed() const { return (m_dwFlags & UXCMD_USAGE_FIXED) != 0 && !IsReserved(); }
    void Enable(bool bOn) { SetAttribute(UXCMD_DISABLED, !bOn); }
    bool IsEnabled() const { return (m_dwFlags & UXCMD_DISABLED) == 0; }
    void SetCheck(bool bOn) { SetMark(UXCMD_CHECKED, bOn); }
    bool IsChecked() const { return (m_dwFlags & UXCMD_CHECKED) != 0; }
    void SetRadio(bool bOn) { SetMark(UXCMD_RADIO, bOn); }
    bool IsRadio() const { return (m_dwFlags & UXCMD_RADIO) != 0; }
    void SetIndeterminate(bool bOn) { SetMark(UXCMD_INDETERMINATE, bOn); }
    bool IsIndeterminate() const { return (m_dwFlags & UXCMD_INDETERMINATE) != 0; }
    void SetTemporary(bool bOn) { SetAttribute(UXCMD_TEMPORARY, bOn); }
    bool IsTemporary() const { return (m_dwFlags & UXCMD_TEMPORARY) != 0; }
    void SetAttribute(DWORD dwBit, bool bOn) { m_dwFlags = bOn ? (m_dwFlags | dwBit) : (m_dwFlags & ~dwBit); }
    bool GetAttribute(DWORD dwBit) const { return (m_dwFlags & dwBit) != 0; }

    // Asks the target's command-UI routing for the state; system and MDI
    // window commands are enabled without routing. Whether a handler exists.
    virtual bool UpdateState(CCmdTarget* pTarget, UINT nIndex);
    virtual bool DeliverToOwner(CWnd* pWnd, bool bSend);
    virtual bool Deliver(CWnd* pWnd, bool bSend);
    // Counts the use, then sends WM_COMMAND (WM_SYSCOMMAND with the cursor
    // position for a system command), or posts "PIM_ALL_MENU_MSG" and then
    // the command. Whether the send or the last post succeeded.
    virtual bool Deliver(HWND hWnd, bool bSend);
    virtual UINT GetUsageCount() const { return m_nUsage; }
    // count * 100 / the profile's total (64-bit product), 0 without uses.
    virtual UINT GetUsagePercent() const;
    virtual void IncrementUsage();
    virtual void ResetUsage();
    virtual UINT GetProfileUsageTotal() const;
    virtual UINT GetProfileRarelyUsedPercent() const;
    virtual void SetProfileRarelyUsedPercent(UINT nPercent);
    virtual void OnSysColorChange();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(int nBitsPerPixel, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);
    virtual CString GetDisplayText() const { return GetMenuDisplayText(); }
    // Menu text, else tooltip, else toolbar text.
    virtual CString GetMenuDisplayText() const;
    virtual CString GetStatusTip() const { return m_strStatusTip; }
    virtual bool IsUsageSaved() const;

    CUxCommandProfile* m_pOwner;
    UINT m_nCmdID;
    int m_nIconIndex;
    DWORD m_dwFlags;
    CString m_strMenuText;
    CString m_strToolbarText;
    CString m_strTooltipText;
    CString m_strStatusTip;
    CString m_strAccelText;
    DWORD m_dwUserValue;
    UINT m_nUsage;

private:
    bool IsReserved() const;
    void SetMark(DWORD dwBit, bool bOn)
    {
        m_dwFlags &= ~(DWORD)UXCMD_MARKS;
        SetAttribute(dwBit, bOn);
    }
    CUxCommandItem& operator=(const CUxCommandItem&) = delete;
};
