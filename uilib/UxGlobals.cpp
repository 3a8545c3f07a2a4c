#include "uilib/UxGlobals.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxDockTarget.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxSoundPlayer.h"
#include "fw/afxmt.h"

// Everything here is built in the order written, in this one file, so the
// order does not depend on the linker. Later parts of the library add their
// globals at their places in this list:
//   -> cursors; -> bar list lock and bar list; -> dock-bar alignment map; bar
//   messages; drag states; toolbar messages; command manager holder;
//   -> paint manager holder; -> glyphs;
//   -> popup menu site; popup menu messages; -> sound player, its event and
//   lock;
//   colour menu and in-place edit messages; -> window-hook map; colour control
//   message.
// The registered messages themselves live in base/RegisteredMessages.

namespace {

// The cursors of the docking code.
HCURSOR g_hCursorArrow = ::LoadCursor(NULL, IDC_ARROW);
HCURSOR g_hCursorSizeAll = ::LoadCursor(NULL, IDC_SIZEALL);
HCURSOR g_hCursorSizeNS = ::LoadCursor(NULL, IDC_SIZENS);
HCURSOR g_hCursorSizeWE = ::LoadCursor(NULL, IDC_SIZEWE);

// The bar list and its lock.
CCriticalSection g_csAllBars;
CArray<CUxControlBar*, CUxControlBar*> g_AllBars;

// The outermost dock bars' styles by side.
struct DockBarStyleMap
{
    CMap<UINT, UINT, DWORD, DWORD> map{10};
    DockBarStyleMap()
    {
        map.InitHashTable(17);
        map.SetAt(59419, 0x2800);
        map.SetAt(59422, 0x8200);
        map.SetAt(59420, 0x1400);
        map.SetAt(59421, 0x4100);
    }
} g_DockBarStyleMap;

// The two dock target records of a drag: shown, and from the latest mouse
// position.
DockTarget g_DockTargetShown;
DockTarget g_DockTargetCurrent;

// 9 by 9
const UINT kEmpty9[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kBoldCross[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 0, 0, 0, 0, 1, 1,
    0, 0, 1, 1, 0, 0, 1, 1, 0,
    0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 0, 0, 1, 1, 0,
    0, 1, 1, 0, 0, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kTriangleUp[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kMinimize[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kRestore[] = {
    0, 0, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 1, 0, 0, 0, 0, 1, 0,
    1, 1, 1, 1, 1, 1, 0, 1, 0,
    1, 1, 1, 1, 1, 1, 0, 1, 0,
    1, 0, 0, 0, 0, 1, 1, 1, 0,
    1, 0, 0, 0, 0, 1, 0, 0, 0,
    1, 0, 0, 0, 0, 1, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kMaximize[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kQuestion[] = {
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 1, 1, 0, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 0,
    0, 0, 0, 0, 0, 1, 1, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kPin[] = {
    0, 0, 1, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 0, 0, 1, 1, 0, 0,
    0, 0, 1, 0, 0, 1, 1, 0, 0,
    0, 0, 1, 0, 0, 1, 1, 0, 0,
    0, 0, 1, 0, 0, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kBlockArrowUp9[] = {
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kThinCross[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    0, 0, 1, 0, 0, 0, 1, 0, 0,
    0, 0, 0, 1, 0, 1, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 0, 1, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 1, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kOutlineTriangleUp[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 0, 1, 0, 0, 0,
    0, 0, 1, 0, 0, 0, 1, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kSmallBoldCross[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 0, 0, 1, 1, 0,
    0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 0, 0, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kPlus[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kMinus[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 9 by 9
const UINT kBoxedPlus[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 1, 1, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// 9 by 9
const UINT kBoxedMinus[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 1, 1, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// 9 by 9
const UINT kCircledPlus[] = {
    0, 0, 1, 1, 1, 1, 1, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 1, 1, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    0, 0, 1, 1, 1, 1, 1, 0, 0,
};

// 9 by 9
const UINT kCircledMinus[] = {
    0, 0, 1, 1, 1, 1, 1, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 1, 1, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1,
    0, 1, 0, 0, 0, 0, 0, 1, 0,
    0, 0, 1, 1, 1, 1, 1, 0, 0,
};

// 11 by 11
const UINT kBlockArrowUp11[] = {
    0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 11 by 11
const UINT kPointerTopLeft[] = {
    1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 5 by 3
const UINT kDropDownArrow[] = {
    1, 1, 1, 1, 1,
    0, 1, 1, 1, 0,
    0, 0, 1, 0, 0,
};

// 8 by 5
const UINT kChevron[] = {
    1, 1, 0, 0, 1, 1, 0, 0,
    0, 1, 1, 0, 0, 1, 1, 0,
    0, 0, 1, 1, 0, 0, 1, 1,
    0, 1, 1, 0, 0, 1, 1, 0,
    1, 1, 0, 0, 1, 1, 0, 0,
};

// 5 by 6
const UINT kCustomizeArrow[] = {
    1, 1, 1, 1, 1,
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,
    1, 1, 1, 1, 1,
    0, 1, 1, 1, 0,
    0, 0, 1, 0, 0,
};

// 6 by 5
const UINT kSmallChevron[] = {
    0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 1, 0,
    1, 1, 0, 0, 1, 1,
    1, 0, 0, 0, 1, 0,
    0, 0, 0, 0, 0, 0,
};

// 12 by 16
const UINT kSubmenuArrow[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 12 by 16
const UINT kSubmenuArrowBar[] = {
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// 4 by 7: the mark of a menu item's sub-menu (Wine's "Marlett" has no arrow
// at "8", so this mark is drawn from a glyph)
const UINT kMenuArrow[] = {
    1, 0, 0, 0,
    1, 1, 0, 0,
    1, 1, 1, 0,
    1, 1, 1, 1,
    1, 1, 1, 0,
    1, 1, 0, 0,
    1, 0, 0, 0,
};

// The command manager holder, with the profile "default".
CUxCommandManagerPtr g_commandManagerHolder;

// The paint manager holder; it installs the XP look.
CUxPaintManagerPtr g_paintManagerHolder;

// Stored glyphs refer to the constant pixels above; derived ones are copies
// turned at start-up, each after its source.
CUxGlyph g_glyph0(9, 9, 2, kEmpty9);
CUxGlyph g_glyph1(9, 9, 2, kBoldCross);
CUxGlyph g_glyph2(9, 9, 2, kTriangleUp);
CUxGlyph g_glyph3(g_glyph2, 180);
CUxGlyph g_glyph4(g_glyph2, 270);
CUxGlyph g_glyph5(g_glyph4, 180);
CUxGlyph g_glyph6(9, 9, 2, kMinimize);
CUxGlyph g_glyph7(9, 9, 2, kRestore);
CUxGlyph g_glyph8(9, 9, 2, kMaximize);
CUxGlyph g_glyph9(9, 9, 2, kQuestion);
CUxGlyph g_glyph10(9, 9, 2, kPin);
CUxGlyph g_glyph11(g_glyph10, 90);
CUxGlyph g_glyph12(9, 9, 2, kBlockArrowUp9);
CUxGlyph g_glyph13(g_glyph12, 180);
CUxGlyph g_glyph14(g_glyph12, 270);
CUxGlyph g_glyph15(g_glyph14, 180);
CUxGlyph g_glyph16(9, 9, 2, kThinCross);
CUxGlyph g_glyph17(9, 9, 2, kOutlineTriangleUp);
CUxGlyph g_glyph18(g_glyph17, 180);
CUxGlyph g_glyph19(g_glyph17, 270);
CUxGlyph g_glyph20(g_glyph19, 180);
CUxGlyph g_glyph21(9, 9, 2, kSmallBoldCross);
CUxGlyph g_glyph22(9, 9, 2, kPlus);
CUxGlyph g_glyph23(9, 9, 2, kMinus);
CUxGlyph g_glyph24(9, 9, 2, kBoxedPlus);
CUxGlyph g_glyph25(9, 9, 2, kBoxedMinus);
CUxGlyph g_glyph26(9, 9, 2, kCircledPlus);
CUxGlyph g_glyph27(9, 9, 2, kCircledMinus);
CUxGlyph g_glyph28(11, 11, 2, kBlockArrowUp11);
CUxGlyph g_glyph29(g_glyph28, 180);
CUxGlyph g_glyph30(g_glyph28, 270);
CUxGlyph g_glyph31(g_glyph30, 180);
CUxGlyph g_glyph32(11, 11, 2, kPointerTopLeft);
CUxGlyph g_glyph33(g_glyph32, 90);
CUxGlyph g_glyph34(g_glyph33, 90);
CUxGlyph g_glyph35(g_glyph34, 90);

const CUxGlyph* const g_captionGlyphs[UxGlobals::CAPTION_GLYPH_COUNT] = {
    &g_glyph0, &g_glyph1, &g_glyph2, &g_glyph3, &g_glyph4, &g_glyph5, &g_glyph6, &g_glyph7, &g_glyph8,
    &g_glyph9, &g_glyph10, &g_glyph11, &g_glyph12, &g_glyph13, &g_glyph14, &g_glyph15, &g_glyph16,
    &g_glyph17, &g_glyph18, &g_glyph19, &g_glyph20, &g_glyph21, &g_glyph22, &g_glyph23, &g_glyph24,
    &g_glyph25, &g_glyph26, &g_glyph27, &g_glyph28, &g_glyph29, &g_glyph30, &g_glyph31, &g_glyph32,
    &g_glyph33, &g_glyph34, &g_glyph35,
};

CUxGlyph g_glyphDropDown(5, 3, 2, kDropDownArrow);
CUxGlyph g_glyphDropDownCw(g_glyphDropDown, 90);
CUxGlyph g_glyphDropDownCcw(g_glyphDropDown, 270);
CUxGlyph g_glyphCustomize(5, 6, 2, kCustomizeArrow);
CUxGlyph g_glyphCustomizeCcw(g_glyphCustomize, 270);
CUxGlyph g_glyphChevron(8, 5, 2, kChevron);
CUxGlyph g_glyphChevronCw(g_glyphChevron, 90);
CUxGlyph g_glyphSmallChevron(6, 5, 2, kSmallChevron);
CUxGlyph g_glyphSmallChevronCw(g_glyphSmallChevron, 90);
CUxGlyph g_glyphSubmenu(12, 16, 2, kSubmenuArrow);
CUxGlyph g_glyphSubmenuBar(12, 16, 2, kSubmenuArrowBar);
CUxGlyph g_glyphMenuArrow(4, 7, 2, kMenuArrow);
const CUxGlyph g_glyphNone;

// The popup tracking site: a menu still tracked at exit is destroyed and
// the hooks removed.
struct PopupSiteAtExit
{
    ~PopupSiteAtExit() { CUxPopupMenuSite::Instance().Done(); }
} g_popupSiteAtExit;

struct SoundPlayerHolder
{
    CUxSoundPlayer* p = new CUxSoundPlayer;
    ~SoundPlayerHolder()
    {
        delete p;
        p = NULL;
    }
} g_soundPlayer;
CEvent g_evtSoundThread(TRUE, FALSE, NULL, NULL);
CCriticalSection g_csSoundThread;

// The window-hook registry; the chains go with their windows.
struct WndHookMap
{
    CMap<HWND, HWND, CUxWndHookChain*, CUxWndHookChain*> map{10};
    WndHookMap() { map.InitHashTable(17); }
} g_mapWndHooks;

} // namespace

namespace UxGlobals {

HCURSOR CursorArrow() { return g_hCursorArrow; }
HCURSOR CursorSizeAll() { return g_hCursorSizeAll; }
HCURSOR CursorSizeNS() { return g_hCursorSizeNS; }
HCURSOR CursorSizeWE() { return g_hCursorSizeWE; }
CArray<CUxControlBar*, CUxControlBar*>& AllBars() { return g_AllBars; }
CCriticalSection& AllBarsLock() { return g_csAllBars; }
DockTarget& DockTargetShown() { return g_DockTargetShown; }
DockTarget& DockTargetCurrent() { return g_DockTargetCurrent; }

DWORD OuterDockBarStyle(UINT nDockBarID)
{
    DWORD dwStyle = 0;
    return g_DockBarStyleMap.map.Lookup(nDockBarID, dwStyle) ? dwStyle : 0;
}

CUxCommandManagerPtr& CommandManagerHolder() { return g_commandManagerHolder; }
CUxPaintManagerPtr& PaintManagerHolder() { return g_paintManagerHolder; }
CUxSoundPlayer* SoundPlayer() { return g_soundPlayer.p; }
CEvent& SoundThreadEvent() { return g_evtSoundThread; }
CCriticalSection& SoundThreadLock() { return g_csSoundThread; }
CMap<HWND, HWND, CUxWndHookChain*, CUxWndHookChain*>& WndHooks() { return g_mapWndHooks.map; }

const CUxGlyph& CaptionGlyph(int nGlyph)
{
    return nGlyph >= 0 && nGlyph < CAPTION_GLYPH_COUNT ? *g_captionGlyphs[nGlyph] : g_glyphNone;
}

const CUxGlyph& DropDownArrow() { return g_glyphDropDown; }
const CUxGlyph& DropDownArrowCw() { return g_glyphDropDownCw; }
const CUxGlyph& DropDownArrowCcw() { return g_glyphDropDownCcw; }
const CUxGlyph& Chevron() { return g_glyphChevron; }
const CUxGlyph& ChevronCw() { return g_glyphChevronCw; }
const CUxGlyph& CustomizeArrow() { return g_glyphCustomize; }
const CUxGlyph& CustomizeArrowCcw() { return g_glyphCustomizeCcw; }
const CUxGlyph& SmallChevron() { return g_glyphSmallChevron; }
const CUxGlyph& SmallChevronCw() { return g_glyphSmallChevronCw; }
const CUxGlyph& SubmenuArrow() { return g_glyphSubmenu; }
const CUxGlyph& SubmenuArrowBar() { return g_glyphSubmenuBar; }
const CUxGlyph& MenuArrow() { return g_glyphMenuArrow; }


void ForwardSystemChange(CWnd* pWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CUxPaintManagerPtr& paint = CUxPaintManagerPtr::Instance();
    CUxCommandManagerPtr& commands = CUxCommandManagerPtr::Instance();
    switch (nMsg)
    {
    case WM_SYSCOLORCHANGE:
        paint.OnSysColorChange(pWnd);
        commands.OnSysColorChange(pWnd);
        break;
    case WM_SETTINGCHANGE:
        paint.OnSettingChange(pWnd, (UINT)wParam, (LPCTSTR)lParam);
        commands.OnSettingChange(pWnd, (UINT)wParam, (LPCTSTR)lParam);
        break;
    case WM_DISPLAYCHANGE:
        paint.OnDisplayChange(pWnd, (int)wParam, LOWORD(lParam), HIWORD(lParam));
        commands.OnDisplayChange(pWnd, (int)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_THEMECHANGED:
        paint.OnThemeChanged(pWnd, wParam, lParam);
        commands.OnThemeChanged(pWnd, wParam, lParam);
        break;
    default:
        break;
    }
}

}
