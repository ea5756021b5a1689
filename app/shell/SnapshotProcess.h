#pragma once

#include <functional>
#include <sys/types.h>

// Work done on a snapshot of the whole program that nothing done afterwards reaches: a
// process of its own, forked from the calling thread, whose memory the system copies only
// where this program writes to it later. The snapshot runs nothing but the work: no other
// thread, no event loop, no descriptor of this program's (its locks, its display), no
// handler of the ending signals, and it ends with this program, whatever ends it.
namespace snapshot
{

// Starts `work` in the snapshot; its answer (0 to 125) is the snapshot's exit status. The
// process started, or -1 when none could be.
pid_t Start(const std::function<int()>& work);
// Waits for it to end: its answer, or -1 when it was ended otherwise or cannot be waited for.
int Wait(pid_t process);

} // namespace snapshot
