#pragma once
// Waits until the X display named by DISPLAY takes a connection, for at most `seconds`. When many window
// tests start at once, the virtual display may refuse a connection for a moment; the toolkit then fails to
// start, and a test with nothing wrong fails with it. False when no display answered.
bool WaitForDisplay(double seconds);
