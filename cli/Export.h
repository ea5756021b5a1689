#pragma once

#include <iosfwd>
#include <string>

namespace cli
{

// "hoardwell export": the whole inventory in `format`, else in the format of `outFile`'s
// extension, else JSON; to `outFile`, or to out when it is empty.
int Export(const std::string& dataFile, std::string format, const std::string& outFile,
           std::ostream& out, std::ostream& err);

} // namespace cli
