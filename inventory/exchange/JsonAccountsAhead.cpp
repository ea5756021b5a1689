#include "JsonAccountsAhead.h"

#include "WorkerThread.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

namespace exchange
{

namespace
{

constexpr std::string_view kCharactersKey = "\"characters\"";
// How far before its key "characters" an account's opening brace is looked for: an account
// of a longer name is read by the list's reader.
constexpr std::size_t kLongestGuessedName = 4096;

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The opening brace of the object whose key "characters" begins at `key`, where nothing
// but the key "name" with a text comes before it (as an export writes every account):
// {"name":"...","characters": or {"characters":, with white space anywhere between. Looked
// for in [begin, end); null where the bytes there say otherwise.
const char* AccountBrace(const char* begin, const char* key, const char* end)
{
    const char* after = key + kCharactersKey.size();
    while (after < end && IsSpace(*after))
        ++after;
    if (after == end || *after != ':')
        return nullptr;
    const char* at = key;
    // Back over white space; true while a byte lies before.
    const auto back = [&] {
        while (at > begin && IsSpace(at[-1]))
            --at;
        return at > begin;
    };
    if (!back())
        return nullptr;
    if (at[-1] == '{')
        return at - 1;
    if (at[-1] != ',')
        return nullptr;
    --at;
    if (!back() || at[-1] != '"')
        return nullptr;
    --at; // the name's closing quote
    // Its opening quote is the nearest before that no odd run of backslashes escapes.
    for (;;) {
        const void* quote = ::memrchr(begin, '"', static_cast<std::size_t>(at - begin));
        if (!quote)
            return nullptr;
        at = static_cast<const char*>(quote);
        std::size_t slashes = 0;
        while (at - slashes > begin && at[-1 - static_cast<std::ptrdiff_t>(slashes)] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            break;
    }
    if (!back() || at[-1] != ':')
        return nullptr;
    --at;
    constexpr std::string_view nameKey = "\"name\"";
    if (!back() || static_cast<std::size_t>(at - begin) < nameKey.size() ||
        std::memcmp(at - nameKey.size(), nameKey.data(), nameKey.size()) != 0)
        return nullptr;
    at -= nameKey.size();
    if (!back() || at[-1] != '{')
        return nullptr;
    return at - 1;
}

// The offset of the first opening brace in [from, until) that looks like an account's, or
// nothing. A key cut by the end of the bytes read in at once is missed: the list's reader
// then reads that account.
std::optional<std::uint64_t> FindAccountStart(ImportInput& input, std::uint64_t from,
                                              std::uint64_t until)
{
    input.SkipTo(from, {1, 1});
    for (;;) {
        const std::size_t available = input.Available();
        const std::uint64_t base = input.Offset();
        if (available == 0 || base >= until)
            return std::nullopt;
        const char* const data = input.Data();
        const char* const end = data + available;
        const char* searchFrom = data;
        while (const void* found = ::memmem(searchFrom, static_cast<std::size_t>(end - searchFrom),
                                            kCharactersKey.data(), kCharactersKey.size())) {
            const char* const key = static_cast<const char*>(found);
            const std::uint64_t keyAt = base + static_cast<std::uint64_t>(key - data);
            if (keyAt >= until + kLongestGuessedName)
                return std::nullopt;
            const char* const lookFrom =
                key - data > static_cast<std::ptrdiff_t>(kLongestGuessedName)
                    ? key - kLongestGuessedName
                    : data;
            if (const char* brace = AccountBrace(lookFrom, key, end)) {
                const std::uint64_t at = base + static_cast<std::uint64_t>(brace - data);
                if (at >= until)
                    return std::nullopt;
                if (at >= from)
                    return at;
            }
            searchFrom = key + 1;
        }
        input.Advance(available);
    }
}

int ThreadsFor(const ReadAhead& how)
{
    if (how.threads > 0)
        return how.threads;
    // The list's reader and the thread that writes what it reads keep two processors.
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::min(processors > 2 ? processors - 2 : 0u, 4u));
}

} // namespace

std::unique_ptr<AccountsAhead> AccountsAhead::Start(const ImportInput& input, const ReadAhead& how,
                                                    ReadAccounts read)
{
    const int threads = ThreadsFor(how);
    if (threads < 2 || !input.ReadableAgain() || input.BytesLeftAtMost() < how.leastBytes ||
        how.sliceBytes == 0)
        return nullptr;
    try {
        std::unique_ptr<AccountsAhead> ahead(
            new AccountsAhead(how, input.Offset() + input.BytesLeftAtMost(), std::move(read)));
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

AccountsAhead::AccountsAhead(const ReadAhead& how, std::uint64_t bytes, ReadAccounts read)
    : m_sliceBytes(how.sliceBytes), m_slices((bytes + how.sliceBytes - 1) / how.sliceBytes),
      m_ahead(2 * static_cast<std::uint64_t>(std::max(ThreadsFor(how), 1))), m_read(std::move(read))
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

std::optional<AccountsRead> AccountsAhead::Take(std::uint64_t offset)
{
    const std::uint64_t slice = offset / m_sliceBytes;
    std::vector<Slice> passed;        // freed once the lock is let go
    std::optional<AccountsRead> late; // read from a place the list's reader has passed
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
        // What was read from a later place waits for the list's reader to come there.
        std::optional<AccountsRead>& found = m_window.front().found;
        if (found && found->start <= offset) {
            (found->start == offset ? taken : late).swap(found);
        }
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
            found.reset(); // the list's reader meets the fault itself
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
    const std::uint64_t until = from + m_sliceBytes;
    const std::optional<std::uint64_t> start = FindAccountStart(input, from, until);
    if (!start)
        return;
    found.emplace();
    found->start = *start;
    input.SkipTo(*start, {1, 1});
    m_read(
        input, until, [this, slice] { return !Passed(slice); }, *found);
    if (found->accounts.empty())
        found.reset();
}

} // namespace exchange
