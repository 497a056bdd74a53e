// main() of the suite's programs in the wasm build, run under node. The tests that need what a
// wasm program under node does not have are skipped, each with the reason: ctest counts a
// program that exits with 77 as skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Skip {
  const char* pattern;  // Suite.Name, '*' matches any run of characters
  const char* why;
};

constexpr const char* kNoThreads = "the wasm build has no threads";
constexpr const char* kNoProcesses =
    "it starts the game or the save tool as a program, or needs another process (pipes, locks, "
    "process ids): a wasm program under node has no processes";
constexpr const char* kErrorText = "the wasm C library says \"I/O error\" where glibc says \"Input/output error\"";
constexpr const char* kNoHugeFile = "the fixture's 3 GiB sparse file cannot be made: emscripten 3.1.6 truncates with 32 bits";
constexpr const char* kNoHugeFileNorThread =
    "besides a directory it puts a 3 GiB sparse file (emscripten 3.1.6 truncates with 32 bits) and a "
    "pipe watched from a second thread (the wasm build has no threads) at the save paths";
constexpr const char* kNoFileSizeLimit =
    "it lowers the process's file-size limit (setrlimit): a wasm program has no resource limits";
constexpr const char* kNoPage = "SDL's event handling needs a browser page (it reads navigator)";

constexpr Skip kSkips[] = {
    {"Executor.WorkFromAnotherThreadRunsAtNextFrameStart", kNoThreads},
    {"NetworkTest.CallbacksArriveOnTheNetworksOwnThreadAfterTheLoadDelay", kNoThreads},
    {"NetworkTest.OnTheWorldsClockDelaysCountGameSecondsAndAnswerInTheirFrame", kNoThreads},
    {"AdsFixture.AnEarnedRewardReportedOnAnotherThreadRunsTheHandlersOnTheMainThread", kNoThreads},
    {"FilesWrite.ConcurrentWritersNeverShareATemporaryFile", kNoThreads},
    {"FilesWrite.StaleTemporariesOfDeadProcessesAreRemoved", kNoProcesses},
    {"FilesRead.APipeIsReadUpToTheBoundAndRefusedPastIt", kNoProcesses},
    {"DirectoryLock.*", kNoProcesses},
    {"Savetool.*", kNoProcesses},
    {"BinaryTest.*", kNoProcesses},
    {"MenuJourney.*", kNoProcesses},
    {"GarageJourney.*", kNoProcesses},
    {"WindowTest.*", kNoProcesses},
    {"GameBinary.*", kNoProcesses},
    {"QualityBinaryTest.*", kNoProcesses},
    {"StartFilesTest.*", kNoProcesses},
    {"SoundBinaryTest.*", kNoProcesses},
    {"Layouts.*", kNoProcesses},
    {"InstructorTest.TheValidatorFailsOnALevelThatIsLost", kNoProcesses},
    {"FilesRead.AnInputOutputErrorIsReportedNotThrown", kErrorText},
    {"StoreTest.ASaveUnreadableForAnIoReasonStaysWhereItIsAndIsNeverSavedOver", kErrorText},
    {"FilesRead.AHugeFileIsRefusedBeforeItIsRead", kNoHugeFile},
    {"StoreTest.ADirectoryAHugeFileOrAPipeAtEitherSavePathIsKeptAside", kNoHugeFileNorThread},
    {"StoreTest.AFailedSaveIsOnScreenAtOnceUntilASaveOfThatFileSucceeds", kNoFileSizeLimit},
    {"Feed.*", kNoPage},
};

bool glob(const char* p, const char* s) {
  if (*p == '\0') return *s == '\0';
  if (*p == '*') return glob(p + 1, s) || (*s && glob(p, s + 1));
  return *s == *p && glob(p + 1, s + 1);
}

const Skip* skip_for(const std::string& name) {
  for (const Skip& k : kSkips)
    if (glob(k.pattern, name.c_str())) return &k;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string filter = GTEST_FLAG_GET(filter);
  // Listing (ctest's discovery) names every test; ctest runs them one at a time, named
  // exactly, and a skipped one does not run at all.
  if (GTEST_FLAG_GET(list_tests)) {
  } else if (filter.find_first_of("*?:-") == std::string::npos) {
    if (const Skip* k = skip_for(filter)) {
      std::printf("SKIPPED under node: %s: %s\n", filter.c_str(), k->why);
      return 77;
    }
  } else {
    // A whole program: its skipped tests are left out.
    bool negative = filter.find('-') != std::string::npos;
    for (const Skip& k : kSkips) {
      filter += negative ? ":" : "-";
      filter += k.pattern;
      negative = true;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
