// The user tools behind the page frame's commands: the memo book (29804),
// the futures calculator (29818) and the stock calculator (29815).
#pragma once

void InstallUserTools();
