#include "StoredExport.h"

#include "FileStamp.h"
#include "FormatTable.h"
#include "HeldBytes.h"
#include "OutputBuffer.h"
#include "RecordWriter.h"
#include "WorkerThread.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

namespace exchange
{

namespace
{

// The parts between the threads that format them and the one that puts them out: a ring of
// kPartsAhead places, part p in place p % kPartsAhead.
class PartRing
{
public:
    explicit PartRing(int formatters)
        : m_formatters(formatters), m_places(StoredExport::kPartsAhead)
    {
    }

    // A formatter's place for part p, once the part kPartsAhead before it went out; null
    // once the export stopped.
    HeldBytes* PlaceFor(long long part)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock,
                       [&] { return m_stopped || part < m_putOut + StoredExport::kPartsAhead; });
        if (m_stopped)
            return nullptr;
        Place& place = At(part);
        place.bytes.Clear();
        return &place.bytes;
    }
    void Formatted(long long part)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            At(part).part = part;
        }
        m_changed.notify_all();
    }
    // A formatter's walk ended.
    void Ended()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_ended;
        }
        m_changed.notify_all();
    }
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }
    bool Stopped() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopped;
    }
    // Part p's bytes once formatted; null after the last part, or once stopped. Once every
    // walk has ended, every part it made is in the ring.
    const HeldBytes* Next(long long part)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(
            lock, [&] { return m_stopped || At(part).part == part || m_ended == m_formatters; });
        if (m_stopped || At(part).part != part)
            return nullptr;
        return &At(part).bytes;
    }
    void PutOut(long long part)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_putOut = part + 1;
        }
        m_changed.notify_all();
    }

private:
    struct Place {
        HeldBytes bytes;
        long long part = -1; // the part formatted in it
    };
    Place& At(long long part)
    {
        return m_places[static_cast<std::size_t>(part % StoredExport::kPartsAhead)];
    }

    const int m_formatters;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Place> m_places;
    long long m_putOut = 0;
    int m_ended = 0;
    bool m_stopped = false;
};

// One formatter's walk of the whole file: every thread follows every record, so that each
// counts the parts alike and its writer knows the records before its own; it formats the
// parts p with p % formatters == own.
class PartFormatter final : public StoredVisitor
{
public:
    PartFormatter(const Format& format, PartRing& ring, int own, int formatters)
        : m_writer(format.recordWriter()), m_ring(ring), m_own(own), m_formatters(formatters)
    {
    }
    ~PartFormatter() override { EndPart(); }

    Texts Wanted() const override { return Texts::items; }
    void Restarted() override
    {
        m_restarted = true;
        m_ring.Stop();
    }
    bool GoOn() const override { return !m_ring.Stopped(); }
    void Account(std::string_view name, int characters) override
    {
        m_writer->Account(Out(), m_account++, name, characters);
        m_character = 0;
    }
    void Character(std::string_view name, int items) override
    {
        OutputBuffer* out = Out();
        m_writer->Character(out, m_character++, name, items);
        m_item = 0;
        m_items = items;
        if (items == 0)
            m_writer->CharacterEnd(out);
    }
    void Item(std::string_view name, std::string_view desc) override
    {
        OutputBuffer* out = Out();
        m_writer->Item(out, m_item, name, desc);
        ++m_itemsInPart;
        if (++m_item == m_items)
            m_writer->CharacterEnd(out);
    }
    void AccountRead() override { m_writer->AccountEnd(Out()); }

