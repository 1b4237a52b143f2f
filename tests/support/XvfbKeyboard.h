#pragma once

namespace test
{

/** Types text on the X server's own keyboard (the XTEST extension): each character is pressed and
    released as a user's key is, and reaches whichever window holds the keyboard focus. Lower-case
    letters and digits. Returns false when the server cannot fake keys or a character has no key.
    The events still have to be read by the framework's message loop (pump it afterwards). */
bool typeOnKeyboard (const char* text);

/** Presses and releases one key by its X key name ("Return", "Escape") on the X server's own
    keyboard; false when the server cannot fake it or has no such key. */
bool pressNamedKey (const char* keyName);

/** Presses (down) or releases the X server's own left pointer button where the pointer is, as a
    user's hand does; false when the server cannot fake it. Pump the message loop afterwards. */
bool pressPointerButton (bool down);

/** Moves the X server's own pointer to a point of the screen, as a user's hand does (motion
    events in order with the button's); false when the server cannot fake it. */
bool movePointerTo (int x, int y);

} // namespace test
