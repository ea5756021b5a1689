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
// process started, or -1 when none could be. Until it is collected its number stays its
// own, so that stopping it can never reach another process. The work looks at
// StopAsked() where it can stop cleanly.
pid_t Start(const std::function<int()>& work);
// In the snapshot: whether Stop asked it to end.
bool StopAsked();
// Waits for it to end, leaving it to be collected; any thread may wait.
void AwaitEnd(pid_t process);
// Asks it to end where its work can stop cleanly.
void Stop(pid_t process);
// Waits for it to end and lets it go: its answer, or -1 when it was ended otherwise.
int Collect(pid_t process);

} // namespace snapshot
