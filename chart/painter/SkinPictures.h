// Skin pictures of figures: bitmap files named by a formula, or numbered
// pictures of the skin folders Face\<n>\images\ under the program folder.
#pragma once
#include "fw/afx.h"
#include "fw/afxgdi.h"

class CDC;

struct PictureRequest
{
    CDC* pDC;
    int x;
    int y;
    CString strName;
    int nSkin;        // 0: the name is the whole path (relative to the program folder)
    DWORD dwMode;     // low word 1 stretched, high word extra width
};

// The program folder with its trailing backslash.
CString GetExeDir();
CString GetSkinDir(int n);
CString GetSkinImagePath(LPCSTR lpszName, int n);
// 1 when the checked bitmap file was read into out (which must be empty).
BOOL LoadDibFile(CBitmap& out, LPCSTR lpszPath, CPalette* pPalette);
// 1 when drawn. Device and network names are refused.
BOOL DrawBitmapFile(const PictureRequest& request, DWORD dwMode);
BOOL DrawSkinPicture(CDC* pDC, int x, int y, int nNumber, int nSkin, DWORD dwMode);
// The path that DrawSkinPicture would load, for the record.
CString GetLastPicturePath();
