#include "TextWriter.h"

#include "Item.h"
#include "OutputBuffer.h"
#include "RecordWriter.h"
#include "ShownText.h"

#include <ostream>
#include <string>
#include <vector>

namespace exchange
{

namespace
{

// The description's lines, for the listing: CR LF, LF or CR end a line.
std::vector<std::string> LinesOf(const std::string& text)
{
    // Starts with one line, so the result is never empty: "a\r\nb\n" gives "a", "b" and an empty
    // last line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Names and descriptions as shown, indented by what holds them.
class TextRecords final : public RecordWriter
{
public:
    void Head(OutputBuffer&) override {}
    void Account(OutputBuffer* out, int, std::string_view name, int) override
    {
        if (out)
            *out << Shown(name) << "\n";
    }
    void Character(OutputBuffer* out, int, std::string_view name, int) override
    {
        if (out)
            *out << "    " << Shown(name) << "\n";
    }
    void Item(OutputBuffer* out, int, std::string_view name, std::string_view desc) override
    {
        if (!out)
            return;
        *out << "        " << Shown(name) << "\n";
        const std::string shown = Shown(desc);
        if (shown == ::Item::kBlankDesc || shown.empty())
            return; // no description
        for (const std::string& line : LinesOf(shown))
            *out << "            " << line << "\n";
    }
    void CharacterEnd(OutputBuffer*) override {}
    void AccountEnd(OutputBuffer*) override {}
    void Tail(OutputBuffer&) override {}

private:
    static std::string Shown(std::string_view text)
    {
        return ShownAsUtf8(CString(std::string(text))).Bytes();
    }
};

} // namespace

std::unique_ptr<RecordWriter> TextRecordWriter()
{
    return std::make_unique<TextRecords>();
}

} // namespace exchange
