// Small system services: keyboard state, beep, waiting, the program's own file.
#pragma once

#include <string>

namespace qdx {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual bool ShiftHeld() = 0;
    virtual void Beep() = 0;
    virtual void Sleep(int milliseconds) = 0;
    // Full name of the running program's file.
    virtual std::string ProgramFile() = 0;
};

// Without a display: Shift is never held, beeping writes BEL to nowhere.
class PlainSystemServices : public SystemServices {
public:
    bool ShiftHeld() override { return false; }
    void Beep() override {}
    void Sleep(int milliseconds) override;
    std::string ProgramFile() override;
};

}  // namespace qdx
