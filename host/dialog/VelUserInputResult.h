// VelUserInputResult: what came of one user action (VelUserInput): done; refused (nothing was
// delivered: the widget is missing, hidden, insensitive, the wrong kind, the value out of
// bounds); or failed (it was delivered, and a callback raised an error). The message names the
// widget and says why.
#pragma once

#include <string>

struct VelUserInputResult {
    enum class Status { Done, Refused, Failed };

    Status Outcome = Status::Done;
    /// Why the action was refused or failed; for a done action, a remark or "".
    std::string Message;

    bool IsDone() const { return Outcome == Status::Done; }
    bool IsRefused() const { return Outcome == Status::Refused; }
    bool IsFailed() const { return Outcome == Status::Failed; }
    explicit operator bool() const { return IsDone(); }

    static VelUserInputResult Done(const std::string& remark = "") {
        return {Status::Done, remark};
    }
    static VelUserInputResult Refused(const std::string& message) {
        return {Status::Refused, message};
    }
    static VelUserInputResult Failed(const std::string& message) {
        return {Status::Failed, message};
    }
};
