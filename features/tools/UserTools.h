// The user tools behind the page frame's commands: the memo book (29804),
// the futures calculator (29818), the stock calculator (29815), the
// profit-and-loss calculator (30059), the screen capture (27191) and the
// update check (30016, 30021 and the page frame's automatic one).
#pragma once

void InstallUserTools();
