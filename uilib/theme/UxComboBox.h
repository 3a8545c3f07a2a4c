// CUxComboBox: the framework's combo box drawn flat by the installed paint
// manager (normal, hot and pressed looks, the hot look following the mouse
// with a 50 ms timer), with auto-completion of what is typed into its edit
// part from the list's entries.
#pragma once
#include "fw/afxwin.h"
#include "fw/ComboBox.h"
#include "uilib/docking/UxCaptureOwner.h"

class CUxComboEditCtrlHook;

// Combo flags.
enum
{
    UXCOMBO_AUTO_COMPLETE = 0x01, UXCOMBO_HOVER_PENDING = 0x02, UXCOMBO_TIMER = 0x04, UXCOMBO_MAY_COMPLETE = 0x08,
};

class CUxComboBox : public CComboBox, public CUxCaptureOwner
{
    DECLARE_DYNCREATE(CUxComboBox)

public:
    CUxComboBox();
    virtual ~CUxComboBox();

    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL SuppressContextMenu(HWND hWnd) { (void)hWnd; return FALSE; }
    virtual void PaintCombo(BOOL bPressed, BOOL bHover);
    virtual void DrawComboFrame(BOOL bPressed, BOOL bHover, CDC* pDC);

    void EnableAutoComplete(bool bOn)
    {
        m_nComboFlags = bOn ? (BYTE)(m_nComboFlags | UXCOMBO_AUTO_COMPLETE)
                            : (BYTE)(m_nComboFlags & ~UXCOMBO_AUTO_COMPLETE);
    }
    void ClearMayComplete() { m_nComboFlags &= (BYTE)~UXCOMBO_MAY_COMPLETE; }
    BYTE GetComboFlags() const { return m_nComboFlags; }
    CUxComboEditCtrlHook* GetEditHook() const { return m_pEditHook; }
    // Whether the look is hot now (what DrawComboFrame paints).
    bool IsHotLook(BOOL bHover);

    BYTE m_nComboFlags;
    CUxComboEditCtrlHook* m_pEditHook;
    int m_nHoverTimerID;
    int m_nHoverTimerElapse;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    bool BelongsToActiveWindow() const;
    void StartHover();
    void TimerStep();
    bool IsDropStyle() const;

    afx_msg void OnEditUpdate();
    DECLARE_MESSAGE_MAP()
};
