// Look-ups in the information tree file Setting\InfoTree.ini: its online
// security-information sections (names holding "网上个股资料") and the keys
// of given sections. A missing file gives 0 from all of them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

#define INFO_ONLINE_SECTION_MARK "网上个股资料"

// The online-information sections in file order; their number.
int ListOnlineInfoSections(CStringArray& arrSections);
// The keys of the given sections, appended section by section (empty
// names skipped); their number.
int ListInfoTreeKeys(const CStringArray& arrSections, CStringArray& arrKeys);
// 1 when there is an online-information section with at least one key.
int HasOnlineInfoTree();
