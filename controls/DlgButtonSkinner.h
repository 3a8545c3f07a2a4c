// CDlgButtonSkinner: gives every plain push button of a dialog, property
// page or property sheet the CPimShadeButton look, and takes it back. Check
// boxes, radio buttons, group boxes, owner-drawn and flat buttons, buttons
// that already have a framework object, and the buttons of nested dialogs
// (which skin their own) are left alone.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

class CPimShadeButton;

class CDlgButtonSkinner
{
public:
    CDlgButtonSkinner();
    virtual ~CDlgButtonSkinner();

    // Skins the direct children of the dialog.
    void Attach(HWND hDlg);
    // lpszClass null: the window's own class name is read.
    BOOL SkinControl(HWND hWnd, LPCTSTR lpszClass);
    // Unskins and deletes the objects of the dialog's children; safe twice.
    void Detach(HWND hDlg);
    BOOL Unskin(HWND hButton);

    int GetCount() const { return (int)m_buttons.GetCount(); }
    CPimShadeButton* Lookup(HWND hButton) const;

protected:
    CMapPtrToPtr m_buttons;   // button window -> the CPimShadeButton that subclasses it

private:
    CDlgButtonSkinner(const CDlgButtonSkinner&) = delete;
    CDlgButtonSkinner& operator=(const CDlgButtonSkinner&) = delete;
};
