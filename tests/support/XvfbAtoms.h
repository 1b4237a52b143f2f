#pragma once

namespace test
{

/** Creates the window-manager atoms a bare X server (xvfb-run, no window manager) lacks, so the
    framework's first window does not name an atom that does not exist. Call before the first
    window (it runs by itself before main in any program that links it); the connection that
    made them stays open for the run, so the server keeps them. */
void prepareBareXServer();

} // namespace test
