#include "host/objects/VelHandle.h"

VelNullHandleError::VelNullHandleError(const std::string& interfaceName)
    : std::logic_error("call through an empty " + interfaceName + "_var handle") {}

void ThrowErrorNullVar(const char* interfaceName) {
    throw VelNullHandleError(interfaceName ? interfaceName : "interface");
}
