#include "core/machine/machine_state.h"

#include <memory>

namespace varkel {

MachineState::MachineState() = default;

MachineState machine;

void restoreProgramStartState() {
    std::destroy_at(&machine);
    std::construct_at(&machine);
}

}  // namespace varkel
