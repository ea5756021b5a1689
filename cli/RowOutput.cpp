/*
 * Turns fields into rows of tab-separated text or JSON objects, all written through one output
 * buffer. The constructor opens the JSON array, Lead prepares the text that the following rows
 * share, Row writes that text and then its own last field, and the destructor closes the array.
 * Lead therefore comes before the rows it applies to and holds until it is called again.
 */
#include "RowOutput.h"

#include "JsonText.h"

#include <algorithm>
#include <sstream>

namespace cli
{

std::string EscapedForTsv(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

namespace
{

bool NeedsTsvEscape(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) {
        return ch == '\t' || ch == '\n' || ch == '\r' || ch == '\\';
    });
}

} // namespace

RowOutput::RowOutput(std::ostream& out, RowFormat format, std::vector<std::string> keys)
    : m_out(out), m_format(format), m_keys(std::move(keys))
{
    if (m_format == RowFormat::json)
        m_out << '[';
}

RowOutput::~RowOutput()
{
    // Row writes its separator before the object, so the last row still lacks its line end here;
    // with no rows the output is [].
    if (m_format == RowFormat::json)
        m_out << (m_rows ? "\n]\n" : "]\n");
}

std::string RowOutput::Field(std::size_t key, std::string_view text) const
{
    if (m_format == RowFormat::tsv)
        return EscapedForTsv(text) + '\t';
    std::ostringstream json;
    {
        // The inner block ends the buffer's life before str() reads the stream, so no text is
        // still waiting in it.
        exchange::OutputBuffer buffer(json, 256);
        buffer << (key == 0 ? "{\"" : ",\"") << m_keys[key] << "\":";
        exchange::PutJsonText(buffer, text);
    }
    return json.str();
}

void RowOutput::Lead(std::initializer_list<std::string_view> fields)
{
    m_lead.clear();
    std::size_t key = 0;
    for (const std::string_view field : fields)
        m_lead += Field(key++, field);
}

void RowOutput::Row(std::string_view last)
{
    // Needs at least one key, or the subtraction would wrap. The last key belongs to Row, so Lead
    // must have taken one field for each key before it: two fields for three keys.
    const std::size_t key = m_keys.size() - 1;
    if (m_format == RowFormat::json) {
        m_out << (m_rows ? ",\n" : "\n") << m_lead << (key == 0 ? "{\"" : ",\"") << m_keys[key]
              << "\":";
        exchange::PutJsonText(m_out, last);
        m_out << '}';
    } else {
        m_out << m_lead;
        // Most names need no escape: they go out where they lie.
        if (NeedsTsvEscape(last))
            m_out << EscapedForTsv(last);
        else
            m_out << last;
        m_out << '\n';
    }
    ++m_rows;
}

} // namespace cli
