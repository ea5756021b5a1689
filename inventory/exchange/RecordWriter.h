#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

namespace exchange
{

class AccountSource;
class OutputBuffer;

// A format's writer, told the inventory record by record in its order, the texts where they
// lie: from the accounts of a table or a load (WriteRecords), or from the data file as it is
// read (StoredExport). `out` is null for records whose bytes another writer puts out (a part
// of an export written on another thread): the writer then only follows them, keeping what
// the records after them need (a CSV row's account and character).
class RecordWriter
{
public:
    virtual ~RecordWriter() = default;
    virtual void Head(OutputBuffer& out) = 0;
    virtual void Account(OutputBuffer* out, int index, std::string_view name, int characters) = 0;
    virtual void Character(OutputBuffer* out, int index, std::string_view name, int items) = 0;
    virtual void Item(OutputBuffer* out, int index, std::string_view name,
                      std::string_view desc) = 0;
    // After a character's last item; after an account's last character.
    virtual void CharacterEnd(OutputBuffer* out) = 0;
    virtual void AccountEnd(OutputBuffer* out) = 0;
    virtual void Tail(OutputBuffer& out) = 0;
};

// Every account of the source told to the writer, between its head and its tail; each
// account is given back (AccountSource::Written) once it is written.
void WriteRecords(AccountSource& accounts, RecordWriter& writer, std::ostream& out);

} // namespace exchange
