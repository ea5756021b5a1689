#pragma once

#include <iosfwd>


namespace exchange
{

class AccountSource;

// The inventory as JSON, lossless: names and descriptions that are not UTF-8 are written as
// their bytes (docs/formats.md). Streams: nothing but the accounts is held in memory.
void WriteJson(AccountSource& accounts, std::ostream& out);

} // namespace exchange
