#include "platform/host.h"

#include <cassert>

namespace varkel::platform {

namespace {
Host* currentHost = nullptr;
}

Host& host() {
    assert(currentHost != nullptr && "setHost must run before the core is used");
    return *currentHost;
}

void setHost(Host& newHost) { currentHost = &newHost; }

}  // namespace varkel::platform
