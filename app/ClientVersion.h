// The client's version text: the string resource that the update check and
// the caption read, and the version of the program's own version record
// that the about box lists (after its "R02" prefix). One text for both.
#pragma once

#define CLIENT_VERSION_TEXT "7.07.11.57"
