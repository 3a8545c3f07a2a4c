#include "market/MarketBaseStandIn.inl"
