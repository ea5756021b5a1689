#include "AccountsAhead.h"

#include "WorkerThread.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

namespace exchange
{

namespace
{

int ThreadsFor(const ReadAhead& how)
{
    if (how.threads > 0)
        return how.threads;
    // The inventory's reader and the thread that writes what it reads keep two processors.
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::min(processors > 2 ? processors - 2 : 0u, 4u));
}

} // namespace

std::optional<std::uint64_t> FindAccount(ImportInput& input, std::uint64_t from,
                                         std::uint64_t until, const LookForAccount& look)
{
    input.SkipTo(from, {1, 1});
    for (;;) {
        const std::size_t available = input.Available();
        const std::uint64_t offset = input.Offset();
        if (available == 0 || offset >= until)
            return std::nullopt;
        if (const std::optional<std::uint64_t> found =
                look(input.Data(), input.Data() + available, offset))
            return *found < until ? found : std::nullopt;
        input.Advance(available);
    }
}

void TakeRun(AccountsRead& run, const InputPlace& start, AcctIn& acct, CharIn& holder,
             std::vector<ItemIn>& reading, ImportInput& input, const ReadAhead& how)
{
    const std::size_t before = holder.itemsBefore + holder.items.size() + reading.size();
    for (const ItemPlace& item : run.itemPlaces)
        holder.itemPlaces.push_back({before + item.item, start.Then(item.place)});
    acct.texts.Append(std::move(run.texts));
    reading.insert(reading.end(), run.items.begin(), run.items.end());
    input.SkipTo(run.end, start.Then(run.endPlace));
    if (how.takenAhead)
        *how.takenAhead += run.items.size();
}

std::unique_ptr<AccountsAhead> AccountsAhead::Start(const ImportInput& input, const ReadAhead& how,
                                                    ReadAccounts read)
{
    const int threads = ThreadsFor(how);
    if (threads < 2 || !input.ReadableAgain() || input.BytesLeftAtMost() < how.leastBytes ||
        how.sliceBytes == 0)
        return nullptr;
    try {
        std::unique_ptr<AccountsAhead> ahead(new AccountsAhead(
            how.sliceBytes, threads, input.Offset() + input.BytesLeftAtMost(), std::move(read)));
        for (int t = 0; t < threads; ++t) {
            auto copy = std::make_unique<ImportInput>();
            if (!copy->OpenCopy(input))
                break;
            ahead->m_inputs.push_back(std::move(copy));
            ahead->m_threads.push_back(std::make_unique<WorkerThread>());
            ahead->m_threads.back()->Start(
                [a = ahead.get(), in = ahead->m_inputs.back().get()] { a->Work(*in); });
        }
        return ahead->m_threads.empty() ? nullptr : std::move(ahead);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // What was started is stopped as the reading ahead goes.
    return nullptr;
}

AccountsAhead::AccountsAhead(std::uint64_t sliceBytes, int threads, std::uint64_t bytes,
                             ReadAccounts read)
    : m_sliceBytes(sliceBytes), m_slices((bytes + sliceBytes - 1) / sliceBytes),
      m_ahead(2 * static_cast<std::uint64_t>(threads)), m_read(std::move(read))
{
}

AccountsAhead::~AccountsAhead()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    m_readOne.notify_all();
    for (const auto& thread : m_threads)
        thread->Join();
}

std::optional<AccountsRead> AccountsAhead::Take(std::uint64_t offset, std::uint64_t* later)
{
    const std::uint64_t slice = offset / m_sliceBytes;
    std::vector<Slice> passed;        // freed once the lock is let go
    std::optional<AccountsRead> late; // read from a place the inventory's reader has passed
    std::optional<AccountsRead> taken;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        PassTo(slice, passed);
        if (slice >= m_slices)
            return std::nullopt;
        m_readOne.wait(lock,
                       [this] { return m_stop || (!m_window.empty() && m_window.front().read); });
        if (m_stop)
            return std::nullopt;
        // What was read from a later place waits for the inventory's reader to come there.
        std::optional<AccountsRead>& found = m_window.front().found;
        if (found && found->start <= offset)
            (found->start == offset ? taken : late).swap(found);
        else if (found && later)
            *later = found->start;
    }
    return taken;
}

void AccountsAhead::PassTo(std::uint64_t slice, std::vector<Slice>& passed)
{
    if (slice <= m_first)
        return;
    while (m_first < slice) {
        if (!m_window.empty()) {
            passed.push_back(std::move(m_window.front()));
            m_window.pop_front();
        }
        ++m_first;
    }
    m_next = std::max(m_next, m_first);
    m_room.notify_all();
}

bool AccountsAhead::Passed(std::uint64_t slice)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop || slice < m_first;
}

void AccountsAhead::Work(ImportInput& input)
{
    for (;;) {
        std::uint64_t slice = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_room.wait(lock, [this] {
                return m_stop || m_next >= m_slices || m_next < m_first + m_ahead;
            });
            if (m_stop || m_next >= m_slices)
                return;
            slice = m_next++;
            m_window.emplace_back();
        }
        std::optional<AccountsRead> found;
        try {
            ReadSlice(input, slice, found);
        } catch (const ImportInput::ReadFailed&) {
            found.reset(); // the inventory's reader meets the fault itself
        } catch (const std::bad_alloc&) {
            found.reset();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (slice >= m_first) {
                Slice& done = m_window[static_cast<std::size_t>(slice - m_first)];
                done.read = true;
                done.found.swap(found);
            }
        }
        m_readOne.notify_all();
        // What is left in `found` (a slice passed meanwhile) goes here, without the lock.
    }
}

void AccountsAhead::ReadSlice(ImportInput& input, std::uint64_t slice,
                              std::optional<AccountsRead>& found)
{
    const std::uint64_t from = slice * m_sliceBytes;
    m_read(
        input, from, from + m_sliceBytes, [this, slice] { return !Passed(slice); }, found);
    if (found && found->Empty())
        found.reset();
}

} // namespace exchange
