// A virtual X display for the tests that need OpenGL (the preview renderer): Xvfb started on a
// display number it picks itself (-displayfd), stopped and reaped when the object goes.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class XvfbDisplay {
public:
    /// Starts Xvfb and waits until it names its display. When Xvfb is missing or fails, Display()
    /// is empty and Problem() says why.
    XvfbDisplay() {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        std::string program;
        for (const char* candidate : candidates)
            if (access(candidate, X_OK) == 0)
                program = candidate;
        if (program.empty()) {
            Why = "Xvfb is not installed (scripts/bootstrap.sh installs it)";
            return;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            Why = "no pipe for Xvfb";
            return;
        }
        Pid = fork();
        if (Pid == 0) {
            close(pipeFds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string fd = std::to_string(pipeFds[1]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        if (Pid < 0) {
            close(pipeFds[0]);
            Why = "Xvfb cannot be started";
            return;
        }
        // Xvfb writes the display number and a newline once it accepts clients.
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty()) {
            Why = "Xvfb exited without naming a display";
            Stop();
            return;
        }
        Name = ":" + number;
    }
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Display() const { return Name; }
    const std::string& Problem() const { return Why; }

private:
    void Stop() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            int status = 0;
            waitpid(Pid, &status, 0);
            Pid = -1;
        }
    }

    pid_t Pid = -1;
    std::string Name;
    std::string Why;
};
