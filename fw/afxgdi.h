// GDI wrappers: device contexts, GDI objects, image lists and menus.
#pragma once
#include "fw/afx.h"
#include <commctrl.h>
#include "fw/HandleMap.h"
#include "fw/GdiObject.h"
#include "fw/Pen.h"
#include "fw/Brush.h"
#include "fw/Font.h"
#include "fw/Bitmap.h"
#include "fw/Palette.h"
#include "fw/Rgn.h"
#include "fw/DC.h"
#include "fw/PaintDC.h"
#include "fw/ClientDC.h"
#include "fw/WindowDC.h"
#include "fw/ImageList.h"
#include "fw/Menu.h"
