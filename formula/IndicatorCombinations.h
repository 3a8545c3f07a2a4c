// Saved indicator combinations: named layouts of K-line panes kept in the
// application profile, section "我的收藏夹", one key a combination. The text
// of a combination lists the panes separated by ";", each pane its main
// indicator then ",indicator" for each one drawn over it:
// "KLINE,MA;VOL;MACD". A combination in memory is a CPtrArray of
// IndicatorGroup objects (top pane first) that the caller owns and frees.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class IndicatorGroup;

// The profile section of the combinations.
LPCSTR IndicatorCombinationSection();
// Writes the combination's text; a null text removes it. Nothing without an
// application object.
void SaveIndicatorCombination(LPCSTR lpszName, LPCSTR lpszText);
// The text of the groups: groups without a name are left out, ";" follows
// every group but the last of the array (so empty last groups leave a ";").
CString IndicatorCombinationText(const CPtrArray& groups);
// Saves the groups under the name; 0 for an empty name, else 1.
int FormatIndicatorCombination(LPCSTR lpszName, const CPtrArray& groups);
// Appends the groups of a combination text (runs of separators count as
// one; empty parts are dropped) and returns how many entries the array
// holds afterwards.
int ParseIndicatorCombination(LPCSTR lpszText, CPtrArray& groups);
// The same for the saved combination of the name (empty when absent).
int LoadIndicatorCombination(LPCSTR lpszName, CPtrArray& groups);
// Frees the groups of the array and empties it.
void FreeIndicatorGroups(CPtrArray& groups);
// Appends the names of the saved combinations; the count afterwards (0 without
// an application object or profile file).
int GetIndicatorCombinationNames(CStringArray& names);
// A combo box gets every name (emptied first) when there are combinations.
void FillCombinationCombo(HWND hCombo);
