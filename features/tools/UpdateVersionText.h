// Comparing the client's version text with the one an update server offers.
#pragma once

// Whether the server's text names a newer version than the local one. The
// texts are read as dotted fields from the left: two fields of digits only
// compare as numbers (7.07.11.100 is newer than 7.07.11.57), others as
// texts. When every field the two share is equal, the longer text is newer
// (7.07.11.57.1, 7.07.11.57a). An empty server text is never newer; any
// other is newer than an empty local text.
bool IsNewerVersionText(const char* pszLocal, const char* pszServer);
