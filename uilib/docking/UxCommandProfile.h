// CUxCommandProfile: one named set of commands with their icons and usage
// statistics. Commands refer to icons by their position in the profile's
// icon list.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"
#include "uilib/docking/UxCommandItem.h"

class CUxCommandIcon;
class CToolBar;

class CUxCommandProfile
{
public:
    explicit CUxCommandProfile(LPCTSTR lpszName = "");
    virtual ~CUxCommandProfile();   // the icons, then the commands

    // Stores a copy of the item, or merges it into the stored command
    // (replace: its non-empty texts win; else only missing texts are
    // filled). False for the ids 0 and above 0x7FFFFFFF.
    virtual bool SetupCommand(const CUxCommandItem& item, bool bReplace, bool* pbNew = NULL);
    virtual bool RemoveCommand(UINT nCmdID, bool* pbRemoved = NULL);
    virtual void RemoveCommandsByFlags(DWORD dwMask, bool bExact);
    // id 0: the first free id from 0xFFFE down. NULL when taken or none free.
    virtual CUxCommandItem* NewCommand(UINT nCmdID);
    virtual CUxCommandItem* GetCommand(UINT nCmdID) const;
    virtual bool SetCommandIcon(UINT nCmdID, HICON hIcon, bool bCopy);
    virtual CUxCommandIcon* GetCommandIcon(UINT nCmdID) const;
    virtual bool IsCommand(UINT nCmdID) const { return GetCommand(nCmdID) != NULL; }
    virtual bool UpdateFromMenu(UINT nMenuResourceID, bool bReplace, bool bLoadTips);
    virtual bool UpdateFromMenu(HMENU hMenu, bool bReplace, bool bRecursive, bool bLoadTips);
    // The toolbar resource and the bitmap of the same name: image i goes to
    // the i-th non-zero id. *ppIDs (new[]; the caller deletes it) gets all
    // ids with separators as 0, *pnCount their number.
    virtual bool UpdateFromToolBar(LPCTSTR lpszResourceName, UINT** ppIDs, int* pnCount, bool bReplace,
        bool bLoadTips, COLORREF clrTransparent);
    virtual bool UpdateFromToolBar(CToolBar* pBar, bool bReplace, bool bLoadTips);
    virtual bool MarkBasicCommands(const UINT* pIDs, bool bOn);
    virtual void OnSysColorChange();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(int nBitsPerPixel, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);
    virtual void ResetUsageStatistics();
    virtual void AssignFrom(const CUxCommandProfile& other);
    virtual CUxCommandItem* CreateCommandCopy(const CUxCommandItem& item) { return new CUxCommandItem(item); }

    // Writes or reads the usage state (a storing archive writes); false when
    // the archive failed or its short version is not this library's. A read
    // changes nothing unless it succeeds; records of commands this profile
    // does not have are read and dropped.
    virtual bool SerializeProfileState(CArchive& ar);
    // The same stream in the current user's registry under the profile's
    // path for the two key names (section "CommandManager").
    virtual bool SerializeProfileStateToRegistry(LPCTSTR lpszKey1, LPCTSTR lpszKey2, bool bSave);

    // Halves the total and every count (the total reached its limit).
    void HalveUsage();
    int GetIconCount() const { return (int)m_icons.GetSize(); }
    CUxCommandIcon* GetIconAt(int n) const { return m_icons.GetAt(n); }
    POSITION GetFirstCommandPosition() const { return m_commands.GetStartPosition(); }
    CUxCommandItem* GetNextCommand(POSITION& pos) const;

    CString m_strName;
    UINT m_nRarelyUsedPercent;
    UINT m_nUsageTotal;
    CMap<UINT, UINT, CUxCommandItem*, CUxCommandItem*> m_commands;
    CArray<CUxCommandIcon*, CUxCommandIcon*> m_icons;
    DWORD m_dwExtra;

private:
    // Gives the stored command the icon when it has none; else deletes it.
    void TakeIcon(CUxCommandItem* pStored, CUxCommandIcon* pIcon);
    void DeleteAll();

    CUxCommandProfile(const CUxCommandProfile&) = delete;
    CUxCommandProfile& operator=(const CUxCommandProfile&) = delete;
};
