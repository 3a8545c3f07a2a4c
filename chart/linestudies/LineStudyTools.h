// The drawing tools: per type key (30082..30100, the command of the tool)
// the study's name, the size of a new study at the click point, the handle
// dragged while placing it, and the study made for the key.
#pragma once
#include "fw/afxwin.h"

class CDrawLineObj;
class CKqMinuteFigure;

struct LineToolInfo
{
    int nKey;
    LPCSTR lpszName;     // the study's name
    int cx, cy;          // the new study's rectangle from the click point
    int nHandle;         // dragged until the button is released
};

// The tool of a key; null for any other key.
const LineToolInfo* FindLineTool(int nKey);
// A new study of the key's tool with the rectangle, named and keyed; null
// for a key outside the table.
CDrawLineObj* CreateLineStudy(int nKey, const RECT& rect, CKqMinuteFigure* pFigure);
