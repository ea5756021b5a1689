// A program of its own that uses the installed library: it keeps a small inventory in
// "vantry.dat" and reads it back.
#include <VantryDef.h>

#include <cstdio>
#include <sys/stat.h>

int main()
{
    VantryArray table;
    Acct al("Al");
    Char bob("Bob");
    bob.AddItem(Item("A", ""));
    al.AddChar(bob);
    if (!table.Add(&al) || !table.SaveData("vantry.dat"))
        return 1;

    struct stat info {
    };
    if (::stat("vantry.dat", &info) != 0 || info.st_size != 283) {
        std::fprintf(stderr, "unexpected file size %lld\n", static_cast<long long>(info.st_size));
        return 2;
    }

    VantryArray reloaded;
    if (!reloaded.LoadData("vantry.dat") || reloaded.GetCount() != 1)
        return 3;
    Char* found = reloaded[0]->Search("BOB");
    if (!found || found->GetSingleItem(0)->GetName() != "A" || !reloaded.CharExists("bob"))
        return 4;
    if (!CRuntimeClass::FromName("Acct"))
        return 5;
    std::printf("consumer: %s\\%s holds %s\n", reloaded[0]->GetName().GetString(),
                found->GetName().GetString(), found->GetSingleItem(0)->GetName().GetString());
    return 0;
}
