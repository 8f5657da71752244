#pragma once
// The program's command ids run up to 0xFFFF (57600, 60050, ...). wx asserts that a menu item's id fits the
// signed 16 bits of another platform's menus; GTK has no such limit and the items work, but the assertion
// would stop a debug-level wx (Debian's) with a dialog. This filter lets exactly that assertion pass and
// hands every other one to the handler that was installed before.
namespace pf {

// Installs the filter once; safe to call any number of times, before or after wx has started.
void AcceptWideCommandIds();

}  // namespace pf
