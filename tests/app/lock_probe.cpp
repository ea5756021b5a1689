// lock_probe hold|try FOLDER
// Takes the program's single-instance lock in FOLDER with the program's own code.
//   hold: prints "held" and keeps the lock until killed, or prints "refused" and exits 1.
//   try:  exits 0 when it got the lock (and releases it as a normal end does), 1 when refused.

#include "InstanceLock.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || ::chdir(argv[2]) != 0)
        return 2;
    InstanceLock lock;
    const bool held = lock.Acquire("vantry.dat") == InstanceLock::Outcome::held;
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    if (held && std::strcmp(argv[1], "hold") == 0) {
        for (;;)
            ::pause();
    }
    return held ? 0 : 1;
}
