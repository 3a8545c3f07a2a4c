#include "base/FeatureRights.h"

int ReturnFalseStub(int /*nFeature*/)
{
    return 0;
}
