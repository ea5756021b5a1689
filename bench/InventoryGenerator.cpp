#include "InventoryGenerator.h"

#include "CArchive.h"
#include "CMemFile.h"
#include "VantryArray.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

namespace
{

// std::mt19937's sequence is fixed by the standard; the distributions are not, so the
// ranges are taken by hand.
class Source
{
public:
    explicit Source(std::uint32_t seed) : m_engine(seed) {}

    // Both ends are included and high must not be below low: Between(6, 16) takes the engine's
    // value modulo 11 and adds 6.
    int Between(int low, int high)
    {
        return low + static_cast<int>(m_engine() % static_cast<std::uint32_t>(high - low + 1));
    }

    std::string Word(int length)
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string word(static_cast<size_t>(length), ' ');
        for (char& ch : word)
            ch = kLetters[Between(0, 51)];
        return word;
    }

    // Words and spaces, like a note a player writes: common game words, the first ones the
    // most common, mixed with made-up words, so keywords of every frequency exist.
    std::string Text(int length)
    {
        static const char* const kVocabulary[] = {
            "of",     "the",     "sword",   "shield", "fire",    "ring",     "potion",  "gold",
            "silver", "rare",    "epic",    "dragon", "bow",     "arrow",    "staff",   "helm",
            "boots",  "gloves",  "cloak",   "gem",    "ruby",    "sapphire", "emerald", "scroll",
            "map",    "key",     "bag",     "dye",    "ore",     "iron",     "steel",   "mithril",
            "elven",  "dwarven", "ancient", "cursed", "blessed", "holy",     "dark",    "light",
            "shadow", "storm",   "frost",   "flame",  "stone",   "bone",     "leather", "silk",
            "wool",   "herb",    "flower",  "fish",   "meat",    "bread",    "wine",    "ale",
            "coin",   "token",   "badge",   "medal",  "relic",   "totem",    "charm",   "quest"};
        constexpr int kLast = static_cast<int>(std::size(kVocabulary)) - 1;
        std::string text;
        while (static_cast<int>(text.size()) < length) {
            if (!text.empty())
                text += ' ';
            // The product of two draws leans towards the front of the 64 words: 10 and 20 give 200
            // / 63 = 3, "shield", while the last word needs 63 twice. The two calls may run in
            // either order without changing the product.
            if (Between(0, 1) == 0)
                text += kVocabulary[Between(0, kLast) * Between(0, kLast) / kLast];
            else
                text += Word(Between(2, 8));
        }
        // The loop can overshoot, so the last word is cut to fit, and the text may end in a space.
        // A length of 0 gives an empty text.
        text.resize(static_cast<size_t>(length));
        return text;
    }

private:
    std::mt19937 m_engine;
};

// A unique prefix keeps names unique without a lookup; the rest is random.
std::string UniqueName(Source& source, char kind, int number)
{
    // Word adds letters only, so the number ends where they begin and "A1" can never grow into a
    // name starting with "A12". For "A254" a length of 6 to 16 leaves 2 to 12 letters.
    std::string name = kind + std::to_string(number);
    const int length = source.Between(std::max(6, static_cast<int>(name.size())), 16);
    return name + source.Word(length - static_cast<int>(name.size()));
}

} // namespace

bool ParseShape(const char* text, InventoryShape* shape)
{
    InventoryShape read;
    char rest = 0;
    if (std::sscanf(text, "%dx%dx%d%c", &read.accounts, &read.charsPerAccount, &read.itemsPerChar,
                    &rest) != 3 ||
        read.accounts < 0 || read.accounts > VantryArray::kMaxStoredAccounts ||
        read.charsPerAccount < 0 || read.itemsPerChar < 0)
        return false;
    *shape = read;
    return true;
}

InventoryShape BenchShape()
{
    InventoryShape shape;
    const char* asked = std::getenv("HOARD_BENCH_SHAPE");
    if (asked && *asked && !ParseShape(asked, &shape)) {
        std::fprintf(stderr,
                     "HOARD_BENCH_SHAPE=%s: a shape is written as "
                     "ACCOUNTSxCHARACTERSxITEMS\n",
                     asked);
        std::exit(2);
    }
    if (asked && *asked)
        std::printf("shape %d x %d x %d (HOARD_BENCH_SHAPE)\n", shape.accounts,
                    shape.charsPerAccount, shape.itemsPerChar);
    return shape;
}

long long GenerateInventory(VantryArray& table, const InventoryShape& shape)
{
    Source source(shape.seed);
    long long items = 0;
    int charNumber = 0;
    for (int a = 0; a < shape.accounts; ++a) {
        // Each account is written in the file's layout and read back, as a load reads it:
        // a character of two million items is then built in time that grows with it
        // (adding items one at a time grows a character's slots by three).
        CMemFile bytes;
        CArchive out(&bytes, CArchive::store);
        out << CString(UniqueName(source, 'A', a).c_str());
        out << shape.charsPerAccount;
        for (int c = 0; c < shape.charsPerAccount; ++c) {
            out << CString(UniqueName(source, 'C', charNumber++).c_str());
            out << shape.itemsPerChar;
            for (int i = 0; i < shape.itemsPerChar; ++i) {
                const std::string name = source.Word(source.Between(6, 16));
                const std::string desc = source.Text(source.Between(0, 120));
                Item(name.c_str(), CString(desc)).Serialize(out);
                ++items;
            }
        }
        out.Close();
        bytes.SeekToBegin();
        CArchive in(&bytes, CArchive::load);
        Acct acct;
        acct.Serialize(in);
        table.Add(&acct);
    }
    return items;
}
