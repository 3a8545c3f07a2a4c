// The program-wide objects of the docking, menu and theme library, built by
// one ordered start-up (UxGlobals.cpp, in the order of the library's globals)
// before any window exists, and taken down in the reverse order at exit.
#pragma once
#include "uilib/theme/UxGlyph.h"
#include "fw/afxtempl.h"

class CUxPaintManagerPtr;
class CUxCommandManagerPtr;
class CUxSoundPlayer;
class CEvent;
class CCriticalSection;
class CUxControlBar;
class CUxWndHookChain;
struct DockTarget;

namespace UxGlobals {

// The docking code's four system cursors: arrow, four-way move, and the two
// sizing cursors.
HCURSOR CursorArrow();
HCURSOR CursorSizeAll();
HCURSOR CursorSizeNS();
HCURSOR CursorSizeWE();

// Every control bar of the library that exists, in order of construction,
// and the lock that guards the list.
CArray<CUxControlBar*, CUxControlBar*>& AllBars();
CCriticalSection& AllBarsLock();

// The dock target whose outline is on the screen, and the one the latest
// mouse position of a drag gives.
DockTarget& DockTargetShown();
DockTarget& DockTargetCurrent();

// Hands a system change (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE,
// WM_DISPLAYCHANGE, WM_THEMECHANGED) that reached the window to the paint
// manager, then to the command manager.
void ForwardSystemChange(CWnd* pWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// The bar style of the outermost dock bar of a frame side (dock-bar id
// 59419..59422); 0 for any other id.
DWORD OuterDockBarStyle(UINT nDockBarID);

// The holder of the command manager (it makes the profile "default").
CUxCommandManagerPtr& CommandManagerHolder();

// The holder of the installed paint manager (it installs the XP look).
CUxPaintManagerPtr& PaintManagerHolder();

// The sound player; the event that is signalled while no sound thread runs
// (unnamed: no other process can silence the menus through it) and the lock
// that keeps two starters of sound threads apart.
CUxSoundPlayer* SoundPlayer();
CEvent& SoundThreadEvent();
CCriticalSection& SoundThreadLock();

// The window-hook registry: each hooked window's chain of hook objects.
CMap<HWND, HWND, CUxWndHookChain*, CUxWndHookChain*>& WndHooks();

// The 36 glyphs of caption and small buttons by number; an empty glyph for a
// number outside 0..35.
const CUxGlyph& CaptionGlyph(int nGlyph);
const int CAPTION_GLYPH_COUNT = 36;

// Arrows and chevrons of buttons, toolbars and menus.
const CUxGlyph& DropDownArrow();          // 5 by 3
const CUxGlyph& DropDownArrowCw();        // 3 by 5
const CUxGlyph& DropDownArrowCcw();       // 3 by 5
const CUxGlyph& Chevron();                // 8 by 5
const CUxGlyph& ChevronCw();              // 5 by 8
const CUxGlyph& CustomizeArrow();         // 5 by 6
const CUxGlyph& CustomizeArrowCcw();      // 6 by 5
const CUxGlyph& SmallChevron();           // 6 by 5
const CUxGlyph& SmallChevronCw();         // 5 by 6
const CUxGlyph& SubmenuArrow();           // 12 by 16
const CUxGlyph& SubmenuArrowBar();        // 12 by 16
// The small sub-menu mark of menu items, where the glyph font's "8" would
// be: Wine's "Marlett" draws a cross there, not the arrow.
const CUxGlyph& MenuArrow();              // 4 by 7

}
