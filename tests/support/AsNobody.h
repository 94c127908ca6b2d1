// Running a piece of a test as an unprivileged user (POSIX): a child process of a test run as root
// drops to the user and group "nobody" (65534), runs the piece, and hands its answer back through
// a pipe. Rules that root is exempt from (file permissions) are tested so.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

/// The answer `work` gives when run as "nobody" in a child process, or "cannot become nobody".
/// Only root may call it (see geteuid()).
inline std::string VelRunAsNobody(const std::function<std::string()>& work) {
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string answer = "cannot become nobody";
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
            answer = work();
        const ssize_t wrote = write(ends[1], answer.data(), answer.size());
        _exit(wrote == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return answer;
}
