#include "core/record/machine_state.h"

#include <cstring>
#include <memory>

namespace varkel {

MachineState::MachineState() = default;

MachineState machine;

// Zeroed first for the arrays the constructor leaves alone.
void restoreProgramStartState() {
    std::destroy_at(&machine);
    std::memset(static_cast<void*>(&machine), 0, sizeof machine);
    std::construct_at(&machine);
}

}  // namespace varkel
