// Local times in these tests are China Standard Time (UTC+8, no daylight
// saving) whatever the machine's zone: the C library reads TZ.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

namespace {
class ChinaTimeZone : public testing::Environment
{
public:
    void SetUp() override
    {
        _putenv("TZ=CST-8");
        _tzset();
    }
};

testing::Environment* const s_timeZone = testing::AddGlobalTestEnvironment(new ChinaTimeZone);
}
