#pragma once

#include "OutputBuffer.h"

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace cli
{

enum class RowFormat { tsv, json };

// The rows that list and search print, fields as shown (UTF-8). Tab-separated lines keep one
// row per line whatever a name holds: a tab, line break, carriage return or backslash inside
// a field is written \t, \n, \r, \\. JSON is one array of objects, the fields under the keys
// given, for a program to read without guessing.
class RowOutput
{
public:
    RowOutput(std::ostream& out, RowFormat format, std::vector<std::string> keys);
    ~RowOutput(); // ends the JSON array
    RowOutput(const RowOutput&) = delete;
    RowOutput& operator=(const RowOutput&) = delete;

    // The fields before the last, the same for the rows that follow (a search's account and
    // character): they are written out once here, not once per row.
    void Lead(std::initializer_list<std::string_view> fields);
    // One row: the leading fields, then this one.
    void Row(std::string_view last);
    bool Wrote() const { return m_rows > 0; }

private:
    std::string Field(std::size_t key, std::string_view text) const;

    exchange::OutputBuffer m_out;
    RowFormat m_format;
    std::vector<std::string> m_keys;
    std::string m_lead;
    std::size_t m_rows = 0;
};

// The field as a tab-separated line holds it: \t, \n, \r and \\ for the bytes that would end
// the field or the line, or be read as an escape.
std::string EscapedForTsv(std::string_view text);

} // namespace cli
