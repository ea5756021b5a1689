#pragma once

#include "ImportInput.h"
#include "ImportedRecords.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class WorkerThread;

namespace exchange
{

// Accounts a reader of their own read from where the first began in the input.
struct AccountsRead {
    std::uint64_t start = 0; // the offset where the first account (or item) read begins
    std::uint64_t end = 0;   // the offset just past the last one read
    InputPlace endPlace;     // where `end` lies, counted from `start` as line 1, column 1
    AccountList accounts;    // their places counted from `start` too
    // Where no account begins in the slice, a run of one character's items instead: those
    // from the first that begins in it, their texts, and the places of those the checks
    // speak of (each item counted from the run's first).
    std::vector<ItemIn> items;
    std::vector<ItemPlace> itemPlaces;
    TextStore texts;

    bool Empty() const { return accounts.empty() && items.empty(); }
};

// How a long inventory is read ahead: by how many threads (0: as the processors allow, 1:
// none), in slices of how many bytes, from how long an input on.
struct ReadAhead {
    static constexpr std::uint64_t kSliceBytes = std::uint64_t{4} << 20;

    int threads = 0;
    std::uint64_t sliceBytes = kSliceBytes;
    std::uint64_t leastBytes = 4 * kSliceBytes;
    // Where given, counts what the inventory's reader took from the threads: each account,
    // and each item of a run.
    std::size_t* takenAhead = nullptr;
};

// Where the first account that begins in [from, until) of the input begins, looked for a
// chunk of bytes at a time as they are read in: `look` is given each chunk and the offset
// of its first byte, and answers where an account begins, or nothing to go on to the next.
// An answer of `until` or more ends the search with nothing.
using LookForAccount = std::function<std::optional<std::uint64_t>(
    const char* bytes, const char* end, std::uint64_t offset)>;
std::optional<std::uint64_t> FindAccount(ImportInput& input, std::uint64_t from,
                                         std::uint64_t until, const LookForAccount& look);

// Takes a run of the holder's items read ahead from `start`, where its reader stands: the
// items go after `reading` (those read and not yet given to the holder), their places after
// the holder's, their texts to the account's store, and the input on past them.
void TakeRun(AccountsRead& run, const InputPlace& start, AcctIn& acct, CharIn& holder,
             std::vector<ItemIn>& reading, ImportInput& input, const ReadAhead& how);

// The accounts of a long inventory (a regular file) read ahead on a few threads while the
// inventory's own reader goes through it: the input is cut into slices, and each thread in
// turn takes the next slice, finds where the first account that begins in it begins, and
// reads the accounts from there to the first that begins in the next (or, inside a long
// character, the run of its items that begins in the slice). Where an account or an item
// begins is guessed from the bytes alone, so a guess may be wrong: the inventory's reader
// takes what was read from a place only when it stands there itself, where an account
// begins, and reads everything else itself. An account read from where it begins is read
// as that reader would read it, so the inventory, its places and its problems are the same
// whichever reads it. A few slices are read ahead at most: what the threads hold stays a
// few slices whatever the input's size.
class AccountsAhead
{
public:
    // Reads into `found` the accounts from the first that begins in [from, until) (found
    // from the bytes, and told as `start`), each whole, to the first that begins at `until`
    // or later; nothing where no account seems to begin there. Stops early, leaving the
    // rest to the inventory's reader, at an account that reader would do more with than
    // read (one with a problem, a character it tells in parts), and once goOn answers
    // false.
    using ReadAccounts =
        std::function<void(ImportInput& input, std::uint64_t from, std::uint64_t until,
                           const std::function<bool()>& goOn, std::optional<AccountsRead>& found)>;

    // Starts reading ahead of `input`, whose reader stands before its accounts;
    // null where that is not worth it (a pipe, a short input, a machine of few processors)
    // or no thread can be had.
    static std::unique_ptr<AccountsAhead> Start(const ImportInput& input, const ReadAhead& how,
                                                ReadAccounts read);
    AccountsAhead(const AccountsAhead&) = delete;
    AccountsAhead& operator=(const AccountsAhead&) = delete;
    // Stops the threads and waits for them.
    ~AccountsAhead();

    // The accounts read from `offset`, where the inventory's reader stands where an
    // account begins, once read; nothing where no reader began there. The slices before
    // the one `offset` lies in are let go: the inventory's reader has passed them.
    // Where what was read in that slice begins further on, `later` is told where.
    std::optional<AccountsRead> Take(std::uint64_t offset, std::uint64_t* later = nullptr);

private:
    struct Slice {
        bool read = false;                 // its reader has ended
        std::optional<AccountsRead> found; // what was read from the first start in it
    };

    // Slices of an input of `bytes`, two for each of `threads` read ahead at most.
    AccountsAhead(std::uint64_t sliceBytes, int threads, std::uint64_t bytes, ReadAccounts read);
    void Work(ImportInput& input);
    void ReadSlice(ImportInput& input, std::uint64_t slice, std::optional<AccountsRead>& found);
    // The slices before `slice` are let go, into `passed`, to be freed without the lock.
    void PassTo(std::uint64_t slice, std::vector<Slice>& passed);
    bool Passed(std::uint64_t slice);

    const std::uint64_t m_sliceBytes;
    const std::uint64_t m_slices;
    const std::uint64_t m_ahead; // slices read at most beyond the one the inventory's reader is in
    const ReadAccounts m_read;
    std::mutex m_mutex;
    std::condition_variable m_readOne, m_room;
    std::deque<Slice> m_window; // the slices from m_first on, as far as they were taken
    std::uint64_t m_first = 0;  // the slice the inventory's reader is in
    std::uint64_t m_next = 0;   // the next slice a thread takes
    bool m_stop = false;
    std::vector<std::unique_ptr<ImportInput>> m_inputs;
    std::vector<std::unique_ptr<WorkerThread>> m_threads;
};

} // namespace exchange
