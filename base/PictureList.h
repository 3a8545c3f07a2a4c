// The program's image list: the framework's image list with no data of its
// own. The program keeps one, the picture list of the display settings.
#pragma once
#include "fw/afxgdi.h"

class CPictureList : public CImageList
{
};
