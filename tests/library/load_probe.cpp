// load_probe FILE
// Loads FILE into a new table in a process of its own and prints what that cost:
//   "result R count N grown KB left KB"
// grown: how far the resident peak rose above the resident size before loading;
// left: how much more is resident after LoadData returned than before it began.

#include "VantryArray.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    VantryArray table;
    const long before = StatusKilobytes("VmRSS:");
    const int result = table.LoadData(argv[1]);
    const long peak = StatusKilobytes("VmHWM:");
    const long after = StatusKilobytes("VmRSS:");
    std::printf("result %d count %d grown %ld left %ld\n", result, table.GetCount(), peak - before,
                after - before);
    return 0;
}
