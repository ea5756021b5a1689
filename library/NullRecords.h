#pragma once

// A record in a slot can be made null through a pointer into its slot array, out of that
// array's sight. Every change that leaves a named record null counts here, so an array can
// tell with one comparison whether a null may have appeared among its used slots since it
// last looked. Internal to the library.
namespace nullrecords
{

using Generation = unsigned long;

// Called by a record that was named and now is null.
void CountOne();
Generation Current();

} // namespace nullrecords
