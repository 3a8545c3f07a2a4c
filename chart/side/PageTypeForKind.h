// The panel type of the right pane for the page kind of the main area:
// 6 for the index kinds 16, 17, 19, 20, 25, 26, 28, 29; 9 for 18, 27; 7 for
// 21-23 and 30-32; 5 for 36 (an index's K-line); 3 for 96, 113, 115; 4 for
// 105; 15 for 114; 17 for 116; 0 for 130-153 and every other kind.
#pragma once

int GetPageTypeForKind(int nKind);
