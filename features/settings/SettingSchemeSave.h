// Writing a scheme from the rows of a settings list (colour, font and
// option rows of KqListBoxItem) or, for column groups (kind 4), from the
// column ids a list holds as item data.
#pragma once
#include "fw/afxwin.h"

// Writes the list as scheme lpszName (an empty name does nothing). The
// section of each file written is emptied before its first row; a list with
// colour rows makes the name the colour template, one with only font rows
// the font template. An empty list writes nothing, forgets the profile's
// current scheme of that name and logs the failure.
void SaveSettingScheme(LPCSTR lpszName, CListBox* pList, int nKind);
