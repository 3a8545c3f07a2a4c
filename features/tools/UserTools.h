// The user tools behind the page frame's commands: the memo book (29804),
// the futures calculator (29818), the stock calculator (29815) and the
// profit-and-loss calculator (30059).
#pragma once

void InstallUserTools();
