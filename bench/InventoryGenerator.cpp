#include "InventoryGenerator.h"

#include "VantryArray.h"

#include <algorithm>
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

    // Words and spaces, like a note a player writes.
    std::string Text(int length)
    {
        std::string text = Word(length);
        for (int i = Between(3, 8); i < length; i += Between(3, 9))
            text[static_cast<size_t>(i)] = ' ';
        return text;
    }

private:
    std::mt19937 m_engine;
};

// A unique prefix keeps names unique without a lookup; the rest is random.
std::string UniqueName(Source& source, char kind, int number)
{
    std::string name = kind + std::to_string(number);
    const int length = source.Between(std::max(6, static_cast<int>(name.size())), 16);
    return name + source.Word(length - static_cast<int>(name.size()));
}

} // namespace

long long GenerateInventory(VantryArray& table, const InventoryShape& shape)
{
    Source source(shape.seed);
    long long items = 0;
    int charNumber = 0;
    for (int a = 0; a < shape.accounts; ++a) {
        Acct acct(UniqueName(source, 'A', a).c_str());
        for (int c = 0; c < shape.charsPerAccount; ++c) {
            Char character(UniqueName(source, 'C', charNumber++).c_str());
            for (int i = 0; i < shape.itemsPerChar; ++i) {
                const std::string name = source.Word(source.Between(6, 16));
                const std::string desc = source.Text(source.Between(0, 120));
                character.AddItem(Item(name.c_str(), CString(desc)));
                ++items;
            }
            acct.AddChar(character);
        }
        table.Add(&acct);
    }
    return items;
}
