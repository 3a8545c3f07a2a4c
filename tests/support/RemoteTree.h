// A tree control of another process read through that process's memory:
// item texts, an item found by its text, an item's place on the screen.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

namespace testsupport {

// The texts of the tree's root items.
std::vector<std::string> RootTexts(HANDLE hProcess, HWND hTree);
// The item of the text anywhere below and after hFirst; NULL when none.
HTREEITEM FindItem(HANDLE hProcess, HWND hTree, HTREEITEM hFirst, const std::string& strText);
// The item's label rectangle on the screen; false when it cannot be read
// (the item not shown: a collapsed parent).
bool ItemScreenRect(HANDLE hProcess, HWND hTree, HTREEITEM hItem, RECT& rc);

} // namespace testsupport
