// String resources of the time tests.
#define IDS_TIME_FORMAT 101
#define IDS_SPAN_FORMAT 102
