/*
 * Runs a child program, feeds its standard input from a string and collects its standard output
 * from a pipe. The constructor forks and writes the input; awaitFirstLine and finish both append
 * to output_, so finish continues where awaitFirstLine stopped. finish also reaps the child and
 * sets finished_, after which kill does nothing and finish returns the stored status.
 */
#include "platform/tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

extern char** environ;

namespace ferro::testing {

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& input) {
    int in[2], out[2];
    // Close-on-exec keeps the pipe descriptors out of the new program, while the copies dup2 makes
    // stay open. A child that kept in[1] would never see its input end.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    // Everything the child needs is made before the fork: a forked copy of a threaded test only calls exec.
    std::vector<std::string> args = argv, env = environment;
    std::vector<char*> argp, envp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char** childEnvironment = environment.empty() ? environ : envp.data();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::execve(argp[0], argp.data(), childEnvironment);
        ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);  // also here, so that a kill right after the start finds the group
    ::close(in[0]);
    ::close(out[1]);
    out_ = out[0];
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a write to a closed pipe returns an error instead of ending the test.
    for (std::size_t at = 0; pid_ > 0 && at < input.size();) {
        const ssize_t n = ::write(in[1], input.data() + at, input.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program ended or closed its input
        at += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
}

Process::~Process() {
    if (pid_ > 0 && !finished_) {
        kill();
        finish();
    }
    if (out_ >= 0) ::close(out_);
}

void Process::kill() const {
    // The negative number addresses the group. Once the child is reaped its number may be given to
    // another process, hence the check of finished_.
    if (pid_ > 0 && !finished_) ::kill(-pid_, SIGKILL);
}

void Process::awaitFirstLine() {
    char buffer[256];
    while (out_ >= 0 && output_.find('\n') == std::string::npos) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
}

int Process::finish() {
    if (finished_ || pid_ <= 0) return status_;
    char buffer[4096];
    // The end comes only when no process holds the write end any more, the child's descendants
    // included.
    for (ssize_t n; out_ >= 0 && (n = ::read(out_, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    finished_ = true;
    // Exit code 3 gives 3, SIGKILL gives -9, and a failed execve gives 127.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return status_;
}

std::vector<int> writerDone(const std::string& output, std::vector<std::string>* refused) {
    std::vector<int> numbers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // getline still delivers an unfinished last line but sets eofbit: of "ok 1", a line feed
        // and "ok 2", only 1 is taken.
        if (!lines.good()) break;  // a last line without its line feed: cut by a kill
        if (line.starts_with("ok ")) {
            numbers.push_back(std::stoi(line.substr(3)));
        } else if (refused && !line.empty()) {
            refused->push_back(line);
        }
    }
    return numbers;
}

}  // namespace ferro::testing
