// A damaged count must cost memory for the records the file really holds, not for what
// the count claims: each loading runs in a process of its own, which reports its peak.

#include "RecordBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{

struct ProbeReport {
    int result = -1;
    int count = -1;
    long grownKb = -1;
    long leftKb = -1;
};

ProbeReport LoadInOwnProcess(const std::string& path)
{
    ProbeReport report;
    const std::string command = std::string(LOAD_PROBE) + " '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> probe(::popen(command.c_str(), "r"), ::pclose);
    if (!probe || std::fscanf(probe.get(), "result %d count %d grown %ld left %ld", &report.result,
                              &report.count, &report.grownKb, &report.leftKb) != 4)
        ADD_FAILURE() << "the probe did not report";
    return report;
}

// Each claimed record could be as small as the file's bytes after the count allow, but
// only ten are real; the rest are bytes that start no record.
Bytes ClaimingFile(bool claimInCharacterCount)
{
    constexpr int kClaimed = 2000000;
    constexpr size_t kNoRecordBytes = 10u << 20;
    Bytes file =
        Concat({StoredHeader(), LittleEndian32(2), StoredString("Sound"), LittleEndian32(1),
                StoredString("Hero"), LittleEndian32(0), StoredString("Damaged")});
    if (claimInCharacterCount) {
        file = Concat({file, LittleEndian32(kClaimed)});
        for (int i = 0; i < 10; ++i)
            file = Concat({file, StoredString("c" + std::to_string(i)), LittleEndian32(0)});
    } else {
        file = Concat({file, LittleEndian32(1), StoredString("Hoarder"), LittleEndian32(kClaimed)});
        for (int i = 0; i < 10; ++i)
            file = Concat({file, StoredString("i" + std::to_string(i)), StoredString("d")});
    }
    file.resize(file.size() + kNoRecordBytes, 0xFF);
    return file;
}

TEST(BoundedMemory, ACountClaimingMillionsCostsOnlyTheRecordsRead)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's shadow memory counts as the process's own";
#endif
    constexpr long kFewMegabytesKb = 8 * 1024;
    for (bool inCharacterCount : {true, false}) {
        SCOPED_TRACE(inCharacterCount ? "character count" : "item count");
        TempDir dir;
        const std::string path = dir.File("vantry.dat");
        WriteFileBytes(path, ClaimingFile(inCharacterCount));

        const ProbeReport report = LoadInOwnProcess(path);
        EXPECT_EQ(report.result, 0) << "not a complete read";
        EXPECT_EQ(report.count, 1) << "the sound account before the damaged one";
        EXPECT_LT(report.grownKb, kFewMegabytesKb);
        EXPECT_LT(report.leftKb, kFewMegabytesKb);
    }
}

} // namespace
