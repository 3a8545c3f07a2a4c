// The program's group icon (10111) in executable files and .ico files: an
// .ico file read within its bytes, the group icon of an executable replaced
// by the images of an .ico file (image by image, keeping the executable's
// icon ids), and the running program's group icon written as an .ico file.
#pragma once
#include "fw/afx.h"
#include <vector>

enum
{
    PROGRAM_ICON_GROUP = 10111,
};

// One image of an .ico file: its directory entry and where its data lie.
struct IconFileImage
{
    BYTE bWidth, bHeight, bColorCount, bReserved;
    WORD wPlanes, wBitCount;
    DWORD dwBytes;
    DWORD dwOffset;
};

// The images of an .ico file (reserved 0, type 1, at least one image, each
// image's data inside the bytes); FALSE for anything else.
BOOL ParseIconFile(const BYTE* pData, size_t nSize, std::vector<IconFileImage>& images);

// Replaces the group icon 10111 of the executable by the icon file's
// images. 1 done; 0 a missing argument; -1 the executable cannot be opened
// (or written); -2 the icon file cannot be opened; -3 the executable has
// no resources; -4 no group icon 10111; -5 out of memory; -6 the group
// lists no icon; -7 its first icon is missing; -8 the icon file has another
// number of images than the group; -9 the icon file's image data do not
// fit its bytes.
int ReplaceProgramIcon(LPCSTR lpszExecutable, LPCSTR lpszIconFile);

// Writes the running program's group icon 10111 as an .ico file; FALSE
// when it has none or the file cannot be written.
BOOL ExportProgramIcon(LPCSTR lpszPath);
