// Deleting from a slot array: from the last record down, each deletion should cost about
// the same whatever the count or the capacity left over from earlier growth. Compare the
// per-item time across the sizes.

#include "Acct.h"
#include "CArchive.h"
#include "CFile.h"
#include "Char.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Appending grows the array three slots at a time, which is slow for 100,000 items;
// loading makes the whole array at once.
Char Filled(int count)
{
    char path[] = "/tmp/hoard-slot-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    CFile out;
    out.Attach(fd, path);
    {
        CArchive ar(&out, CArchive::store);
        ar << CString("hero") << count;
        for (int i = 0; i < count; ++i)
            ar << CString("Sword of the north") << CString("A long description of a sword");
        ar.Close();
    }
    out.Close();
    Char c;
    CFile in;
    in.Open(path, CFile::modeRead);
    CArchive ar(&in, CArchive::load);
    c.Serialize(ar);
    ::unlink(path);
    return c;
}

void DeleteAllFromTheLast(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Char full = Filled(count);
    for (auto _ : state) {
        state.PauseTiming();
        Char c(full);
        state.ResumeTiming();
        for (int i = count - 1; i >= 0; --i)
            c.DeleteItem(i);
        benchmark::DoNotOptimize(c.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DeleteAllFromTheLast)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A character that once held many items and now holds three: deleting and adding near
// the front must not walk the whole capacity.
void DeleteInALargeMostlyVacantArray(benchmark::State& state)
{
    Char c = Filled(static_cast<int>(state.range(0)));
    while (c.GetCount() > 3)
        c.DeleteItem(c.GetCount() - 1);
    for (auto _ : state) {
        c.DeleteItem(0);
        c.AddItem(Item("Shield", "round"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DeleteInALargeMostlyVacantArray)->Arg(1000)->Arg(100000);

// Deleting the first of 64 characters when it holds many items: the cleared item array
// moves along with each character that closes the gap, and is cleared once, not at every
// step. The time should follow the items cleared once (compare Arg 1000 to 1000000: about
// 1000x, not 64000x).
void DeleteTheFirstOf64Characters(benchmark::State& state)
{
    Acct full("owner");
    full.AddChar(Filled(static_cast<int>(state.range(0))));
    for (int c = 1; c < 64; ++c)
        full.AddChar(Char(("hero " + std::to_string(c)).c_str()));
    for (auto _ : state) {
        state.PauseTiming();
        Acct acct(full);
        state.ResumeTiming();
        acct.DeleteChar(0);
        benchmark::DoNotOptimize(acct.GetCount());
    }
}
BENCHMARK(DeleteTheFirstOf64Characters)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