    // After the walk: its last part goes to the ring.
    void Finish()
    {
        EndPart();
        m_ring.Ended();
    }
    bool RestartedOnce() const { return m_restarted; }

private:
    // Where a record's bytes go: into the part it falls in, when that part is this
    // formatter's; a part begins at a record once the one before holds kPartItems items.
    OutputBuffer* Out()
    {
        if (m_any && m_itemsInPart >= StoredExport::kPartItems) {
            EndPart();
            ++m_part;
            m_itemsInPart = 0;
        }
        m_any = true;
        if (m_part % m_formatters != m_own)
            return nullptr;
        if (!m_buffer) {
            HeldBytes* place = m_ring.PlaceFor(m_part);
            if (!place)
                return nullptr; // stopped: the walk ends at the account's end
            m_stream = std::make_unique<std::ostream>(place);
            m_buffer = std::make_unique<OutputBuffer>(*m_stream);
        }
        return m_buffer.get();
    }
    void EndPart()
    {
        if (!m_buffer)
            return;
        m_buffer.reset(); // hands its last bytes over
        m_stream.reset();
        m_ring.Formatted(m_part);
    }

    std::unique_ptr<RecordWriter> m_writer;
    PartRing& m_ring;
    const int m_own;
    const int m_formatters;
    std::unique_ptr<std::ostream> m_stream;
    std::unique_ptr<OutputBuffer> m_buffer;
    long long m_part = 0;
    int m_itemsInPart = 0;
    bool m_any = false;
    int m_account = 0;
    int m_character = 0;
    int m_item = 0;
    int m_items = 0;
    bool m_restarted = false;
};

int FormattersToStart()
{
    // The calling thread puts the parts out, and a thread of the output writes them.
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(processors > 2 ? processors - 2 : 1u, 1u, 4u));
}

} // namespace

StoredExport::StoredExport(std::string dataFile, const Format& format, int formatters,
                           std::function<void(long long part)> putOut)
    : m_dataFile(std::move(dataFile)), m_format(format),
      m_formatters(formatters > 0 ? formatters : FormattersToStart()), m_putOut(std::move(putOut))
{
}

StoredExport::Outcome StoredExport::Write(std::ostream& stream)
{
    const FileStamp before = FileStamp::Of(CString(m_dataFile));
    const int formatters = m_formatters;
    PartRing ring(formatters);
    std::vector<std::unique_ptr<PartFormatter>> walks;
    std::vector<VantryArray::StoredCounts> read(static_cast<std::size_t>(formatters));
    std::vector<std::unique_ptr<WorkerThread>> threads;
    bool started = true;
    for (int k = 0; k < formatters && started; ++k) {
        walks.push_back(std::make_unique<PartFormatter>(m_format, ring, k, formatters));
        threads.push_back(std::make_unique<WorkerThread>());
        try {
            threads.back()->Start(
                [this, walk = walks.back().get(), &result = read[static_cast<std::size_t>(k)]] {
                    result = VantryArray::WalkStored(CString(m_dataFile), *walk);
                    walk->Finish();
                });
        } catch (const std::system_error&) {
            started = false;
        } catch (const std::bad_alloc&) {
            started = false;
        }
    }
    bool wrote = started;
    if (started) {
        const std::unique_ptr<RecordWriter> ends = m_format.recordWriter();
        {
            OutputBuffer out(stream);
            ends->Head(out);
        }
        for (long long part = 0; wrote; ++part) {
            const HeldBytes* formatted = ring.Next(part);
            if (!formatted)
                break;
            wrote = formatted->SendTo(stream);
            ring.PutOut(part);
            if (m_putOut)
                m_putOut(part);
        }
        if (wrote) {
            OutputBuffer out(stream);
            ends->Tail(out);
        }
    }
    if (!wrote)
        ring.Stop();
    for (const auto& thread : threads)
        thread->Join();
    m_read = read.front();
    const bool restarted = std::any_of(walks.begin(), walks.end(),
                                       [](const auto& walk) { return walk->RestartedOnce(); });
    if (!started)
        return notTried;
    if (!wrote || !stream.flush())
        return failed;
    // Every walk read the same version when the file stood still from before the first to
    // after the last.
    if (restarted || FileStamp::Of(CString(m_dataFile)) != before)
        return changed;
    for (const VantryArray::StoredCounts& walked : read) {
        if (!walked.complete)
            return damaged;
    }
    return written;
}

} // namespace exchange
