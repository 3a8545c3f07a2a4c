// String resources of the file and exception tests.
#pragma once
#define IDS_OUT_OF_QUOTA 201
#define IDS_NOT_THERE 202
