// The page frame's requests and reloads carried out on the page views of
// the chart library (PageRequestHooks of the page framework).
#pragma once

void InstallPageRequestHooks();
