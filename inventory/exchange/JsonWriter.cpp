#include "JsonWriter.h"

#include "JsonText.h"
#include "OutputBuffer.h"
#include "RecordWriter.h"

namespace exchange
{

namespace
{

// Every record's bytes follow from its place alone: the writer keeps nothing.
class JsonRecords final : public RecordWriter
{
public:
    void Head(OutputBuffer& out) override
    {
        out << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
    }
    void Account(OutputBuffer* out, int index, std::string_view name, int) override
    {
        if (!out)
            return;
        *out << (index ? ",\n" : "\n") << "{\"name\":";
        PutJsonText(*out, name);
        *out << ",\"characters\":[";
    }
    void Character(OutputBuffer* out, int index, std::string_view name, int) override
    {
        if (!out)
            return;
        *out << (index ? ",\n" : "\n") << " {\"name\":";
        PutJsonText(*out, name);
        *out << ",\"items\":[";
    }
    void Item(OutputBuffer* out, int index, std::string_view name, std::string_view desc) override
    {
        if (!out)
            return;
        *out << (index ? ",\n" : "\n") << "  {\"name\":";
        PutJsonText(*out, name);
        *out << ",\"description\":";
        PutJsonText(*out, desc);
        *out << "}";
    }
    void CharacterEnd(OutputBuffer* out) override
    {
        if (out)
            *out << "]}";
    }
    void AccountEnd(OutputBuffer* out) override
    {
        if (out)
            *out << "]}";
    }
    void Tail(OutputBuffer& out) override { out << "\n]}\n"; }
};

} // namespace

std::unique_ptr<RecordWriter> JsonRecordWriter()
{
    return std::make_unique<JsonRecords>();
}

} // namespace exchange
