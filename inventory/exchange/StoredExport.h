#pragma once

#include "VantryArray.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace exchange
{

struct Format;

// An export written from the data file as it is read, record by record, with no record
// made: each of a few threads reads the whole file (its pages are in memory by then, and a
// read of it costs a fraction of the formatting) and formats its share of the parts, runs of
// kPartItems items in the file's order; the calling thread puts the parts out in order.
// Memory is a few parts' bytes and the reading buffers, at any size and shape of the file.
class StoredExport
{
public:
    static constexpr int kPartItems = 2048;
    // Parts formatted ahead of the one put out, for all threads together.
    static constexpr int kPartsAhead = 8;

    enum Outcome {
        written,  // the whole file, unchanged while it was read
        damaged,  // not read whole: Read() says what was
        changed,  // the file changed while it was read: what was written is of no version
        failed,   // the output failed; nothing is said of the file
        notTried, // nothing was written: no thread could be had, or (ExportStoredToFile)
                  // the output is a stream, which takes nothing before the file was read
    };

    // `formatters`: the threads that format, 0 for as many as the processors leave room for.
    // `putOut` is told after each part went out, on the calling thread (a test changes the
    // file there).
    StoredExport(std::string dataFile, const Format& format, int formatters = 0,
                 std::function<void(long long part)> putOut = {});

    // Writes the inventory to out in the format; what came of it.
    Outcome Write(std::ostream& out);
    // What the file held as read (after damaged: the accounts read whole, and why).
    const VantryArray::StoredCounts& Read() const { return m_read; }

private:
    const std::string m_dataFile;
    const Format& m_format;
    const int m_formatters;
    const std::function<void(long long part)> m_putOut;
    VantryArray::StoredCounts m_read;
};

} // namespace exchange
