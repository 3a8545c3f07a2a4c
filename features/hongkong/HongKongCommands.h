// The page frame's Hong Kong dialogs: 29991 the broker queue dialog (and
// the keyboard wizard's broker seats), 30060 the options quote dialog.
#pragma once

// Installs the page frame's hooks (pages/PageCommandHooks.h).
void InstallHongKongCommands();
