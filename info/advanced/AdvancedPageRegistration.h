// Registers the page view classes of the advanced information page by name.
#pragma once

void RegisterAdvancedInfoViews();
