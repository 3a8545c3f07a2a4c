// The program's own indicator formulas: the formula table of the display
// settings is filled from Setting\CompileFile.exp, which a client folder
// without one gets from the formula list built into the program.
#pragma once

// Loads the compiled-formula file into the display settings' formula table
// (writing it first from the built-in list when it is missing); formulas on
// the frequent list also join the bottom indicator list. 1 when loaded.
int InstallProgramFormulas();
