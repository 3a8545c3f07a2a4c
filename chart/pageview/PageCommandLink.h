// The page frame's main commands carried out on the page views of the chart
// library (PageCommandHooks of the page framework).
#pragma once

void InstallPageCommandHooks();
