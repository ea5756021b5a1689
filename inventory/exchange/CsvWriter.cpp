#include "CsvWriter.h"

#include "ItemColumns.h"
#include "OutputBuffer.h"
#include "RecordWriter.h"
#include "ShownText.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

namespace exchange
{

namespace
{

// Text put together in a string, as an OutputBuffer takes it.
struct StringSink {
    std::string& text;
    StringSink& operator<<(std::string_view more)
    {
        text.append(more);
        return *this;
    }
    StringSink& operator<<(char more)
    {
        text.push_back(more);
        return *this;
    }
};

// Whether a field goes out as it is between its quotes: no quote to double and nothing
// beyond ASCII to show otherwise. Sixteen bytes at a time where the processor compares
// sixteen at once: nearly every field of an export is such a one.
bool IsPlainCsvField(std::string_view text)
{
    std::size_t at = 0;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // A byte beyond ASCII has its high bit set, which the mask takes as it is.
        if (_mm_movemask_epi8(_mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, quote))) != 0)
            return false;
    }
#endif
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80 || byte == '"')
            return false;
    }
    return true;
}

// Every field quoted, a quote inside doubled; text that is not UTF-8 as it is shown.
template <typename Sink> void PutCsvField(Sink& out, std::string_view text)
{
    if (IsPlainCsvField(text)) {
        out << '"' << text << '"';
        return;
    }
    const bool ascii = HasOnlyAscii(text);
    const std::string shown =
        ascii ? std::string() : ShownAsUtf8(CString(std::string(text))).Bytes();
    std::string_view rest = ascii ? text : std::string_view(shown);
    out << '"';
    for (size_t quote = rest.find('"'); quote != std::string_view::npos; quote = rest.find('"')) {
        out << rest.substr(0, quote + 1) << '"';
        rest.remove_prefix(quote + 1);
    }
    out << rest << '"';
}

// A row of four fields; a missing field (a record without characters or items) is empty.
void PutCsvRow(OutputBuffer& out, const std::string_view* fields[4])
{
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            out << ',';
        if (fields[i])
            PutCsvField(out, *fields[i]);
    }
    out << "\r\n";
}

// A row's account and character are those of the records before it: kept, and put together
// once a character, whichever writer puts its rows out.
class CsvRecords final : public RecordWriter
{
public:
    void Head(OutputBuffer& out) override
    {
        const std::string_view header[4] = {kItemColumns[0], kItemColumns[1], kItemColumns[2],
                                            kItemColumns[3]};
        const std::string_view* fields[4] = {&header[0], &header[1], &header[2], &header[3]};
        PutCsvRow(out, fields);
    }
    void Account(OutputBuffer* out, int, std::string_view name, int characters) override
    {
        m_account.assign(name);
        if (out && characters == 0) {
            const std::string_view account = m_account;
            const std::string_view* fields[4] = {&account, nullptr, nullptr, nullptr};
            PutCsvRow(*out, fields);
        }
    }
    void Character(OutputBuffer* out, int, std::string_view name, int items) override
    {
        const std::string_view account = m_account;
        if (out && items == 0) {
            const std::string_view* fields[4] = {&account, &name, nullptr, nullptr};
            PutCsvRow(*out, fields);
        }
        m_prefix.clear();
        StringSink prefixSink{m_prefix};
        PutCsvField(prefixSink, account);
        prefixSink << ',';
        PutCsvField(prefixSink, name);
        prefixSink << ',';
    }
    void Item(OutputBuffer* out, int, std::string_view name, std::string_view desc) override
    {
        if (!out)
            return;
        *out << m_prefix;
        PutCsvField(*out, name);
        *out << ',';
        PutCsvField(*out, desc);
        *out << "\r\n";
    }
    void CharacterEnd(OutputBuffer*) override {}
    void AccountEnd(OutputBuffer*) override {}
    void Tail(OutputBuffer&) override {}

private:
    std::string m_account;
    std::string m_prefix; // the account and character fields of the character's rows
};

} // namespace

std::unique_ptr<RecordWriter> CsvRecordWriter()
{
    return std::make_unique<CsvRecords>();
}

} // namespace exchange
