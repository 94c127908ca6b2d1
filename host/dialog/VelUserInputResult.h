// VelUserInputResult: what came of one user action (VelUserInput): done, or refused with a
// message that names the widget and says why.
#pragma once

#include <string>

struct VelUserInputResult {
    bool Ok = true;
    /// Why the action was refused or failed; for a done action, a remark or "".
    std::string Message;

    explicit operator bool() const { return Ok; }

    static VelUserInputResult Done(const std::string& remark = "") { return {true, remark}; }
    static VelUserInputResult Refused(const std::string& message) { return {false, message}; }
};
