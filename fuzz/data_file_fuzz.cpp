// Any bytes as a "vantry.dat": the reader must neither crash nor allocate beyond what the
// input can hold, must leave a consistent table (the count matches the accounts that can
// be walked, vacant slots empty), must keep no memory beyond what the records it holds
// need (a damaged count must not leave its claimed slots behind), and what it read must
// save and read back the same.

#include "VantryDef.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{

std::string Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/hoard-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        return std::string(pattern);
    }();
    return folder;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || (size && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
        std::abort();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameChar(const Char& a, const Char& b)
{
    if (a.GetName() != b.GetName() || a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const Item* x = a.GetSingleItem(i);
        const Item* y = b.GetSingleItem(i);
        if (x->GetName() != y->GetName() || x->GetDesc() != y->GetDesc())
            return false;
    }
    return true;
}

bool SameAcct(const Acct& a, const Acct& b)
{
    if (a.GetName() != b.GetName() || a.GetCount() != b.GetCount())
        return false;
    for (int c = 0; c < a.GetCount(); ++c) {
        if (!SameChar(*a.GetSingleChar(c), *b.GetSingleChar(c)))
            return false;
    }
    return true;
}

void CheckConsistent(VantryArray& table)
{
    Check(table.GetCount() >= 0 && table.GetCount() <= table.GetCapacity());
    for (int i = table.GetCount(); i < table.GetCapacity(); ++i)
        Check(table[i]->IsNull() && table[i]->GetCount() == 0);
    for (int i = 0; i < table.GetCount(); ++i) {
        const Acct* acct = table[i];
        Check(acct->GetCount() >= 0 && acct->GetCount() <= acct->GetCapacity());
        for (int c = 0; c < acct->GetCount(); ++c) {
            const Char* character = acct->GetSingleChar(c);
            Check(character->GetCount() >= 0 && character->GetCount() <= character->GetCapacity());
        }
    }
}

// A generous bound on the heap that the table's records need: used accounts, characters and
// items with their slot arrays and texts, and a little for each vacant account.
size_t NeededBytes(VantryArray& table)
{
    constexpr size_t kPerRecord = 160; // the record, its allocation and the sanitizer's margin
    size_t bytes = 64 * 1024 + kPerRecord * static_cast<size_t>(table.GetCapacity());
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct* acct = table[a];
        bytes +=
            kPerRecord * static_cast<size_t>(acct->GetCapacity()) + acct->GetName().GetLength();
        for (int c = 0; c < acct->GetCount(); ++c) {
            const Char* character = acct->GetSingleChar(c);
            bytes += kPerRecord * static_cast<size_t>(character->GetCapacity()) +
                     character->GetName().GetLength();
            for (int i = 0; i < character->GetCount(); ++i) {
                const Item* item = character->GetSingleItem(i);
                bytes += item->GetName().GetLength() + item->GetDesc().GetLength();
            }
        }
    }
    return 2 * bytes;
}

// The texts of an account in one string, as a walk of the file hands them over or as a
// loaded account holds them.
class AccountTexts : public StoredVisitor
{
public:
    Texts Wanted() const override { return Texts::items; }
    void Restarted() override { std::abort(); } // nothing writes the input meanwhile
    void Account(std::string_view name, int characters) override
    {
        m_current = Texts(name) + std::to_string(characters);
    }
    void Character(std::string_view name, int items) override
    {
        m_current += Texts(name) + std::to_string(items);
    }
    void Item(std::string_view name, std::string_view desc) override
    {
        m_current += Texts(name) + Texts(desc);
    }
    void AccountRead() override { accounts.push_back(m_current); }

    static std::string Texts(std::string_view text)
    {
        return std::to_string(text.size()) + ":" + std::string(text);
    }
    static std::string Of(const Acct& acct)
    {
        std::string texts = Texts(acct.NameView()) + std::to_string(acct.GetCount());
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            texts += Texts(holder.NameView()) + std::to_string(holder.GetCount());
            for (int i = 0; i < holder.GetCount(); ++i)
                texts += Texts(holder.GetSingleItem(i)->NameView()) +
                         Texts(holder.GetSingleItem(i)->DescView());
        }
        return texts;
    }

    std::vector<std::string> accounts;

private:
    std::string m_current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        AfxSetMessageHandler([](const CString& text, const CString&, UINT) {
            // The reader bounds every count by the input, so it never runs out of memory.
            if (text == "Out of Memory")
                std::abort();
            return IDOK;
        });
        return true;
    }();
    (void)quiet;

    const std::string input = Folder() + "/vantry.dat";
    const std::string copy = Folder() + "/saved.dat";
    WriteInput(input, data, size);

    const size_t heapBefore = __sanitizer_get_current_allocated_bytes();
    VantryArray loaded;
    const int complete = loaded.LoadData(input.c_str());
    CheckConsistent(loaded);
    Check(__sanitizer_get_current_allocated_bytes() - heapBefore <= NeededBytes(loaded));

    // Read record by record, the file holds what the load found, texts and all.
    AccountTexts walk;
    const VantryArray::StoredCounts read = VantryArray::WalkStored(input.c_str(), walk);
    Check(read.complete == (complete == 1) && read.problem == loaded.GetLoadProblem());
    Check(read.accounts == loaded.GetCount() &&
          walk.accounts.size() == static_cast<size_t>(loaded.GetCount()));
    for (int i = 0; i < loaded.GetCount(); ++i)
        Check(walk.accounts[static_cast<size_t>(i)] == AccountTexts::Of(*loaded[i]));

    Check(loaded.SaveData(copy.c_str()) == 1);
    VantryArray reloaded;
    Check(reloaded.LoadData(copy.c_str()) == 1);
    CheckConsistent(reloaded);
    Check(reloaded.GetCount() == loaded.GetCount());
    for (int i = 0; i < loaded.GetCount(); ++i)
        Check(SameAcct(*loaded[i], *reloaded[i]));
    return 0;
}
