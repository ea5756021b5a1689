#pragma once

#include "ImportInput.h"
#include "JsonPlainBytes.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace exchange
{

// Where the bytes of a decoded string go: dropped, or the first `limit` of them kept (and
// whether there were more).
struct DiscardBytes {
    void Put(const char*, std::size_t) {}
};
// The room is the object's own: a key is read for every field of every item.
struct BoundedBytes {
    static constexpr std::size_t kMost = 32;
    explicit BoundedBytes(std::size_t most) : limit(most < kMost ? most : kMost) {}
    std::size_t limit;
    std::size_t size = 0;
    char text[kMost];
    bool cut = false;
    void Put(const char* bytes, std::size_t count)
    {
        const std::size_t room = limit - size;
        const std::size_t taken = count < room ? count : room;
        std::memcpy(text + size, bytes, taken);
        size += taken;
        cut = cut || count > room;
    }
    bool Is(std::string_view wanted) const
    {
        return !cut && std::string_view(text, size) == wanted;
    }
};

// The reading stopped at a fault: what and where, as the user is told.
struct JsonStop {
    std::string message;
};

// JSON (RFC 8259) read from an import's input as it streams by: objects walked key by key
// and lists element by element, strings decoded into a sink of the caller's choice and
// checked to be UTF-8 (RFC 3629), numbers and literals checked, any value passed over.
// Nothing is kept but what a sink keeps: keys are compared from their first bytes, and
// nesting stops at the depth the caller allows. Faults of syntax throw JsonStop, as do
// failed reads (ImportInput::ReadFailed) and exhausted memory (std::bad_alloc).
class JsonScanner
{
public:
    static constexpr std::size_t kLongestKey = 16;

    JsonScanner(ImportInput& input, int deepestNesting) : m_in(input), m_deepest(deepestNesting) {}

    // The next byte after white space, not passed over (ImportInput::kEnd at the end).
    int Next()
    {
        SkipSpace();
        return m_in.Peek();
    }
    // "line 2, column 14", where the next byte lies.
    std::string Where() const { return m_in.Where(); }
    InputPlace Place() const { return m_in.Place(); }
    std::uint64_t BytesLeftAtMost() const { return m_in.BytesLeftAtMost(); }
    // ImportInput::Mark and MarkedPlace, at the next byte after white space.
    void Mark()
    {
        SkipSpace();
        m_in.Mark();
    }
    InputPlace MarkedPlace() const { return m_in.MarkedPlace(); }
    [[noreturn]] void Malformed(const char* what) const;

    // An object whose opening brace is next, at that depth (the outermost is 1): onKey
    // is given each key and reads its value.
    template <typename OnKey> void Object(int depth, OnKey onKey)
    {
        Enter(depth);
        if (Next() == '}') {
            m_in.Next();
            return;
        }
        do {
            BoundedBytes key{kLongestKey};
            String(key);
            Expect(':', "a colon was expected");
            SkipSpace();
            onKey(key);
        } while (!Ends('}', "a comma or a closing brace was expected"));
    }

    // A list whose opening bracket is next, at that depth: onElement reads each element.
    template <typename OnElement> void List(int depth, OnElement onElement)
    {
        Enter(depth);
        if (Next() == ']') {
            m_in.Next();
            return;
        }
        do {
            SkipSpace();
            onElement();
        } while (!Ends(']', "a comma or a closing bracket was expected"));
    }

    // A string, which must be next, decoded into sink.
    template <typename Sink> void String(Sink& sink)
    {
        if (Next() != '"')
            Malformed("a text in quotes was expected");
        m_in.Next();
        char special[4];
        for (;;) {
            const std::size_t available = m_in.Available();
            if (available == 0)
                Malformed("a text does not end");
            const char* bytes = m_in.Data();
            const std::size_t run = PlainJsonPrefix(bytes, available);
            sink.Put(bytes, run);
            m_in.Advance(run);
            if (run == available)
                continue;
            if (bytes[run] == '"') {
                m_in.Next();
                return;
            }
            sink.Put(special, SpecialCharacter(special));
        }
    }

    // An object of exactly two keys, these in this order, each with a text of plain bytes
    // (JsonPlainBytes.h) written without white space, whose opening brace is next: passed
    // over, with its texts left where the input holds them until it is next read from. False,
    // passing over nothing, when the object is any other or does not lie whole in the bytes
    // read in: it is then read as any other. An export writes every item so.
    bool PlainPair(std::string_view firstKey, std::string_view secondKey, std::string_view& first,
                   std::string_view& second);
    // A number, which must be next, checked; its first bytes are kept.
    BoundedBytes Number();
    // Whether the byte starts a number.
    static bool StartsNumber(int byte) { return byte == '-' || (byte >= '0' && byte <= '9'); }
    // Any value, passed over; containers in it count from depth.
    void SkipValue(int depth);

private:
    // Most tokens follow the one before without white space: that is answered here, at the
    // first byte, and the rest where white space runs.
    void SkipSpace()
    {
        if (m_in.Available() != 0 && static_cast<unsigned char>(*m_in.Data()) > ' ')
            return;
        SkipSpaceRun();
    }
    void SkipSpaceRun();
    void Expect(char wanted, const char* what);
    // Past a separator: true at the closing bracket, false at a comma.
    bool Ends(char closing, const char* what);
    void Enter(int depth);
    // An escape or a character of several bytes, next in a string, as UTF-8 in out;
    // answers how many bytes.
    std::size_t SpecialCharacter(char out[4]);
    std::size_t Escape(char out[4]);
    std::size_t Utf8Sequence(char out[4]);
    unsigned CodeUnit();
    void Literal(const char* word);

    ImportInput& m_in;
    int m_deepest;
};

} // namespace exchange
