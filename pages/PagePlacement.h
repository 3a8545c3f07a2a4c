// The window placement a page file keeps for its frame: eleven int32 values
// (the system's window-placement record), and the clamp that pulls a
// placement from a larger screen back into 1024 x 768 (800 x 600 on a small
// screen).
#pragma once
#include "fw/afx.h"

class CArchive;

void StorePagePlacement(CArchive& ar, const WINDOWPLACEMENT& placement);
// Reads the eleven values; the archive's exception on a short file.
void LoadPagePlacement(CArchive& ar, WINDOWPLACEMENT& placement);
// A normal rectangle whose left (top) is below 0 or beyond the maximum width
// (height) gets left 0 and right maximum - 40 (top 0, bottom maximum - 130).
void ClampPagePlacement(WINDOWPLACEMENT& placement, BOOL bSmallScreen);
