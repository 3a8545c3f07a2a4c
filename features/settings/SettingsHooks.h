// What the settings pages ask of the program around them: the display of
// the page frames redrawn with the current settings, and the main window's
// quick options (quick-hide hot key, data-tip lines and delay, automatic
// page turning) taken up again. The program installs the latter.
#pragma once

extern void (*g_pfnApplyQuickOptions)();

// The active page frame's panes refreshed and the main window repainted.
void RefreshActiveFrameDisplay();
// The main window's quick options, when the program installed them.
void ApplyQuickOptions();
