#pragma once

#include <QString>
#include <memory>

// Powers the computer off at the end of a make-video run. The program's service asks logind over
// the system bus; tests install a recording stand-in, so no test ever powers anything off.
class IPowerOff
{
public:
    virtual ~IPowerOff() = default;
    // Whether this user may power off now; false with the reason when the system refuses.
    virtual bool CanPowerOff(QString* reason) = 0;
    // Asks for the power-off; false with the reason when the call was refused.
    virtual bool PowerOff(QString* reason) = 0;
};

// The installed service; logind's when none was installed.
IPowerOff& PowerOffService();
// Installs a service (null restores logind's).
void SetPowerOffService(std::shared_ptr<IPowerOff> service);
