#pragma once

namespace test
{

/** Types text on the X server's own keyboard (the XTEST extension): each character is pressed and
    released as a user's key is, and reaches whichever window holds the keyboard focus. Lower-case
    letters and digits. Returns false when the server cannot fake keys or a character has no key.
    The events still have to be read by the framework's message loop (pump it afterwards). */
bool typeOnKeyboard (const char* text);

} // namespace test
