#pragma once

// What a screen reader meets in two places where Qt's own answer misleads it: a plain
// widget that is a window of its own is a frame read by its title (not a filler), and a
// push button whose tooltip only repeats its name has no description, so that the name is
// not read twice. Installed once; any further call does nothing.
void InstallScreenReaderRoles();
