// Installs the page views' side of the page commands (PageMenuHooks).
#pragma once

void InstallPageMenuHooks();
