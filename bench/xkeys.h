// Key presses through a real X server: XTest makes the server itself generate them, as from a
// keyboard, and the server delivers them to the window that holds the input focus; Qt's xcb
// platform then reads them from its connection like any user's key. Kept apart from the Qt
// sources because the X headers define names such as None and KeyPress as macros.
#pragma once

namespace bench {

// Connects to the display the environment names; false when there is none or the server lacks
// XTest.
bool openXKeys();
// Presses and releases the key of the X keysym given (for example 0xff08, BackSpace, or '9'),
// and sends both to the server at once.
void xKeyClick(unsigned long keysym);
// A round trip on Qt's own connection to the server: returns once the server has handled every
// request Qt sent before, such as the picture of a flush.
void xRoundTrip();

} // namespace bench
