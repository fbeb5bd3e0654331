// What screen readers hear from the program's own widgets, beyond what Qt tells of its own: a
// number caption (NumberLabel) gives its number as its value, the chart (ChartWidget) is a chart
// whose description says what it shows, a picture (ImageWidget) is a graphic, and the splash and
// about windows are windows. The names come from the core (Control::accessibleName); the tooltips
// are the descriptions. MainWindow installs these interfaces once, before its first widget is made.
#pragma once

namespace tablion::accessible {

void install();

} // namespace tablion::accessible
