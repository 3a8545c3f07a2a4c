// Registers the page view classes of the chart library with the page
// framework (RegisterPageViewClass), so that page templates and page files
// make the real views under their names, and lets the page frames gather
// their views' requests through them. Run once at start-up.
#pragma once

void RegisterChartPageViews();
