// The program's image list: the framework's image list with no data of its
// own. The program keeps one, the picture list of the display settings
// (bitmap resource 28601: 16-pixel pictures, 18 high, mask RGB(0, 128, 128)).
#pragma once
#include "fw/afxgdi.h"

class CDC;

class CPictureList : public CImageList
{
public:
    // With ILD_FOCUS in the style, first frames the focus rectangle (an empty
    // one becomes (x - 1, y, x + 10, y + 13)) with a dotted pen in the
    // inverse of the background colour; then draws the image at x, y with
    // the other style bits. The result of ImageList_Draw.
    BOOL DrawImageWithFocus(CDC* pDC, int nImage, int x, int y, UINT nStyle, RECT rcFocus);
};
