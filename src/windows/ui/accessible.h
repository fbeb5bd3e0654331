// What screen readers hear from the program's own widgets, beyond what Qt tells of its own: a
// number caption (NumberLabel) gives its number as its value and its text, the chart
// (ChartWidget) is a chart whose description says what it shows, a picture (ImageWidget) is a
// graphic, the splash and about windows are windows, and a drop-down list may be named by what it
// is. The names come from the core (Control::accessibleName); the tooltips, or the core's
// descriptions, are the descriptions. MainWindow installs these interfaces once, before its first
// widget is made.
#pragma once

class QComboBox;

namespace tablion::accessible {

void install();
// A drop-down list whose name is its accessible name, not the item it shows (as Qt gives it).
void nameByWhatItIs(QComboBox* list);

} // namespace tablion::accessible
