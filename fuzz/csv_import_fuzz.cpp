// Any bytes as an inventory in CSV to import (see ImportFuzzing.h).

#include "ImportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImport(data, size, "csv");
}
