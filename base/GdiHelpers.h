// Small drawing and window services: font and brush creation, device-
// independent bitmaps and .bmp files, resource bytes, screen and platform
// tests, menu truncation, the triangle mark, docking a window against
// another, and the icon resources of an executable.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/afxgdi.h"

class CDC;
class CMenu;

// Style flags of CreateNamedFont.
enum
{
    FONTSTYLE_BOLD = 2,
    FONTSTYLE_ITALIC = 4,
    FONTSTYLE_UNDERLINE = 8,
};

// A new font (the caller deletes it) of the face, height nHeight pixels
// (character height) and style flags; an empty face gives 宋体 16 regular.
// Null when the font cannot be made.
CFont* CreateNamedFont(LPCSTR lpszFace, int nHeight, int nStyle);
// Deletes the brush's handle and attaches a new solid brush of the colour.
void SetBrushColor(CBrush* pBrush, COLORREF crColor);

// A global-memory DIB of the bitmap: BITMAPINFOHEADER and 32-bit pixels, no
// colour table (the caller frees it). Null for compression BI_BITFIELDS or
// on failure. pPalette null takes the stock default palette.
HGLOBAL CreateDIBFromBitmap(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette);
// Writes the DIB as a .bmp file; 1 when written.
BOOL SaveDIBToFile(LPCSTR lpszPath, HGLOBAL hDIB);
// Captures the client area of the window into a .bmp file; 1 when the
// bitmap could be made.
BOOL SaveWindowAsBitmap(LPCSTR lpszPath, HWND hWnd);

// The bytes of a resource of the current resource module; their number (0
// when the resource is missing or empty).
int LoadResourceBytes(CByteArray& arrBytes, LPCSTR lpszName, LPCSTR lpszType);
// The raw bytes of a resource of the current resource module as text; a
// null type means RT_HTML. 1 when loaded (also for an empty resource), 0
// without a resource module or when the resource is missing or unreadable.
BOOL LoadHtmlResource(CString& strText, int nId, LPCSTR lpszType);
// Creates or empties the file and writes the bytes; 0 for no bytes or when
// the file cannot be opened.
BOOL WriteBytesToFile(LPCSTR lpszPath, const void* pBytes, int nCount);

// The screen is at most 800 pixels wide.
BOOL IsSmallScreen();
// 0 NT family, 1 Win32s, 2 Windows 95, 98 or Me.
BOOL IsWindowsPlatform(int nKind);
// Deletes the items from the last down to nPosition; returns how many.
int TruncateMenu(CMenu* pMenu, int nPosition);

enum
{
    TRIANGLE_UP = 0,
    TRIANGLE_DOWN = 1,
    TRIANGLE_LEFT = 2,
    TRIANGLE_RIGHT = 3,
};
// Outlines with the current pen and fills with a solid brush of the colour
// a triangle inside the rectangle pointing in the direction.
void DrawTriangleMark(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, COLORREF crColor, int nDirection);

// Sides of the anchor window.
enum
{
    DOCKSIDE_RIGHT = 0,
    DOCKSIDE_BOTTOM = 1,
    DOCKSIDE_TOP = 2,
    DOCKSIDE_LEFT = 3,
};
// Moves hMove against the side of hAnchor, with the size of rcDragged (screen
// coordinates) and its position along that side.
void DockWindowToSide(HWND hMove, HWND hAnchor, int nSide, const RECT& rcDragged);
// Moves hMove against the side of hAnchor that rcDragged comes within 15
// pixels of; nothing when the two overlap already or hAnchor is hidden.
void SnapWindowNextTo(HWND hMove, HWND hAnchor, const RECT& rcDragged);

// Result codes of ReplaceExeIconGroup.
enum
{
    ICONGROUP_DONE = 1,
    ICONGROUP_NO_ARGUMENT = 0,
    ICONGROUP_EXE_NOT_OPENED = -1,
    ICONGROUP_ICO_NOT_OPENED = -2,
    ICONGROUP_NO_RESOURCES = -3,
    ICONGROUP_NO_GROUP_ICONS = -4,
    ICONGROUP_NO_MEMORY = -5,
    ICONGROUP_NO_ICONS = -6,
    ICONGROUP_NO_MAIN_GROUP = -7,
    ICONGROUP_MISMATCH = -8,
    ICONGROUP_IMAGE_TOO_LARGE = -9,
};
const WORD MAIN_ICON_GROUP_ID = 10111;
// Replaces the images of the executable's icon group 10111 by those of the
// .ico file, in place; a result code above.
int ReplaceExeIconGroup(LPCSTR lpszExePath, LPCSTR lpszIconPath);
// Writes the program's own icon group 10111 as an .ico file; 1 when written.
BOOL ExportOwnIconGroup(LPCSTR lpszIconPath);
// Registers a shell folder class: its name, icon, open command and folder
// attributes, and its place on the desktop.
void RegisterShellFolderClsid(LPCSTR lpszClsid, LPCSTR lpszName, LPCSTR lpszIcon, LPCSTR lpszCommand);
