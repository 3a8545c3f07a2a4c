// The page state the page frame's menu update reads of the chart library's
// page views (PageStateHooks of the page framework).
#pragma once

void InstallPageStateHooks();
