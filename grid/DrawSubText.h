// DrawSubText: draws a cell text whose "<sub>...</sub>" parts (a unit after
// a value, say) are drawn in a font two thirds as high, starting one third
// down the box. The run is placed as a whole by the format's alignment bits.
#pragma once

class CDC;

void DrawSubText(CDC* pDC, const CString& strText, RECT rect, UINT nFormat);
