// The shared tables and queues a worker thread may use while the program exits outlive every static that joins
// such a thread: a real second process, run a few times since its exit races its worker.
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

TEST(ThreadAtExit, AWorkerJoinedAtExitStillReadsTheLogQueueDataFolderAndRecordNames) {
    foundation::testing::TempFolder data;
    std::vector<std::string> env{"POOL_DATA_DIR=" + (data.Path() / "data").string()};
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("POOL_DATA_DIR=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        char* argv[] = {const_cast<char*>(POOL_THREAD_AT_EXIT_PROBE), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, POOL_THREAD_AT_EXIT_PROBE, nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the probe ended by signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
