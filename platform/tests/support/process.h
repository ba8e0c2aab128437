// A program started by a test (the user dictionary's writer program, a whole host), in a
// process group of its own (so that a kill reaches the agent a host starts as well), with a request on its
// standard input and its standard output on a pipe.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ferro::testing {

class Process {
public:
    // Starts argv[0] with the rest as its arguments. `environment` is the child's whole environment; empty: the
    // test's own. `input` is written to its standard input, which is then closed.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& input);
    ~Process();  // a process still running is killed and awaited
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    void kill() const;        // SIGKILL to the whole group
    void awaitFirstLine();    // reads until the program has written a line or ended
    int finish();             // reads all it writes until it ends: its exit status, or minus the signal
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool finished_ = false;
    int status_ = 0;
    std::string output_;
};

// The numbers after "ok " of a writer's output (tests/userdic_writer), and its other whole lines (refusals);
// a last line cut by a kill counts as neither.
std::vector<int> writerDone(const std::string& output, std::vector<std::string>* refused = nullptr);

}  // namespace ferro::testing
