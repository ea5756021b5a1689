// The one rule of the same name: as the names show, every letter of every script in one
// case, for names stored as UTF-8 and in the 8-bit code page alike.

#include "NameRule.h"

#include <gtest/gtest.h>

namespace
{

TEST(NameRule, NamesAreTheSameAsShownInAnyCaseOfAnyScript)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Guild", "GUILD", true},
        {"Guild", "Guilds", false},
        {"main \xCE\xB5\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", // "main ελλάδα"
         "Main \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", true}, // "Main Ελλάδα"
        {"Caf\xE9", "Caf\xC3\xA9", true},           // 8-bit "Café" and UTF-8 "Café"
        {"Caf\xE9", "CAF\xC3\x89", true},           // and "CAFÉ"
        {"Caf\xE9", "Cafe", false},                 // an accent makes another letter
        {"\xC3\x89p\xC3\xA9" "e", "\xC3\x89P\xC3\x89" "E", true}, // "Épée", "ÉPÉE"
        {"\xE2\x84\xAA" "ey", "key", true},         // the Kelvin sign is a K
        {"\xCF\x83\xCE\xBF\xCF\x86\xCF\x8C\xCF\x82", // "σοφός" with a final sigma
         "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8C\xCE\xA3", true}, // "ΣΟΦΌΣ"
        {"Bob ", "Bob", false}, // white space counts: the dialogs trim it before
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::SameName(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(rules::NameKey(c.a) == rules::NameKey(c.b), c.same) << c.a << " / " << c.b;
    }
}

TEST(NameRule, LookupsFindA8BitNameByTheTextItShowsAndSkipTheRecordRenamed)
{
    VantryArray accounts;
    Acct cafe("Caf\xE9");
    cafe.AddChar(Char("Z\xF6" "e")); // "Zöe" in 8 bits
    accounts.Add(&cafe);
    Acct guild("Guild");
    guild.AddChar(Char("Bob"));
    accounts.Add(&guild);

    EXPECT_EQ(rules::FindAccount(accounts, "CAF\xC3\x89"), accounts[0]);
    EXPECT_EQ(rules::FindAccount(accounts, "GUILD"), accounts[1]);
    EXPECT_EQ(rules::FindAccount(accounts, "GUILD", accounts[1]), nullptr);
    EXPECT_EQ(rules::FindCharacterHolder(accounts, "Z\xC3\x96" "E"), accounts[0]);
    EXPECT_EQ(rules::FindCharacterHolder(accounts, "bob"), accounts[1]);
    EXPECT_EQ(rules::FindCharacterHolder(accounts, "bob", accounts[1]->GetSingleChar(0)), nullptr);
    EXPECT_EQ(rules::FindCharacter(*accounts[0], "z\xC3\xB6" "e"), accounts[0]->GetSingleChar(0));
    EXPECT_EQ(rules::FindCharacter(*accounts[0], "bob"), nullptr);
}

} // namespace
