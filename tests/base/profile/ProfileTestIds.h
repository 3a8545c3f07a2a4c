#pragma once
// String resources of ProfileTest.rc: a section and a key name of the
// application profile.
#define IDS_TEST_SECTION 61001
#define IDS_TEST_KEY 61002
#define IDS_TEST_MISSING 61099
