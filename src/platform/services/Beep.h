#pragma once

namespace pw {

// The system's information beep: the sound of the information icon, as
// when a search finds nothing.
class Beep {
public:
    virtual ~Beep() = default;
    virtual void information() = 0;
};

} // namespace pw
