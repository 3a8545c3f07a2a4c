// The market filter of Setting\FilterMenu.cfg, section "市场菜单": a key is a
// market type in hexadecimal, its value the sub-market types to keep
// ("1101,1102"). A key of a whole exchange (lowest digit 0) hides every
// sub-market of the exchange that the list does not name; a key of one
// sub-market hides that sub-market unless the list names it. A hidden
// sub-market has no stocks and no name in the menus; hiding one of a whole
// exchange also empties the exchange's code, name and pinyin indexes.
// The tables stay so until they are loaded again.
#pragma once

// 0 when FilterMenu.cfg does not exist, else 1.
int ApplyMarketMenuFilter();
