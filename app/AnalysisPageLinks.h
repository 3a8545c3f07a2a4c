// The page frames' links to the analysis report page: the grid library's
// (the report grids, the selection result grid, the settings commands and
// the quote request) and the page views' (a report kind shown in the page's
// table).
#pragma once

void InstallAnalysisPageLinks();
