/*
 * Defines the report hook, null until a sender is installed.
 */
#include "info/browser/InfoReadReport.h"

InfoReadReportFn g_pfnReportInfoRead = NULL;
