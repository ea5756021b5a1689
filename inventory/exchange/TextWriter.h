#pragma once

#include <iosfwd>


namespace exchange
{

class AccountSource;

// The inventory as an indented listing for reading and printing (docs/formats.md).
void WriteText(AccountSource& accounts, std::ostream& out);

} // namespace exchange
