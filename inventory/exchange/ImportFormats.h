#pragma once

#include <memory>
#include <string>
#include <vector>

class DataFileWriter;
class VantryArray;

// An inventory read from JSON or CSV (docs/formats.md) and checked against the data file's
// rules before anything is written. The program and the command-line tool both import
// through this. Reading holds little beyond the inventory it builds, whatever else the
// input holds, and memory that runs out is a problem like any other: nothing throws.
namespace exchange
{

// Every problem an import found: the first ones listed, all of them counted.
class ImportProblems
{
public:
    static constexpr size_t kListed = 20;

    void Add(std::string problem);
    // Whether a problem added now is listed; one that is not may be only counted.
    bool Listing() const { return m_listed.size() < kListed; }
    void AddUnlisted() { ++m_count; }
    // Adds the other's problems after these.
    void Append(const ImportProblems& other);
    bool Any() const { return m_count > 0; }
    const std::vector<std::string>& Listed() const { return m_listed; }
    // How many were found beyond those listed.
    size_t NotListed() const { return m_count - m_listed.size(); }

private:
    std::vector<std::string> m_listed;
    size_t m_count = 0;
};

class ImportedInventory
{
public:
    ImportedInventory();
    ~ImportedInventory();

    // Reads `input` in `format` (json or csv) and checks it; false, with the problems, when
    // it cannot be read, is malformed or breaks the file's rules. Blank names, and names
    // the same as another's by the program's rule, are read and warned of. With filesOnly, anything
    // but a regular file (a pipe, a device, whose end may never come) is refused unread.
    bool Read(const std::string& input, const std::string& format, ImportProblems& problems,
              bool filesOnly = false);
    // Read, for an inventory that replaces the current one: each account is checked and
    // built into the empty table while the next is read. False, with the problems, as for
    // Read (the table may then hold part of the inventory); Warnings() and Counts() then
    // tell what Read would.
    bool ReadAndBuild(const std::string& input, const std::string& format, VantryArray& table,
                      ImportProblems& problems, bool filesOnly = false);
    // ReadAndBuild into a data file instead of a table: each account is checked and written
    // to the open `file` while the next is read, and only its counts are kept. The file is
    // then committed or let go by the caller; a write that failed is the file's to say
    // (DataFileWriter::HasFailed), not one of the problems.
    bool ReadAndWrite(const std::string& input, const std::string& format, DataFileWriter& file,
                      ImportProblems& problems, bool filesOnly = false);
    // Puts the inventory read after the accounts of `current`: a known account receives
    // the new characters, a known character the new items, names compared as the program
    // compares them; where several share a name, the first receives them. False, with the
    // problems, when the whole would break the file's rules. The warnings are then the
    // merged whole's, with a note for each record merged into one whose name reads otherwise.
    bool MergeAfter(VantryArray& current, ImportProblems& problems);
    // What was warned of in the inventory that would be written (names blank or the same),
    // or, where the import was refused, in what was read of it.
    const ImportProblems& Warnings() const;
    // "N accounts, N characters, N items", as counts are shown (text::InventoryCounts).
    std::string Counts() const;
    // Fills an empty table with the inventory, moving its texts there (this is then empty);
    // false, with the problem, when memory ran out (the table then holds part of it).
    bool Build(VantryArray& table, ImportProblems& problems);

private:
    // ReadAndBuild or ReadAndWrite, as the target (a table or a data file) makes it.
    template <typename Target>
    bool ReadInto(const std::string& input, const std::string& format, Target& target,
                  ImportProblems& problems, bool filesOnly);

    struct Inventory;
    std::unique_ptr<Inventory> m_inventory;
};

} // namespace exchange
