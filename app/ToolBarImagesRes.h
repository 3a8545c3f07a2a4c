// The toolbar picture strips: normal pictures and their hot (hovered)
// twins, 16 x 16 each, magenta the transparent colour.
#pragma once
#define IDB_TOOLBAR_HOT_1 24206
#define IDB_TOOLBAR_HOT_2 24207
#define IDB_TOOLBAR_HOT_3 24208
#define IDB_TOOLBAR_HOT_4 24209
#define IDB_TOOLBAR_IMAGES_1 24211
#define IDB_TOOLBAR_IMAGES_2 24212
#define IDB_TOOLBAR_IMAGES_3 24213
#define IDB_TOOLBAR_IMAGES_4 24215
